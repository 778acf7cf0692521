/*
 * Keeps the coin balance in step with the store and sells hints for it. A purchase runs from
 * InplementAide through KindOnScreen and Hint to Write, and coins are taken once a word has been
 * shown; a timed HideIt then clears the card. Coins is public and may change from outside, so
 * LoadCoins comes before a change made here, and SaveCoins compares with coinsStored_ to find what
 * still has to be written. The puzzle kinds supply the word, the card and the strip.
 */
#include "economy/aide_displayer.h"

#include <limits>

#include "engine/log.h"
#include "engine/store.h"
#include "engine/world.h"
#include "kinds/kinds.h"
#include "kit/puzzle_kind.h"
#include "shell/controller.h"
#include "shell/links.h"

namespace economy {

namespace {
bool IsShown(const engine::ObjectRef& o) { return o && o->activeInHierarchy(); }
void Show(engine::Object* o) {
    if (o) o->SetActive(true);
}
// A hint card is drawn last among its siblings: the panel's round buttons share its row.
void ShowOnTop(engine::Object* o) {
    if (o) {
        o->SetActive(true);
        o->SetAsLastSibling();
    }
}
void Hide(engine::Object* o) {
    if (o) o->SetActive(false);
}
}  // namespace

void AideDisplayer::FirstRun() {
    source = object().GetComponent<engine::SoundPlayer>();
    controller = world().FindObjectOfType<shell::Controller>();
    LoadCoins();
}

void AideDisplayer::LoadCoins() {
    if (coinsLoaded_) return;
    // Set before the read, so later calls return at once and can't replace a balance changed in
    // play with the stored one.
    coinsLoaded_ = true;
    engine::KeyValueStore& store = world().store();
    // Until something changes, what the store holds (or, with no key, nothing) needs no write.
    coinsStored_ = Coins;
    if (store.HasKey(kCoinsKey)) {
        // The raw value counts as the last one written: a stored -5 gives coinsStored_ -5 and
        // Coins 0, so the SaveCoins below sees a difference and writes the 0.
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
    // Before the load, Coins is still the authored start, and writing it would wipe the player's
    // stored balance.
    if (!coinsLoaded_ || Coins == coinsStored_) return;
    world().store().SetInt(kCoinsKey, Coins);
    coinsStored_ = Coins;
}

void AideDisplayer::Update() {
    SaveCoins();  // also a balance changed from outside (a test, a tool)
    if (auto* packs = PacksPanel.get()) {
        bool want = true;
        for (const kit::PuzzleKind* kind : kinds::All())
            if (kind->hidesCoinPacks && IsShown(Panel(*kind))) want = false;
        if (packs->activeSelf() != want) packs->SetActive(want);
    }
}

const kit::PuzzleKind* AideDisplayer::KindOnScreen() const {
    const kit::PuzzleKind* found = nullptr;
    // The strict comparison lets the earlier kind win a tie, and ranks are compared first, so a
    // worse one needs no panel lookup.
    for (const kit::PuzzleKind* kind : kinds::All())
        if ((!found || kind->hintRank < found->hintRank) && IsShown(Panel(*kind))) found = kind;
    return found;
}

void AideDisplayer::InplementAide() {
    if (shell::Controller::sound) {
        if (!source) source = object().GetComponent<engine::SoundPlayer>();
        if (auto* player = source.get()) player->PlayOneShot(clip);
    }
    const kit::PuzzleKind* kind = KindOnScreen();
    if (!kind) engine::Log("hint: no game is on screen");
    const bool shown = kind && Hint(*kind);
    if (!shown) return;
    // A hint bought before FirstRun must be paid from the stored balance, not from the authored
    // start.
    LoadCoins();
    Invoke(kHideCall, kHideSeconds, &AideDisplayer::HideIt);
    Coins -= kHintPrice;
    SaveCoins();
}

bool AideDisplayer::Write(const kit::PuzzleKind& kind, engine::Object& panel,
                          const std::u16string& word) {
    if (engine::Object* card = kind.hintCard(panel))
        if (auto* own = card->GetComponentInChildren<engine::Label>(true)) DisplayerAide = own;
    auto* label = DisplayerAide.get();
    if (!label) {
        engine::Log("hint: game " + std::to_string(kind.number) +
                    " has no label to write the hint into");
        return false;
    }
    label->SetText(word);
    return true;
}

bool AideDisplayer::Hint(const kit::PuzzleKind& kind) {
    engine::Object* panel = Panel(kind);
    if (!panel) return false;
    const std::optional<std::u16string> word = kind.hintWord(*panel, tashkeel, hinduNumbers);
    // Nothing is shown until the word is in the label, so a failure leaves the panel as it was and
    // InplementAide takes no coins.
    if (!word || !Write(kind, *panel, *word)) return false;
    if (kind.hintShowsStrip) Show(kind.hintStrip(*panel));
    ShowOnTop(kind.hintCard(*panel));
    return true;
}

engine::Object* AideDisplayer::Panel(const kit::PuzzleKind& kind) const {
    return shell::Controller::PanelOf(kind, {Game1.get(), Game2.get(), Game3.get()});
}

void AideDisplayer::HideIt() {
    if (const kit::PuzzleKind* kind = KindOnScreen()) {
        // The dereference holds because KindOnScreen returns a kind whose panel is set and active.
        Hide(kind->hintCard(*Panel(*kind)));
        return;
    }
    // Left for the menu before the hide: a hint still up would greet the player's return and stay
    // there for free.
    for (const kit::PuzzleKind* each : kinds::All())
        if (engine::Object* panel = Panel(*each)) Hide(each->hintCard(*panel));
}

void AideDisplayer::AddCoins(int count) {
    LoadCoins();  // paid before this was first shown: added to the stored balance, not replaced
    constexpr int kMost = std::numeric_limits<int>::max();
    // Compared by subtraction, since Coins + count could overflow before the test: at 2147483640
    // coins, adding 20 compares with 2147483627 and stops at 2147483647.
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
    map.Remap(PacksPanel);
    map.Remap(DisplayerAidePanel);
    map.Remap(source);
}

}  // namespace economy
