#pragma once
// User-interface and scene components.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/render.h"

namespace engine {

struct DrawCommand;
class Outline;
class Shadow;

// Where and how a graphic is drawn this frame: its object's rect and turn, the fade of the groups
// above it, and the effects on its object that are switched on.
struct DrawPlace {
    Rect rect;
    float rotation = 0;
    float alpha = 1;
    Vec3 scale{1, 1, 1};
    const Shadow* shadow = nullptr;
    const Outline* outline = nullptr;
};

// Something drawn from the object's rectangle. Each kind adds its own drawing to the frame's list.
class Graphic : public Component {
  public:
    Color color = kWhite;
    bool raycastTarget = true;  // takes pointer hits (and blocks what is below)
    Graphic* AsGraphic() override { return this; }
    virtual void AddDrawing(const DrawPlace& place, std::vector<DrawCommand>& out) = 0;
};

// A line of a label after wrapping: where it starts in the text and how long it is.
struct LabelLine {
    std::size_t start = 0;
    std::size_t length = 0;
};

class Label final : public Cloneable<Label, Graphic> {
  public:
    void AddDrawing(const DrawPlace& place, std::vector<DrawCommand>& out) override;
    Label() { raycastTarget = false; }
    std::u16string text;  // drawn as given: display form for Arabic
    FontStyle style;
    TextAlign align = TextAlign::Center;
    bool wrap = false;  // wrap to the rectangle's width on spaces and line feeds

    void SetText(std::u16string t) {
        if (t != text) {
            text = std::move(t);
            layoutDirty_ = true;
        }
    }
    // Display lines with their start indexes (laid out on demand, or now with ForceRebuild).
    const std::vector<LabelLine>& lines();
    void ForceRebuild();

  private:
    std::vector<LabelLine> lines_;
    bool layoutDirty_ = true;
    float laidOutWidth_ = -1;
    std::u16string laidOutText_;
    FontStyle laidOutStyle_;
    bool laidOutWrap_ = false;
};

class Image final : public Cloneable<Image, Graphic> {
  public:
    void AddDrawing(const DrawPlace& place, std::vector<DrawCommand>& out) override;
    enum class Type { Simple, Sliced, Filled };
    std::string sprite;  // a name the game added to the backend's sprites
    Type type = Type::Simple;
    float fillAmount = 1;  // for Filled: the part shown, from the left
};

class RawImage final : public Cloneable<RawImage, Graphic> {
  public:
    void AddDrawing(const DrawPlace& place, std::vector<DrawCommand>& out) override;
    std::string texture;  // a sprite name, as for Image
};

// A control pressed and released on the same object runs onClick while interactable.
class Button final : public Cloneable<Button> {
  public:
    bool interactable = true;
    bool pressed = false;  // held down right now (the pressed look)
    std::vector<std::function<void()>> onClick;
    void Click() {
        if (!interactable || !enabled()) return;
        auto handlers = onClick;  // a handler may change the list
        for (auto& h : handlers) h();
    }
};

class Dropdown final : public Cloneable<Dropdown> {
  public:
    std::vector<std::u16string> options;
    int value = 0;
    std::function<void(int)> onValueChanged;
    void Select(int index) {
        if (index < 0 || index >= static_cast<int>(options.size()) || index == value) return;
        value = index;
        if (onValueChanged) onValueChanged(value);
    }
};

// Fades and gates everything below it.
class CanvasGroup final : public Cloneable<CanvasGroup> {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Lays the shown children out in a row or column, centred on the object.
class LayoutGroup final : public Cloneable<LayoutGroup> {
  public:
    enum class Axis { Horizontal, Vertical } axis = Axis::Horizontal;
    float spacing = 0;
    bool reverse = false;  // right-to-left rows
    void Rebuild();
};

class Outline final : public Cloneable<Outline> {
  public:
    Color effectColor = Color::Bytes(0, 0, 0, 128);
    float distance = 2;
};

class Shadow final : public Cloneable<Shadow> {
  public:
    Color effectColor = Color::Bytes(0, 0, 0, 90);
    Vec2 offset{3, 5};
};

// Plays clips once; a disabled player plays nothing.
class SoundPlayer final : public Cloneable<SoundPlayer> {
  public:
    void PlayOneShot(const SoundClip& clip);
    // Played each time the player is switched from off to on (an authored "play when enabled").
    std::optional<SoundClip> playOnEnable;
    void SetEnabled(bool on) override;
};

// Keyed scale and colour over time, with events that call behaviours of the object by name.
struct AnimationKey {
    float time = 0;
    std::optional<Vec3> scale;
    std::optional<Color> color;
};
struct AnimationEventKey {
    float time = 0;
    std::string name;
};
struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationKey> keys;  // sorted by time
    std::vector<AnimationEventKey> events;
};
struct AnimationState {
    AnimationClip clip;
    std::string condition;  // a boolean parameter; empty for the default state
};

class Animator final : public Cloneable<Animator> {
  public:
    std::vector<AnimationState> states;
    void SetBool(const std::string& name, bool value) { parameters_[name] = value; }
    bool GetBool(const std::string& name) const {
        auto it = parameters_.find(name);
        return it != parameters_.end() && it->second;
    }
    // Switching the animator on restarts its state's clip.
    void SetEnabled(bool on) override;
    // Called once per frame while shown; a frame skipped (hidden or off) restarts the clip.
    // True when it fired an event.
    bool Advance(float seconds, long frame);
    // The next Advance starts the state's clip from the beginning (the world calls it when the
    // object leaves the hierarchy).
    void Restart() { lastFrame_ = -10; }
    const std::string& currentState() const;
    float stateTime() const { return time_; }
    // Game seconds until it next changes its object or fires an event, its parameters staying
    // as they are; `frame` is the world's last frame. 0 while a keyed clip plays.
    double SecondsUntilChange(long frame) const;

  private:
    int ChooseState() const;
    std::map<std::string, bool> parameters_;
    int current_ = -1;
    float time_ = 0;
    long lastFrame_ = -10;
};

// A box trigger volume; overlaps are found in the physics steps.
class TriggerBox final : public Cloneable<TriggerBox> {
  public:
    Vec2 size{0, 0};  // 0: the object's rectangle
    Rect WorldBox() const;
};

class Rigidbody2D final : public Cloneable<Rigidbody2D> {
  public:
    bool isKinematic = false;
    Vec2 velocity{0, 0};
    float gravityScale = 1;
};

}  // namespace engine
