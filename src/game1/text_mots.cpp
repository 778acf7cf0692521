/*
 * Polls the level manager's found words each frame and copies the one at this slot's position into
 * the label on the same object.
 */
#include "game1/text_mots.h"

#include "engine/world.h"
#include "game1/levels_manager.h"
#include "shell/controller.h"

namespace game1 {

void textMots::FirstRun() {
    Texta = object().GetComponent<engine::Label>();
    if (auto* label = Texta.get()) label->SetText(u"");
    go = false;
    controller = world().FindObjectOfType<shell::Controller>();
}

void textMots::Update() {
    auto* label = Texta.get();
    auto* manager = levelsManager.get();
    // The slot number counts from 1, so slot 2 shows answersNormal[1] once two words are found; a
    // number outside 1 to 5 leaves the label alone.
    if (!label || !manager || numberText < 1 || numberText > 5) return;
    // Until that many words are found the slot keeps its text.
    if (static_cast<int>(manager->answersNormal.size()) >= numberText)
        label->SetText(manager->answersNormal[numberText - 1]);
}

void textMots::RemapReferences(const engine::CloneMap& map) {
    map.Remap(levelsManager);
    map.Remap(Texta);
    map.Remap(controller);
}

}  // namespace game1
