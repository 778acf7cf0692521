#include "content/level_generator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>

#include "text/utf.h"

namespace content {

std::uint64_t LevelRandom::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint32_t LevelRandom::Below(std::uint32_t bound) {
    if (bound <= 1) return 0;
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t limit = max - max % bound;
    std::uint64_t x = Next();
    while (x >= limit) x = Next();
    return static_cast<std::uint32_t>(x % bound);
}

double LevelRandom::Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

void WordTrie::Add(std::u16string_view word) {
    int node = 0;
    for (char16_t letter : word) {
        const unsigned slot = static_cast<unsigned>(letter) - kFirst;
        if (slot >= kLetters) return;  // not a plain letter: no board spells it
        int next = nodes_[static_cast<std::size_t>(node)].next[slot];
        if (next < 0) {
            next = static_cast<int>(nodes_.size());
            nodes_[static_cast<std::size_t>(node)].next[slot] = next;
            nodes_.emplace_back();
        }
        node = next;
    }
    nodes_[static_cast<std::size_t>(node)].word = true;
}

std::uint64_t LevelSeed(int kind, int index) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 0x100000001b3ull;
        }
    };
    mix(0x62786e31);  // a fixed tag, so seeds differ from other uses of the same hash
    mix(static_cast<std::uint32_t>(kind));
    mix(static_cast<std::uint32_t>(index));
    return hash;
}

namespace {

// FNV-1a over the UTF-16 units, low byte first: std::hash differs between libraries.
std::uint64_t WordHash(std::u16string_view word) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char16_t unit : word)
        for (int shift : {0, 8}) {
            hash ^= (static_cast<unsigned>(unit) >> shift) & 0xFF;
            hash *= 0x100000001b3ull;
        }
    return hash;
}

// How far along the level is, from 0 towards 1: it rises quickly at first, then ever more slowly.
double Difficulty(int index) { return index / (index + 60.0); }

// A rows x cols board of letters whose cells touch their eight neighbours; 0 is a blank.
struct Board {
    int cols = 0, rows = 0;
    std::vector<char16_t> letters;
    std::vector<std::vector<int>> neighbours;

    Board(int c, int r) : cols(c), rows(r), letters(static_cast<std::size_t>(c * r), 0) {
        neighbours.resize(letters.size());
        for (int i = 0; i < c * r; ++i)
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int row = i / c + dr, col = i % c + dc;
                    if ((dr || dc) && row >= 0 && row < r && col >= 0 && col < c)
                        neighbours[i].push_back(row * c + col);
                }
    }
    int size() const { return cols * rows; }
};

// A self-avoiding walk of `length` free cells, or empty.
std::vector<int> RandomSnake(const Board& board, const std::vector<bool>& taken, int length,
                             LevelRandom& random) {
    std::vector<int> starts;
    for (int i = 0; i < board.size(); ++i)
        if (!taken[i]) starts.push_back(i);
    random.Shuffle(starts);
    std::vector<int> path;
    std::vector<bool> used = taken;
    int budget = 400;  // steps; a board that cannot hold the word gives up quickly
    auto extend = [&](auto& self) -> bool {
        if (static_cast<int>(path.size()) == length) return true;
        if (--budget < 0) return false;
        std::vector<int> options;
        for (int n : board.neighbours[path.back()])
            if (!used[n]) options.push_back(n);
        random.Shuffle(options);
        for (int n : options) {
            path.push_back(n);
            used[n] = true;
            if (self(self)) return true;
            used[n] = false;
            path.pop_back();
        }
        return false;
    };
    for (std::size_t s = 0; s < starts.size() && s < 12; ++s) {
        path = {starts[s]};
        used[starts[s]] = true;
        if (extend(extend)) return path;
        used[starts[s]] = false;
    }
    return {};
}

// The distinct cell sets on which `word` can be traced, up to `limit` of them.
std::vector<std::set<int>> TraceSets(const Board& board, std::u16string_view word,
                                     std::size_t limit) {
    std::vector<std::set<int>> found;
    std::vector<int> path;
    auto walk = [&](auto& self, int cell) -> void {
        if (found.size() >= limit) return;
        if (board.letters[cell] != word[path.size()]) return;
        if (std::find(path.begin(), path.end(), cell) != path.end()) return;
        path.push_back(cell);
        if (path.size() == word.size()) {
            std::set<int> cells(path.begin(), path.end());
            if (std::find(found.begin(), found.end(), cells) == found.end()) found.push_back(cells);
        } else {
            for (int n : board.neighbours[cell]) self(self, n);
        }
        path.pop_back();
    };
    if (!word.empty())
        for (int i = 0; i < board.size(); ++i) walk(walk, i);
    return found;
}

