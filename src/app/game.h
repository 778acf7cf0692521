#pragma once
// The running game: content, backend, store and world put together, advanced one frame per call.
// The desktop loop in main.cpp, the tests and a browser's main-loop callback all drive it through
// StepFrame; nothing in here blocks or loops on its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_pacer.h"
#include "app/options.h"
#include "engine/input.h"
#include "engine/store.h"

namespace engine {
class KeyValueStore;
class World;
namespace sdl {
class Backend;
}
}  // namespace engine
namespace content {
struct GameContent;
}
namespace scenes {
class AutoPlayer;
}  // namespace scenes
namespace ads {
class SimulatedAdClient;
}

namespace app {

class Game {
  public:
    // Takes the progress store as opened and returns the one the game uses (the browser's build
    // wraps it to copy every write to lasting storage).
    using StoreWrapper = std::function<std::unique_ptr<engine::KeyValueStore>(
        std::unique_ptr<engine::KeyValueStore>)>;

    // Loads the content and opens the backend, store and first scene. Null with `exitCode` set
    // (1: cannot run, 2: bad settings) and the reason printed when it cannot start. `clock` is
    // what WaitForNextFrame reads and waits on; SDL's when null (a browser's loop cannot block,
    // so it passes one that only records the wait asked for).
    static std::unique_ptr<Game> Start(const Options& options, int* exitCode,
                                       StoreWrapper wrapStore = {},
                                       std::unique_ptr<FrameClock> clock = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // One frame: input, the world's step with its drawing, present. False once the game should
    // stop (window closed, frame count reached, built-in player finished); call Finish then.
    bool StepFrame();
    // Writes the screenshot if one was asked for and returns the exit status.
    int Finish();
    // For the desktop loop: waits until the next frame is due, waking early for input. Paced by
    // vsync when the last frame was presented through it, otherwise by the display's refresh;
    // on a still screen, asleep until the world's next due time. Returns at once when headless.
    void WaitForNextFrame();

    engine::World& world() { return *world_; }
    engine::sdl::Backend& backend() { return *backend_; }
    long framesStepped() const { return frame_; }
    // True when the last StepFrame drew and presented a picture.
    bool drewLastFrame() const { return drewLastFrame_; }
    // Milliseconds the built-in player has spent choosing its moves, over all frames: work no
    // player's frame has, which a benchmark of the game's frames leaves out.
    double autoplayerMs() const { return autoplayerMs_; }

  private:
    class FrameCanvas;
    Game() = default;
    bool Open(const Options& options, int* exitCode, const StoreWrapper& wrapStore,
              std::unique_ptr<FrameClock> clock);

    Options options_;
    std::unique_ptr<content::GameContent> content_;
    std::unique_ptr<engine::sdl::Backend> backend_;
    std::unique_ptr<engine::FolderLock> folderLock_;  // before the store: released after it
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<FrameCanvas> canvas_;
    std::unique_ptr<scenes::AutoPlayer> autoplayer_;
    std::vector<engine::InputEvent> events_;
    long frame_ = 0;
    int status_ = 0;
    bool stopped_ = false;
    bool drewLastFrame_ = false;
    double autoplayerMs_ = 0;
    std::unique_ptr<FrameClock> clock_;
    std::unique_ptr<FramePacer> pacer_;
};

}  // namespace app
