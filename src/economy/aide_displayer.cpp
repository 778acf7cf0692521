#include "economy/aide_displayer.h"

#include <limits>

#include "engine/log.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game1/levels_manager.h"
#include "game2/game_manager2.h"
#include "game2/level_manager2.h"
#include "game3/levels_controller.h"
#include "shell/controller.h"
#include "shell/links.h"
#include "text/display_form.h"
#include "text/utf.h"

namespace economy {

namespace {
bool IsShown(const engine::ObjectRef& o) { return o && o->activeInHierarchy(); }
void Show(const engine::ObjectRef& o) {
    if (auto* p = o.get()) p->SetActive(true);
}
// A hint card is drawn last among its siblings: the panel's round buttons share its row.
void ShowOnTop(const engine::ObjectRef& o) {
    if (auto* p = o.get()) {
        p->SetActive(true);
        p->SetAsLastSibling();
    }
}
void Hide(const engine::ObjectRef& o) {
    if (auto* p = o.get()) p->SetActive(false);
}
// The first word still to find. Game 2 keeps "" for its unused answer slots: a hint on one of
// those would show nothing and still cost its coins.
const std::u16string* FirstWord(const std::vector<std::u16string>& left) {
    for (const auto& word : left)
        if (!word.empty()) return &word;
    return nullptr;
}
}  // namespace

void AideDisplayer::FirstRun() {
    source = object().GetComponent<engine::SoundPlayer>();
    controller = world().FindObjectOfType<shell::Controller>();
    LoadCoins();
}

void AideDisplayer::LoadCoins() {
    if (coinsLoaded_) return;
    coinsLoaded_ = true;
    engine::KeyValueStore& store = world().store();
    // Until something changes, what the store holds (or, with no key, nothing) needs no write.
    coinsStored_ = Coins;
    if (store.HasKey(kCoinsKey)) {
        coinsStored_ = store.GetInt(kCoinsKey);
        Coins = coinsStored_;
        if (Coins < 0) {
            engine::Log("coins: the store holds a negative balance (" + std::to_string(Coins) +
                        "); starting from 0");
            Coins = 0;
        }
    }
    SaveCoins();
}

void AideDisplayer::SaveCoins() {
    if (!coinsLoaded_ || Coins == coinsStored_) return;
    world().store().SetInt(kCoinsKey, Coins);
    coinsStored_ = Coins;
}

void AideDisplayer::Update() {
    SaveCoins();  // also a balance changed from outside (a test, a tool)
    if (auto* packs = PacksPanel.get()) {
        const bool want = !IsShown(Game3);
        if (packs->activeSelf() != want) packs->SetActive(want);
    }
}

int AideDisplayer::GameOnScreen() const {
    if (IsShown(Game2)) return 2;
    if (IsShown(Game1)) return 1;
    if (IsShown(Game3)) return 3;
    return 0;
}

void AideDisplayer::InplementAide() {
    if (shell::Controller::sound) {
        if (!source) source = object().GetComponent<engine::SoundPlayer>();
        if (auto* player = source.get()) player->PlayOneShot(clip);
    }
    bool shown = false;
    switch (GameOnScreen()) {
        case 2:
            shown = HintGame2();
            break;
        case 1:
            shown = HintGame1();
            break;
        case 3:
            shown = HintGame3();
            break;
        default:
            engine::Log("hint: no game is on screen");
            break;
    }
    if (!shown) return;
    LoadCoins();
    Invoke(kHideCall, kHideSeconds, &AideDisplayer::HideIt);
    Coins -= kHintPrice;
    SaveCoins();
}

bool AideDisplayer::Write(int kind, const std::u16string& word) {
    const engine::Ref<engine::Label>* own[] = {&DisplayerAideGame1, &DisplayerAideGame2,
                                               &DisplayerAideGame3};
    if (*own[kind - 1]) DisplayerAide = *own[kind - 1];
    auto* label = DisplayerAide.get();
    if (!label) {
        engine::Log("hint: game " + std::to_string(kind) + " has no label to write the hint into");
        return false;
    }
    label->SetText(word);
    return true;
}

bool AideDisplayer::HintGame1() {
    auto* manager = Game1->GetComponent<game1::LevelsManager>();
    if (!manager) {
        engine::Log("hint: the game 1 panel has no level manager");
        return false;
    }
    const std::u16string* word = FirstWord(manager->lliB9a);
    if (!word) {
        engine::Log("hint: game 1 has no word left to show");
        return false;
    }
    if (!Write(1, text::DisplayForm(*word, {tashkeel, hinduNumbers}))) return false;
    ShowOnTop(manager->DisplayerAidePanel);
    return true;
}

bool AideDisplayer::HintGame2() {
    auto* manager = Game2->GetComponent<game2::LevelManager2>();
    if (!manager) {
        engine::Log("hint: the game 2 panel has no level manager");
        return false;
    }
    const int index = shell::Controller::IndexLevelInGame2;
    engine::Object* level = index >= 0 && index < static_cast<int>(manager->levels.size())
                                ? manager->levels[index].get()
                                : nullptr;
    auto* holder = level ? level->GetComponent<game2::GameManager2>() : nullptr;
    if (!holder) {
        engine::Log("hint: game 2 has no level " + std::to_string(index) + " (there are " +
                    std::to_string(manager->levels.size()) + ")");
        return false;
    }
    const std::u16string* word = FirstWord(holder->LLiBa9i);
    if (!word) {
        engine::Log("hint: game 2 has no word left to show");
        return false;
    }
    if (!Write(2, text::DisplayForm(*word, {tashkeel, hinduNumbers}))) return false;
    ShowOnTop(manager->DisplayerAidePanel);
    return true;
}

bool AideDisplayer::HintGame3() {
    auto* levels = Game3->GetComponent<game3::LevelsController>();
    if (!levels) {
        engine::Log("hint: the game 3 panel has no level controller");
        return false;
    }
    const std::u16string* found = FirstWord(levels->LKALIMAT_LLI_BA9YAN);
    if (!found) {
        engine::Log("hint: game 3 has no word left to show");
        return false;
    }
    // This list already holds display forms: shaping them again would garble them.
    const std::u16string word = *found;
    engine::Log("aa = " + text::Utf16ToUtf8(word));
    if (!Write(3, word)) return false;
    Show(levels->AidePanel);
    ShowOnTop(levels->AideDesplayer);
    return true;
}

void AideDisplayer::HideIt() {
    switch (GameOnScreen()) {
        case 2:
            if (auto* manager = world().FindObjectOfType<game2::LevelManager2>())
                Hide(manager->DisplayerAidePanel);
            break;
        case 1:
            if (auto* manager = world().FindObjectOfType<game1::LevelsManager>())
                Hide(manager->DisplayerAidePanel);
            break;
        case 3:
            if (auto* levels = world().FindObjectOfType<game3::LevelsController>())
                Hide(levels->AideDesplayer);
            break;
        default:
            // Left for the menu before the hide: a hint still up would greet the player's return
            // and stay there for free.
            if (auto* m = Game1 ? Game1->GetComponent<game1::LevelsManager>() : nullptr)
                Hide(m->DisplayerAidePanel);
            if (auto* m = Game2 ? Game2->GetComponent<game2::LevelManager2>() : nullptr)
                Hide(m->DisplayerAidePanel);
            if (auto* c = Game3 ? Game3->GetComponent<game3::LevelsController>() : nullptr)
                Hide(c->AideDesplayer);
            break;
    }
}

void AideDisplayer::AddCoins(int count) {
    LoadCoins();  // paid before this was first shown: added to the stored balance, not replaced
    constexpr int kMost = std::numeric_limits<int>::max();
    if (count > 0 && Coins > kMost - count) {
        engine::Log("coins: the balance is at its largest; " + std::to_string(count) +
                    " more not added");
        Coins = kMost;
        SaveCoins();
        return;
    }
    Coins += count;
    SaveCoins();
}

void AideDisplayer::UrlQadrol() {
    shell::OpenLink(world().platform(), shell::Links::Current().qadrol);
}
void AideDisplayer::UrlBexani() {
    shell::OpenLink(world().platform(), shell::Links::Current().storePage);
}
void AideDisplayer::UrlFenwit3adia() {
    shell::OpenLink(world().platform(), shell::Links::Current().fenwit3adia);
}
void AideDisplayer::UrlFenwitPhotos() {
    shell::OpenLink(world().platform(), shell::Links::Current().fenwitPhotos);
}

void AideDisplayer::RemapReferences(const engine::CloneMap& map) {
    map.Remap(Game1);
    map.Remap(Game2);
    map.Remap(Game3);
    map.Remap(DisplayerAide);
    map.Remap(DisplayerAideGame1);
    map.Remap(DisplayerAideGame2);
    map.Remap(DisplayerAideGame3);
    map.Remap(PacksPanel);
    map.Remap(DisplayerAidePanel);
    map.Remap(source);
}

}  // namespace economy