// Every path over the board that spells a word of `words`, reported as (word, cells); `found`
// returns false to stop the walk.
template <class Found>
void TraceAll(const Board& board, const WordTrie& words, Found found) {
    std::u16string spelled;
    std::vector<int> path;
    std::vector<bool> used(board.letters.size(), false);
    auto walk = [&](auto& self, int cell, int node) -> bool {
        if (!board.letters[cell] || used[cell]) return true;
        const int next = words.Next(node, board.letters[cell]);
        if (next < 0) return true;
        spelled.push_back(board.letters[cell]);
        used[cell] = true;
        path.push_back(cell);
        bool go = true;
        if (words.EndsWord(next)) go = found(spelled, path);
        for (std::size_t k = 0; go && k < board.neighbours[cell].size(); ++k)
            go = self(self, board.neighbours[cell][k], next);
        path.pop_back();
        used[cell] = false;
        spelled.pop_back();
        return go;
    };
    for (int i = 0; i < board.size(); ++i)
        if (!walk(walk, i, 0)) return;
}

bool IsLetterWord(std::u16string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), IsArabicLetterUnit);
}

// Letters that look alike, so a decoy tempts.
constexpr std::u16string_view kLookalikes[] = {u"بتثن", u"جحخ",  u"دذ", u"رز", u"سش",
                                               u"صض",   u"طظ",   u"عغ", u"فق", u"هة",
                                               u"ىي",   u"اأإآ", u"ؤو", u"ئي"};

std::vector<char16_t> DecoyPool(const std::vector<std::u16string>& words) {
    std::set<char16_t> pool;
    for (const auto& word : words) pool.insert(word.begin(), word.end());
    const std::set<char16_t> own = pool;
    for (auto group : kLookalikes)
        if (std::any_of(group.begin(), group.end(), [&](char16_t c) { return own.count(c); }))
            pool.insert(group.begin(), group.end());
    return {pool.begin(), pool.end()};
}

int Bends(const Board& board, const std::vector<int>& path) {
    int bends = 0;
    for (std::size_t k = 2; k < path.size(); ++k) {
        const int d1 = path[k - 1] - path[k - 2], d2 = path[k] - path[k - 1];
        if (d1 != d2) ++bends;
    }
    (void)board;
    return bends;
}

std::string Id(int kind, int index) {
    std::string digits = std::to_string(index);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return "gen" + std::to_string(kind) + "-" + digits;
}

// Picks `count` words from `pool` (shuffled), preferring those no longer than `cap`; empty when
// there are too few.
std::vector<std::u16string> PickWords(std::vector<std::u16string> pool, int count, std::size_t cap,
                                      LevelRandom& random) {
    random.Shuffle(pool);
    std::stable_sort(pool.begin(), pool.end(), [&](const auto& a, const auto& b) {
        return (a.size() > cap) < (b.size() > cap);
    });
    if (static_cast<int>(pool.size()) < count) return {};
    pool.resize(static_cast<std::size_t>(count));
    return pool;
}

// Word set `n` of `count` words from `theme`: sets taken in a permutation of all of them (a
// step coprime to their number, from the theme's own seed), so the first C(size, count) are all
// different.
std::vector<std::u16string> NthWordSet(const std::vector<std::u16string>& theme, int count,
                                       std::size_t n) {
    const int m = static_cast<int>(theme.size());
    if (count < 1 || count > m) return {};
    auto choose = [](int a, int b) {
        std::uint64_t r = 1;
        for (int i = 1; i <= b; ++i) r = r * static_cast<std::uint64_t>(a - b + i) / i;
        return r;
    };
    const std::uint64_t sets = choose(m, count);
    LevelRandom seeded(LevelSeed(1, count) ^ WordHash(theme.front()));
    std::uint64_t step = 1 + seeded.Next() % sets;
    while (std::gcd(step, sets) != 1) ++step;
    std::uint64_t rank = (seeded.Next() % sets + step * (n % sets)) % sets;
    // The rank-th set in lexicographic order of word positions.
    std::vector<std::u16string> words;
    int from = 0;
    for (int left = count; left > 0; --left)
        for (int i = from; i < m; ++i) {
            const std::uint64_t with = choose(m - i - 1, left - 1);
            if (rank < with) {
                words.push_back(theme[static_cast<std::size_t>(i)]);
                from = i + 1;
                break;
            }
            rank -= with;
        }
    return words;
}

}  // namespace

