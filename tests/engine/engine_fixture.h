#pragma once
// A world and a behaviour that writes "<name>:<event>" for every handler the engine calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/world.h"

namespace engine::testing {

using EventLog = std::vector<std::string>;

class Recorder : public Cloneable<Recorder, Behaviour> {
  public:
    explicit Recorder(EventLog& log) : log_(&log) {}

    // Called after each event is written, so a test can act inside a handler.
    std::function<void(Recorder&, std::string_view event)> hook;
    bool recordUpdates = false;
    bool handlesPointer = false;

    void Note(std::string_view event) {
        log_->push_back(object().name() + ":" + std::string(event));
    }

    void Created() override { Event("Created"); }
    void Shown() override { Event("Shown"); }
    void FirstRun() override { Event("FirstRun"); }
    void Update() override {
        if (recordUpdates) Note("Update");
        if (hook) hook(*this, "Update");
    }
    void Hidden() override { Event("Hidden"); }
    void Destroyed() override { Event("Destroyed"); }

    bool HandlesPointer() const override { return handlesPointer; }
    void PointerDown() override { Event("PointerDown"); }
    void PointerEnter() override { Event("PointerEnter"); }
    void PointerExit() override { Event("PointerExit"); }
    void PointerUp() override { Event("PointerUp"); }

    void TriggerEnter(Object& other) override { Event("TriggerEnter:" + other.name()); }
    void TriggerExit(Object& other) override { Event("TriggerExit:" + other.name()); }
    void AnimationEvent(std::string_view name) override {
        Event("AnimationEvent:" + std::string(name));
    }

  private:
    void Event(const std::string& event) {
        Note(event);
        if (hook) hook(*this, event);
    }
    EventLog* log_;
};

// Draws nowhere: a world needs a canvas to find that a frame changed nothing.
class BlankCanvas final : public Canvas {
  public:
    Vec2 size() const override { return {1080, 1920}; }
    void Clear(Color, Color) override {}
    void DrawSprite(std::string_view, Rect, Color, float) override {}
    void DrawText(std::u16string_view, const FontStyle&, Color, Rect, TextAlign, float) override {}
    void DrawLine(Vec2, Vec2, float, Color) override {}
};

// Writes each call as a line, into its own list and, when given, into a shared log as
// "canvas:<call>".
class RecordingCanvas final : public Canvas {
  public:
    explicit RecordingCanvas(EventLog* log = nullptr) : log_(log) {}
    EventLog calls;

    Vec2 size() const override { return {1080, 1920}; }
    void Clear(Color, Color) override { Add("clear"); }
    void DrawSprite(std::string_view sprite, Rect rect, Color tint, float) override {
        Add("sprite " + std::string(sprite) + " " + Describe(rect) +
            " a=" + std::to_string(tint.a));
    }
    void DrawText(std::u16string_view text, const FontStyle&, Color, Rect rect, TextAlign,
                  float) override {
        Add("text " + std::string(text.begin(), text.end()) + " " + Describe(rect));
    }
    void DrawLine(Vec2, Vec2, float, Color) override { Add("line"); }

  private:
    static std::string Describe(Rect r) {
        return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) +
               " " + std::to_string(static_cast<int>(r.w)) + "x" +
               std::to_string(static_cast<int>(r.h));
    }
    void Add(const std::string& call) {
        calls.push_back(call);
        if (log_) log_->push_back("canvas:" + call);
    }
    EventLog* log_;
};

class EngineTest : public ::testing::Test {
  protected:
    // A shown object with a recorder, under `parent` (null: a root).
    Recorder& Make(const std::string& name, Object* parent = nullptr) {
        return world.CreateObject(name, parent).AddComponent<Recorder>(log);
    }
    // A hidden object with a recorder: nothing runs until it is shown.
    Recorder& MakeHidden(const std::string& name, Object* parent = nullptr) {
        Object& o = world.CreateObject(name, parent);
        o.SetActive(false);
        return o.AddComponent<Recorder>(log);
    }
    // The log entries that end with ":<event>".
    EventLog Only(std::string_view event) const {
        EventLog out;
        for (const auto& line : log) {
            auto colon = line.find(':');
            if (colon != std::string::npos && line.substr(colon + 1) == event) out.push_back(line);
        }
        return out;
    }
    void Frame(const std::vector<InputEvent>& events = {}) { world.Step(1.f / 60.f, events); }

    EventLog log;
    World world;
};

}  // namespace engine::testing
