#pragma once
// A level's content made before its set-up needs it. A generated level takes milliseconds to
// make, too long for the frame that shows it, so it is made on a thread of its own; an authored
// one is only copied, which costs less than starting a thread.
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "engine/log.h"

namespace kit {

template <class Level>
class MadeAhead {
  public:
    using Maker = std::function<std::optional<Level>(int index)>;
    using Future = std::future<std::optional<Level>>;
    // Starts `make(index)` on a thread of its own; may throw std::system_error when no thread
    // can be had.
    using Launcher = std::function<Future(const Maker& make, int index)>;
    // `make` must be safe to call from another thread when `slow` says it is slow.
    MadeAhead(Maker make, std::function<bool(int index)> slow, Launcher launch = Launch)
        : make_(std::move(make)), slow_(std::move(slow)), launch_(std::move(launch)) {}
    ~MadeAhead() {
        if (pending_.valid()) pending_.wait();
    }
    // The launcher the game uses: std::async on a thread of its own.
    static Future Launch(const Maker& make, int index) {
        return std::async(std::launch::async, make, index);
    }
    MadeAhead(const MadeAhead&) = delete;
    MadeAhead& operator=(const MadeAhead&) = delete;

    // Starts making level `index` unless it is already being made or made; true once it is.
    bool Ready(int index) {
        if (index != index_ || (!pending_.valid() && !made_)) Start(index);
        if (pending_.valid() &&
            pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            made_ = pending_.get();
        return made_.has_value();
    }

    // Level `index`: the one made ahead when it is that one (waiting for it if it is still being
    // made), otherwise made here and now.
    std::optional<Level> Take(int index) {
        if (index != index_ || (!pending_.valid() && !made_)) return make_(index);
        if (pending_.valid()) made_ = pending_.get();
        std::optional<Level> level = std::move(*made_);
        made_.reset();
        index_ = -1;
        return level;
    }

  private:
    void Start(int index) {
        if (pending_.valid()) pending_.wait();  // one no longer wanted
        pending_ = {};
        made_.reset();
        index_ = index;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        constexpr bool kThreads = false;
#else
        constexpr bool kThreads = true;
#endif
        if (kThreads && slow_ && slow_(index)) {
            try {
                pending_ = launch_(make_, index);
                return;
            } catch (const std::system_error& error) {
                // Out of threads: the level is still needed, so it is made here, a slow frame.
                engine::Log(std::string("levels: no thread to make level ") +
                            std::to_string(index) + " ahead (" + error.what() + "); making it now");
            }
        }
        made_ = make_(index);
    }

    Maker make_;
    std::function<bool(int)> slow_;
    Launcher launch_;
    int index_ = -1;
    Future pending_;
    // Made: the level, or nullopt when there is no such level.
    std::optional<std::optional<Level>> made_;
};

}  // namespace kit