WordData WordDataFromLevels(const Game1Content& game1, const Game2Content& game2,
                            const Game3Content& game3) {
    WordData data;
    std::set<std::u16string> seen;
    auto list = [&](const std::u16string& word) {
        if (word.size() >= 2 && word.size() <= 7 && IsLetterWord(word) && seen.insert(word).second)
            data.words.push_back({word, static_cast<int>(data.words.size()) + 1});
    };
    for (const auto& level : game3.levels)
        for (const auto& word : level.words) list(word);
    for (const auto& level : game1.levels) {
        std::vector<std::u16string> theme;
        for (const auto& word : level.words) {
            theme.push_back(word.word);
            list(word.word);
        }
        data.themes.push_back(std::move(theme));
    }
    std::set<std::u16string> pictured;
    for (const auto& level : game2.levels)
        for (const auto& answer : level.answers) {
            list(answer.word);
            if (pictured.insert(answer.word).second)
                data.pictures.push_back({answer.word, answer.picture});
        }
    return data;
}

LevelGenerator::LevelGenerator(WordData data, float game2CellSize)
    : data_(std::move(data)), game2CellSize_(game2CellSize) {
    blocked_.insert(data_.blocklist.begin(), data_.blocklist.end());
    std::erase_if(data_.words, [&](const ListedWord& w) {
        return !IsLetterWord(w.word) || blocked_.count(w.word) || w.word.size() < 2 ||
               w.word.size() > 7;
    });
    for (auto& theme : data_.themes)
        std::erase_if(theme, [&](const std::u16string& w) {
            return !IsLetterWord(w) || blocked_.count(w) || w.size() < 3 || w.size() > 6;
        });
    std::erase_if(data_.pictures, [&](const PictureWord& p) {
        const auto picture = text::Utf8ToUtf16(p.picture);
        return !IsLetterWord(p.word) || blocked_.count(p.word) || p.word.size() < 3 ||
               p.word.size() > 6 || !picture || !IsSingleEmoji(*picture);
    });
    for (const auto& w : data_.words) {
        listed_.Add(w.word);
        rankOf_.emplace(w.word, w.rank);
        std::u16string key = w.word;
        std::sort(key.begin(), key.end());
        byLetters_[key].push_back(w.word);
    }
    for (const auto& p : data_.pictures) gridWords_.Add(p.word);
    // Two letters side by side spell too much by chance to mean anything.
    for (const auto& b : data_.offensive)
        if (IsLetterWord(b) && b.size() >= 3) {
            offensive_.insert(b);
            gridWords_.Add(b);
        }
    IndexGame3();
}

// ------------------------------------------------------------------------------------ game 1

