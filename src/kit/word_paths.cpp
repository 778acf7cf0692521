/*
 * Chooses the lettered cells that spell each word and turns them into points to stroke through.
 * PlanWordPaths runs a Planner with straight steps, runs another with detours if some word came
 * out empty, then lays down the cell centres and detour points in order. Inside a Planner, Assign
 * backtracks over the words while Paths and Extend list the ways to spell one word from the cells
 * that used_ leaves free.
 */
#include "kit/word_paths.h"

#include <algorithm>
#include <map>
#include <utility>

#include "text/utf.h"

namespace kit {

namespace {

// Counts calls of Assign over the whole plan, not per word; once it is passed, each deeper call
// for a further word fails at once and the search unwinds.
constexpr int kMaxTries = 4000;  // then words are planned one by one

using Detour = std::optional<std::vector<engine::Vec2>>;

// Each pair's detour is worked out once per plan.
class Steps {
  public:
    explicit Steps(const WordBoard& board) : board_(board) {}
    bool Straight(int from, int to) const { return board_.canStep(from, to); }
    // A missing detour is cached too, so it is not asked for twice. The key is ordered: 3 to 5 and
    // 5 to 3 are separate entries. board_.detour must be set; Allowed checks that before calling.
    const Detour& Bent(int from, int to) {
        auto it = detours_.find({from, to});
        if (it == detours_.end())
            it = detours_.emplace(std::pair(from, to), board_.detour(from, to)).first;
        return it->second;
    }
    bool Allowed(int from, int to, bool bends) {
        return Straight(from, to) || (bends && board_.detour && Bent(from, to).has_value());
    }

  private:
    const WordBoard& board_;
    std::map<std::pair<int, int>, Detour> detours_;
};

// Serves one Plan call, as used_ and tries_ are not reset when it starts.
class Planner {
  public:
    Planner(const WordBoard& board, Steps& steps, bool bends,
            const std::vector<std::u16string>& words, std::size_t pathsPerWord)
        : board_(board),
          steps_(steps),
          bends_(bends),
          words_(words),
          pathsPerWord_(pathsPerWord),
          used_(board.letters.size(), false) {}

    // The cells of each word in order; empty for a word no path spells.
    std::vector<std::vector<int>> Plan() {
        std::vector<std::vector<int>> chosen(words_.size());
        if (!Assign(0, chosen)) {
            // No way to give every word its own cells: plan each word on its own.
            std::fill(used_.begin(), used_.end(), false);
            // One word without a path is enough to end up here. Nothing is marked as used in this
            // loop, so two words may share cells.
            for (std::size_t w = 0; w < words_.size(); ++w) {
                auto paths = Paths(words_[w]);
                chosen[w] = paths.empty() ? std::vector<int>{} : paths.front();
            }
        }
        return chosen;
    }

  private:
    // Gives word w each of its paths in turn and recurses. If the first word takes cell 1 and the
    // second can only use cell 1, the recursion fails, cell 1 is freed and the first word tries
    // its next path.
    bool Assign(std::size_t w, std::vector<std::vector<int>>& chosen) {
        if (w == words_.size()) return true;
        if (++tries_ > kMaxTries) return false;
        for (auto& path : Paths(words_[w])) {
            for (int c : path) used_[c] = true;
            chosen[w] = path;
            if (Assign(w + 1, chosen)) return true;
            for (int c : path) used_[c] = false;
        }
        chosen[w].clear();
        return false;
    }

    std::vector<std::vector<int>> Paths(const std::u16string& word) {
        std::vector<std::vector<int>> out;
        std::vector<int> path;
        Extend(word, 0, path, out);
        return out;
    }

    void Extend(const std::u16string& word, std::size_t at, std::vector<int>& path,
                std::vector<std::vector<int>>& out) {
        if (out.size() >= pathsPerWord_) return;
        if (at == word.size()) {
            // An empty word gets no path, so it is reported like one that cannot be spelled.
            if (!path.empty()) out.push_back(path);
            return;
        }
        for (int c = 0; c < static_cast<int>(board_.letters.size()); ++c) {
            const std::u16string& letter = board_.letters[c];
            // An empty letter would match anywhere without moving `at` on. used_ holds the cells
            // of other words; the search of `path` below covers this word's own.
            if (letter.empty() || used_[c]) continue;
            if (std::find(path.begin(), path.end(), c) != path.end()) continue;
            // A cell may hold several UTF-16 units. Two units do not match when one is left in the
            // word, so `at` cannot run past the end.
            if (word.compare(at, letter.size(), letter) != 0) continue;
            if (!path.empty() && !steps_.Allowed(path.back(), c, bends_)) continue;
            path.push_back(c);
            Extend(word, at + letter.size(), path, out);
            path.pop_back();
        }
    }

    const WordBoard& board_;
    Steps& steps_;
    bool bends_;
    const std::vector<std::u16string>& words_;
    std::size_t pathsPerWord_;
    std::vector<bool> used_;
    int tries_ = 0;
};

}  // namespace

std::vector<std::vector<engine::Vec2>> PlanWordPaths(
    const WordBoard& board, const std::vector<std::u16string>& words, std::size_t pathsPerWord,
    const std::function<void(const std::string& word)>& noPath) {
    Steps steps(board);
    auto chosen = Planner(board, steps, false, words, pathsPerWord).Plan();
    const auto unplanned = [&] {
        return std::any_of(chosen.begin(), chosen.end(), [](auto& cells) { return cells.empty(); });
    };
    if (board.detour && unplanned())
        chosen = Planner(board, steps, true, words, pathsPerWord).Plan();
    std::vector<std::vector<engine::Vec2>> strokes;
    for (std::size_t w = 0; w < words.size(); ++w) {
        // Skipped words leave no gap, so a stroke's index may differ from its word's.
        if (chosen[w].empty()) {
            noPath(text::Utf16ToUtf8(words[w]));
            continue;
        }
        std::vector<engine::Vec2> points;
        for (std::size_t i = 0; i < chosen[w].size(); ++i) {
            const int c = chosen[w][i];
            // Cells 2 and 7 with detour points p and q give centre 2, p, q, centre 7. The planner
            // accepted this step, so a detour exists as long as canStep still answers as it did
            // then.
            if (i > 0 && !steps.Straight(chosen[w][i - 1], c))
                for (const engine::Vec2& p : *steps.Bent(chosen[w][i - 1], c)) points.push_back(p);
            points.push_back(board.centres[c]);
        }
        strokes.push_back(std::move(points));
    }
    return strokes;
}

}  // namespace kit
