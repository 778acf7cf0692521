/*
 * Lazily joins the loaded levels and word data into one supply.
 */
#include "content/game_content.h"

#include "content/word_data.h"

namespace content {

const LevelSupply& GameContent::supply() const {
    // Editing the fields after the first call triggers no rebuild, so fill them before.
    if (!supply_)
        supply_ = std::make_shared<const LevelSupply>(game1, game2, game3,
                                                      WordDataFrom(words, game1, game2, game3));
    return *supply_;
}

}  // namespace content