std::optional<Game1Level> LevelGenerator::Game1(int index) const {
    if (index < 0) return std::nullopt;
    LevelRandom random(LevelSeed(1, index));
    const double d = Difficulty(index);
    const int count = random.Unit() < 0.25 + 0.6 * d ? kMaxWords : kMinWords;
    const std::size_t cap = 4 + static_cast<std::size_t>(std::lround(2 * d));

    std::vector<const std::vector<std::u16string>*> themes;
    for (const auto& theme : data_.themes)
        if (static_cast<int>(theme.size()) >= kMinWords) themes.push_back(&theme);
    if (themes.empty()) return std::nullopt;

    // The themes take turns, in a new order each round; in its c-th round a theme gives its
    // c-th word set in an order of its own, so no set comes again until a theme runs out.
    const auto round = static_cast<std::size_t>(index) / themes.size();
    std::vector<std::size_t> turns(themes.size());
    for (std::size_t i = 0; i < turns.size(); ++i) turns[i] = i;
    LevelRandom(LevelSeed(1, -1 - static_cast<int>(round % 0x7fffffff))).Shuffle(turns);
    const auto& ownTheme = *themes[turns[static_cast<std::size_t>(index) % themes.size()]];

    for (int pick = 0; pick < 24; ++pick) {
        // First the theme's own set for this round, then (on fresh layouts) its set of fewer
        // words; only then a random set, which may have been played before.
        const bool own = pick < 4;
        const auto& theme =
            own ? ownTheme : *themes[random.Below(static_cast<std::uint32_t>(themes.size()))];
        // Words that will not lie well together get fewer and shorter in later tries.
        const int want = std::min(pick == 0 || (!own && pick < 12) ? count : kMinWords,
                                  static_cast<int>(theme.size()));
        auto words = own ? NthWordSet(theme, want, round)
                         : PickWords(theme, want, pick < 12 ? cap : 4, random);
        if (words.empty()) continue;
        std::size_t letters = 0;
        for (const auto& w : words) letters += w.size();
        // Four columns of 160 tiles, or five of 144 when the words need the room.
        const bool large = want == kMaxWords || letters > 14;
        Board board(large ? 5 : 4, 5);
        const float pitch = large ? 180.f : 200.f;
        const float tile = large ? 144.f : 160.f;
        if (static_cast<int>(letters) > board.size() - 3) continue;

        std::vector<std::u16string> order = words;
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.size() > b.size(); });
        struct Layout {
            int score;
            Board board;
            std::vector<std::vector<int>> paths;  // in `words` order
        };
        std::optional<Layout> best;
        int kept = 0;
        for (int attempt = 0; attempt < 80 && kept < 10; ++attempt) {
            Board b(board.cols, board.rows);
            std::vector<bool> taken(static_cast<std::size_t>(b.size()), false);
            std::map<std::u16string, std::vector<int>> paths;
            // Word by word, each laid again where it would bend too little or let a word laid
            // so far be traced on a second set of tiles.
            bool placed = true;
            std::vector<std::u16string> laid;
            for (const auto& word : order) {
                bool fits = false;
                for (int tries = 0; tries < 12 && !fits; ++tries) {
                    auto path = RandomSnake(b, taken, static_cast<int>(word.size()), random);
                    if (path.empty()) break;
                    // Words of four letters or more must bend, or they are too easy to see.
                    if (word.size() >= 4 && Bends(b, path) == 0) continue;
                    for (std::size_t k = 0; k < path.size(); ++k) b.letters[path[k]] = word[k];
                    laid.push_back(word);
                    fits = std::all_of(laid.begin(), laid.end(), [&](const auto& w) {
                        return TraceSets(b, w, 2).size() == 1;
                    });
                    if (fits) {
                        for (int cell : path) taken[cell] = true;
                        paths[word] = std::move(path);
                    } else {
                        laid.pop_back();
                        for (int cell : path) b.letters[cell] = 0;
                    }
                }
                if (!fits) {
                    placed = false;
                    break;
                }
            }
            if (!placed) continue;
            std::vector<int> spare;
            for (int i = 0; i < b.size(); ++i)
                if (!taken[i]) spare.push_back(i);
            random.Shuffle(spare);
            const auto pool = DecoyPool(words);
            const auto decoys = static_cast<std::size_t>(
                std::lround(static_cast<double>(spare.size()) * (0.5 + 0.4 * d)));
            // Each word on one set of tiles only, so tracing it never takes another's tiles: the
            // words themselves first, then each decoy is a letter that keeps it so (or none).
            auto single = [&] {
                return std::all_of(order.begin(), order.end(),
                                   [&](const auto& w) { return TraceSets(b, w, 2).size() == 1; });
            };
            if (!single()) continue;
            for (std::size_t k = 0; k < decoys && k < spare.size(); ++k) {
                std::vector<char16_t> options = pool;
                random.Shuffle(options);
                if (options.size() > 6) options.resize(6);
                for (char16_t letter : options) {
                    b.letters[spare[k]] = letter;
                    if (single()) break;
                    b.letters[spare[k]] = 0;
                }
            }
            // Of the good layouts keep the one where the fewest other words can be traced.
            std::set<std::u16string> others;
            bool blockedShown = false;
            TraceAll(b, listed_, [&](const std::u16string& w, auto&) {
                if (w.size() >= 3 && std::find(words.begin(), words.end(), w) == words.end())
                    others.insert(w);
                return true;
            });
            TraceAll(b, gridWords_, [&](const std::u16string& w, auto&) {
                if (offensive_.count(w)) blockedShown = true;
                return !blockedShown;
            });
            if (blockedShown) continue;
            ++kept;
            const int score = static_cast<int>(others.size());
            if (!best || score < best->score) {
                std::vector<std::vector<int>> inOrder;
                for (const auto& w : words) inOrder.push_back(paths[w]);
                best = Layout{score, std::move(b), std::move(inOrder)};
            }
        }
        if (!best) continue;

        Game1Level level;
        level.id = Id(1, index);
        level.tileSize = tile;
        for (int i = 0; i < best->board.size(); ++i) {
            const int row = i / best->board.cols, col = i % best->board.cols;
            Tile t;
            t.x = (static_cast<float>(col) - (best->board.cols - 1) / 2.f) * pitch;
            t.y = (static_cast<float>(row) - (best->board.rows - 1) / 2.f) * pitch;
            if (best->board.letters[i]) t.letter = std::u16string(1, best->board.letters[i]);
            level.tiles.push_back(std::move(t));
        }
        for (std::size_t w = 0; w < words.size(); ++w)
            level.words.push_back({words[w], best->paths[w]});
        return level;
    }
    return std::nullopt;
}

