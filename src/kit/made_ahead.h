#pragma once
// A level's content made before its set-up needs it. A generated level takes milliseconds to
// make, too long for the frame that shows it, so it is made on a thread of its own; an authored
// one is only copied, which costs less than starting a thread.
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <utility>

namespace kit {

template <class Level>
class MadeAhead {
  public:
    using Maker = std::function<std::optional<Level>(int index)>;
    // `make` must be safe to call from another thread when `slow` says it is slow.
    MadeAhead(Maker make, std::function<bool(int index)> slow)
        : make_(std::move(make)), slow_(std::move(slow)) {}
    ~MadeAhead() {
        if (pending_.valid()) pending_.wait();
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
        if (kThreads && slow_ && slow_(index))
            pending_ = std::async(std::launch::async, make_, index);
        else
            made_ = make_(index);
    }

    Maker make_;
    std::function<bool(int)> slow_;
    int index_ = -1;
    std::future<std::optional<Level>> pending_;
    // Made: the level, or nullopt when there is no such level.
    std::optional<std::optional<Level>> made_;
};

}  // namespace kit
