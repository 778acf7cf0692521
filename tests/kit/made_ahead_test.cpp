/*
 * Checks how kit::MadeAhead prepares a level before it is needed: Ready asks for one and says
 * whether it can be had now, and Take hands it over, waiting or making it if it must. The levels
 * come from a Maker whose slow ones block until Finish is called, so a test decides when
 * background work ends and needs no sleeps. Maker also records each call and its thread, which
 * tells a kept level from one made again. A test that starts a slow level has to call Finish, or
 * Take would wait for ever.
 */
#include "kit/made_ahead.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace {

// A maker of levels numbered by their index, of which the odd ones are slow. A slow one waits,
// on whatever thread makes it, until the test lets it finish. Index 99 has no level.
class Maker {
  public:
    // The functions handed over keep a pointer to this Maker, so it must outlive the MadeAhead.
    // The tests declare the maker first, which destroys it last.
    kit::MadeAhead<int> Ahead(kit::MadeAhead<int>::Launcher launch = kit::MadeAhead<int>::Launch) {
        return kit::MadeAhead<int>([this](int index) { return Make(index); },
                                   [](int index) { return index % 2 == 1; }, std::move(launch));
    }
    void Finish() {
        std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }
    struct Call {
        int index;
        bool onTheCallersThread;
    };
    // A copy is returned under the lock, because another thread may be adding a call.
    std::vector<Call> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    std::optional<int> Make(int index) {
        std::unique_lock lock(mutex_);
        // The call is noted before the wait, so a level still being made is already counted.
        calls_.push_back({index, std::this_thread::get_id() == caller_});
        // Waiting gives up the mutex, so Finish and calls can still get in. Once finished_ is set
        // it stays set, and later slow levels pass straight through.
        if (index % 2 == 1) changed_.wait(lock, [&] { return finished_; });
        if (index == 99) return std::nullopt;
        return index * 10;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false;
    std::vector<Call> calls_;
    // The thread that creates the Maker counts as the caller, which is the test's own thread.
    const std::thread::id caller_ = std::this_thread::get_id();
};

TEST(MadeAhead, AQuickLevelIsMadeAtOnceOnTheCallersThreadAndTakenWithoutMakingItAgain) {
    Maker maker;
    auto ahead = maker.Ahead();
    EXPECT_TRUE(ahead.Ready(4));
    EXPECT_TRUE(ahead.Ready(4));
    EXPECT_EQ(ahead.Take(4), 40);
    ASSERT_EQ(maker.calls().size(), 1u);
    EXPECT_TRUE(maker.calls()[0].onTheCallersThread);
    // Taken once: a second take makes it again.
    EXPECT_EQ(ahead.Take(4), 40);
    EXPECT_EQ(maker.calls().size(), 2u);
}

// Both answers are surely false, as level 3 cannot be finished before Finish is called.
TEST(MadeAhead, ASlowLevelIsMadeOnAnotherThreadAndIsReadyOnlyOnceMade) {
    Maker maker;
    auto ahead = maker.Ahead();
    EXPECT_FALSE(ahead.Ready(3));
    EXPECT_FALSE(ahead.Ready(3)) << "asked again while it is being made";
    maker.Finish();
    EXPECT_EQ(ahead.Take(3), 30);
    ASSERT_EQ(maker.calls().size(), 1u);
    EXPECT_FALSE(maker.calls()[0].onTheCallersThread);
}

TEST(MadeAhead, TakingALevelThatIsStillBeingMadeWaitsForIt) {
    Maker maker;
    auto ahead = maker.Ahead();
    EXPECT_FALSE(ahead.Ready(5));
    // Finish may run before or after Take starts waiting; the result is the same either way.
    std::thread finisher([&] { maker.Finish(); });
    EXPECT_EQ(ahead.Take(5), 50);
    finisher.join();
    EXPECT_EQ(maker.calls().size(), 1u);
}

// Level 6 is made on the spot without touching the level 2 kept ahead, so two calls are enough for
// three requests.
TEST(MadeAhead, AnotherLevelThanTheOneMadeAheadIsMadeHere) {
    Maker maker;
    auto ahead = maker.Ahead();
    EXPECT_TRUE(ahead.Ready(2));
    EXPECT_EQ(ahead.Take(6), 60);
    EXPECT_EQ(ahead.Take(2), 20) << "the one made ahead is still there";
    const auto calls = maker.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].index, 2);
    EXPECT_EQ(calls[1].index, 6);
}

// One level is kept at a time, so the calls are 2, 8 and then 2 again.
TEST(MadeAhead, AskingForAnotherLevelGivesUpTheFirst) {
    Maker maker;
    auto ahead = maker.Ahead();
    EXPECT_TRUE(ahead.Ready(2));
    EXPECT_TRUE(ahead.Ready(8));
    EXPECT_EQ(ahead.Take(8), 80);
    EXPECT_EQ(ahead.Take(2), 20);
    EXPECT_EQ(maker.calls().size(), 3u) << "level 2 is made again once given up";
}

// Having no level is a result too: it is kept and taken like any other, without asking the maker
// twice.
TEST(MadeAhead, ALevelThatDoesNotExistIsReadyAsNone) {
    Maker maker;
    maker.Finish();
    auto ahead = maker.Ahead();
    while (!ahead.Ready(99)) std::this_thread::yield();
    EXPECT_EQ(ahead.Take(99), std::nullopt);
    EXPECT_EQ(maker.calls().size(), 1u);
}

// The launcher throws the error the system gives when no thread can be started. Finish comes first
// because level 7 is slow and would otherwise block the test's own thread for good.
TEST(MadeAhead, WithNoThreadToBeHadASlowLevelIsMadeOnTheCallersThreadWithALogLine) {
    engine::RecordingLog log;
    Maker maker;
    maker.Finish();
    auto ahead = maker.Ahead([](const kit::MadeAhead<int>::Maker&,
                                int) -> kit::MadeAhead<int>::Future {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    EXPECT_TRUE(ahead.Ready(7));
    EXPECT_EQ(ahead.Take(7), 70);
    ASSERT_EQ(maker.calls().size(), 1u);
    EXPECT_TRUE(maker.calls()[0].onTheCallersThread);
    EXPECT_TRUE(log.Contains("no thread to make level 7 ahead"));
}

}  // namespace
