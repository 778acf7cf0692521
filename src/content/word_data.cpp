/*
 * Builds the generator's word data from the loaded list, or from the authored levels when the list
 * has no words; the blocklist and offensive words come from the list in both cases.
 */
#include "content/word_data.h"

namespace content {

WordData WordDataFrom(const WordList& list, const Game1Content& game1, const Game2Content& game2,
                      const Game3Content& game3) {
    WordData data;
    if (list.words.empty()) {
        data = WordDataFromLevels(game1, game2, game3);
    } else {
        for (const auto& w : list.words)
            if (w.rank >= 1 && w.rank <= kCommonWordRank) data.words.push_back(w);
        for (const auto& theme : list.themes) data.themes.push_back(theme.words);
        data.pictures = list.pictures;
    }
    data.blocklist = list.blocklist;
    data.offensive = list.offensive;
    return data;
}

}  // namespace content