// ------------------------------------------------------------------------------------ game 2

std::optional<Game2Level> LevelGenerator::Game2(int index) const {
    if (index < 0 || data_.pictures.size() < 3) return std::nullopt;
    LevelRandom random(LevelSeed(2, index));
    const double d = Difficulty(index);
    constexpr int kSide = 6;
    const int count =
        std::min(kMaxAnswers, 3 + static_cast<int>(std::floor(3.5 * d + random.Unit())));
    const std::size_t cap = 4 + static_cast<std::size_t>(std::lround(2 * d));

    for (int pick = 0; pick < 24; ++pick) {
        // A crowded grid that will not come clean gets a word fewer every few tries.
        const int want = std::max(3, count - pick / 4);
        // Distinct words with distinct pictures.
        std::vector<const PictureWord*> pool;
        for (const auto& p : data_.pictures) pool.push_back(&p);
        random.Shuffle(pool);
        std::stable_sort(pool.begin(), pool.end(), [&](const auto* a, const auto* b) {
            return (a->word.size() > cap) < (b->word.size() > cap);
        });
        std::vector<const PictureWord*> chosen;
        std::set<std::string> pictures;
        std::set<std::u16string> words;
        std::size_t letters = 0;
        for (const auto* p : pool) {
            if (static_cast<int>(chosen.size()) == want) break;
            if (letters + p->word.size() > 26) continue;
            if (!pictures.insert(p->picture).second) continue;
            if (!words.insert(p->word).second) continue;
            chosen.push_back(p);
            letters += p->word.size();
        }
        if (chosen.size() < 3) return std::nullopt;

        std::vector<const PictureWord*> order = chosen;
        std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
            return a->word.size() > b->word.size();
        });
        Board board(kSide, kSide);
        std::vector<bool> taken;
        std::map<std::u16string, std::vector<int>> paths;
        std::map<std::u16string, std::set<int>> own;
        // A traced picture or blocked word is allowed only as an answer on its own cells.
        auto clean = [&](const Board& b) {
            bool ok = true;
            TraceAll(b, gridWords_, [&](const std::u16string& w, const auto& path) {
                auto it = own.find(w);
                ok = it != own.end() && it->second == std::set<int>(path.begin(), path.end());
                return ok;
            });
            return ok;
        };
        bool placed = false;
        for (int attempt = 0; attempt < 30 && !placed; ++attempt) {
            board = Board(kSide, kSide);
            taken.assign(static_cast<std::size_t>(board.size()), false);
            paths.clear();
            own.clear();
            placed = true;
            for (const auto* p : order) {
                auto path = RandomSnake(board, taken, static_cast<int>(p->word.size()), random);
                if (path.empty()) {
                    placed = false;
                    break;
                }
                for (std::size_t k = 0; k < path.size(); ++k) {
                    taken[path[k]] = true;
                    board.letters[path[k]] = p->word[k];
                }
                own[p->word] = {path.begin(), path.end()};
                paths[p->word] = std::move(path);
            }
            // Answers side by side can spell an answer, or another picture word, a second time.
            placed = placed && clean(board);
        }
        if (!placed) continue;

        std::vector<std::u16string> chosenWords;
        for (const auto* p : chosen) chosenWords.push_back(p->word);
        const auto decoyPool = DecoyPool(chosenWords);
        std::vector<int> spare;
        for (int i = 0; i < board.size(); ++i)
            if (!taken[i]) spare.push_back(i);
        random.Shuffle(spare);
        // A few cells stay blank, fewer as the levels go on.
        const auto blanks = static_cast<std::size_t>(
            std::lround(static_cast<double>(spare.size()) * (0.3 - 0.2 * d)));
        for (std::size_t k = blanks; k < spare.size(); ++k) {
            std::vector<char16_t> options = decoyPool;
            random.Shuffle(options);
            for (char16_t letter : options) {
                board.letters[spare[k]] = letter;
                if (clean(board)) break;
                board.letters[spare[k]] = 0;
            }
        }
        // TraceAll skips blanks, so the answers are still only on their own cells.

        Game2Level level;
        level.id = Id(2, index);
        level.rows = level.cols = kSide;
        level.cellSize = game2CellSize_;
        for (int i = 0; i < board.size(); ++i) {
            level.cells.push_back(board.letters[i] ? std::u16string(1, board.letters[i])
                                                   : std::u16string());
            // Row 0 is the top and column 0 the rightmost; numbers name the same places as the
            // authored levels' do.
            level.numbers.push_back((i / kSide + 1) * 10 + i % kSide + 1);
        }
        for (const auto* p : chosen) {
            Game2Answer answer;
            answer.word = p->word;
            answer.picture = p->picture;
            for (int cell : paths[p->word]) answer.cells.push_back(level.numbers[cell]);
            level.answers.push_back(std::move(answer));
        }
        level.allAnswersNumber = static_cast<int>(level.answers.size());
        return level;
    }
    return std::nullopt;
}

