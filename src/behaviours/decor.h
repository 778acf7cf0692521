#pragma once
// The small scene behaviours placed on the objects they move or sound, per scene. Positions are
// canvas positions whatever the parent's origin; nothing here blocks a touch meant for a button,
// except the cloud that is rubbed.
#include <vector>

#include "engine/behaviour.h"
#include "engine/render.h"

namespace engine {
class World;
}  // namespace engine

namespace behaviours {

struct MenuDecor {
    engine::Object* car = nullptr;      // drives across the bottom lane, again every 16 s
    engine::Object* coconut = nullptr;  // falls from its palm when the phone is shaken
    engine::Object* cloud = nullptr;    // rubbing it reveals `moon`
    engine::Object* moon = nullptr;
};

// The menu: a car on a lane above the banner, a palm with a coconut, a cloud hiding a moon.
MenuDecor BuildMenuDecor(engine::World& world, engine::Object& parent);

struct StagesDecor {
    engine::Object* walker = nullptr;  // walked by the horizontal axis
    engine::Object* basket = nullptr;  // held over the walker's head; catches the stars
    std::vector<engine::Object*> stars;
};

// The "Stages" scene: a walker on the bottom lane whose basket catches falling stars ("najma").
StagesDecor BuildStagesDecor(engine::World& world, engine::Object& parent);

}  // namespace behaviours