// ------------------------------------------------------------------------------------ game 3

std::vector<std::u16string> LevelGenerator::BuildableWords(
    const std::vector<char16_t>& letters) const {
    std::u16string sorted(letters.begin(), letters.end());
    std::sort(sorted.begin(), sorted.end());
    std::set<std::u16string> keys;
    const int n = static_cast<int>(sorted.size());
    // Every sub-multiset of two or more tiles.
    for (int mask = 1; mask < (1 << n); ++mask) {
        std::u16string key;
        for (int i = 0; i < n; ++i)
            if (mask & (1 << i)) key.push_back(sorted[i]);
        if (key.size() >= 2) keys.insert(key);
    }
    std::vector<std::u16string> words;
    for (const auto& key : keys)
        if (auto it = byLetters_.find(key); it != byLetters_.end())
            words.insert(words.end(), it->second.begin(), it->second.end());
    std::sort(words.begin(), words.end(), [&](const auto& a, const auto& b) {
        if (a.size() != b.size()) return a.size() > b.size();
        return rankOf_.at(a) < rankOf_.at(b);
    });
    return words;
}

void LevelGenerator::IndexGame3() {
    std::set<std::u16string> seen;
    for (const auto& [key, anagrams] : byLetters_) {
        if (key.size() < static_cast<std::size_t>(kGame3MinLetters) ||
            key.size() > static_cast<std::size_t>(kGame3MaxLetters) || !seen.insert(key).second)
            continue;
        auto words = BuildableWords({key.begin(), key.end()});
        if (static_cast<int>(words.size()) < kGame3MinWords ||
            static_cast<int>(words.size()) > kGame3MaxWords)
            continue;
        Game3Set set;
        set.letters = key;
        set.words = std::move(words);
        // More tiles and more words are harder; a little of the set's own hash spreads them.
        LevelRandom jitter(LevelSeed(3, -1) ^ WordHash(key));
        set.difficulty = 4.0 * static_cast<double>(key.size() - 3) +
                         static_cast<double>(set.words.size()) + 5 * jitter.Unit();
        game3Sets_.push_back(std::move(set));
    }
    std::sort(game3Sets_.begin(), game3Sets_.end(), [](const auto& a, const auto& b) {
        return a.difficulty != b.difficulty ? a.difficulty < b.difficulty : a.letters < b.letters;
    });
}

std::optional<Game3Level> LevelGenerator::Game3(int index) const {
    if (index < 0 || game3Sets_.empty()) return std::nullopt;
    const auto n = game3Sets_.size();
    const auto cycle = static_cast<std::size_t>(index) / n;
    std::size_t at = static_cast<std::size_t>(index) % n;
    if (cycle > 0) {
        // After the first pass the sets come again, in a new order each pass.
        std::vector<std::size_t> order(n);
        for (std::size_t i = 0; i < n; ++i) order[i] = i;
        LevelRandom pass(LevelSeed(3, -2 - static_cast<int>(cycle)));
        pass.Shuffle(order);
        at = order[at];
    }
    const Game3Set& set = game3Sets_[at];
    LevelRandom random(LevelSeed(3, index));
    std::vector<char16_t> tiles(set.letters.begin(), set.letters.end());
    random.Shuffle(tiles);
    Game3Level level;
    level.id = Id(3, index);
    for (char16_t c : tiles) level.letters.emplace_back(1, c);
    level.words = set.words;
    return level;
}

}  // namespace content
