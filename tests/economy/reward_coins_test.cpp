// The reward-coins payment: flying coins, the coin counter, the catcher and the benefit object.
#include <limits>

#include "economy_fixture.h"

namespace economy_test {
namespace {

using economy::detedter;
using economy::pointsManager;
using economy::PointsToAddTranslater;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

// Sits on the counter after its detedter: sees the scale each catch leaves.
class ScaleProbe final : public engine::Cloneable<ScaleProbe, engine::Behaviour> {
  public:
    // Filters by coin tag, so other objects overlapping the counter add nothing. It copies the
    // scale as it stands when this call runs, which shows the catch's effect only if the probe is
    // added after the counter's own component.
    void TriggerEnter(Object& other) override {
        if (other.tag() == economy::kCoinTag) scales.push_back(object().localScale);
    }
    std::vector<Vec3> scales;
};

// A reward panel with hand-placed coins flying up to a counter, on a root at the canvas centre.
class CoinsTest : public ::testing::Test {
  protected:
    // The tests switch static state such as shell::Controller::sound, so it is reset on both
    // sides: no test inherits a value and none leaves one behind.
    void SetUp() override { ResetAllStatics(); }
    void TearDown() override { ResetAllStatics(); }

    // The order matters. The counter is built with the aide, and AddCoin needs the panel, the
    // points component and the counter, which is the default target. Coins start 100 apart on one
    // row: with five, x runs -200, -100, 0, 100, 200, all at y = 400.
    void Build(int coinCount) {
        engine::World::BuildScope scope(world);
        root = &world.CreateObject("Root");
        root->localPosition = {540, 960, 0};
        aide = &economy::BuildAideDisplayer(world, *root, nullptr, nullptr, nullptr, 0);
        counter = &economy::BuildCoinCounter(world, *root, *aide, {0, -600}, 90);
        panel = &world.CreateObject("RewardPanel", root);
        points = &panel->AddComponent<pointsManager>();
        points->aideDisplayer = aide;
        for (int i = 0; i < coinCount; ++i) AddCoin({-200.f + 100.f * i, 400});
    }
    // Call after Build. The list's current size numbers the names, so coins added by hand continue
    // the sequence. The start marker hangs on the root while the coin hangs on the panel, so
    // hiding the panel hides the coin but leaves its marker active.
    Object& AddCoin(Vec2 start, Object* target = nullptr) {
        engine::World::BuildScope scope(world);
        const int i = static_cast<int>(points->PointsToAdd.size());
        Object& from = world.CreateObject("Start" + std::to_string(i), root);
        from.localPosition = {start.x, start.y, 0};
        Object& coin = world.CreateObject("Coin" + std::to_string(i), panel);
        coin.size = {64, 64};
        coin.SetTag(economy::kCoinTag);
        coin.AddComponent<engine::TriggerBox>();
        auto& flight = coin.AddComponent<PointsToAddTranslater>();
        flight.target = target ? target : &counter->object();
        flight.oldpos = &from;
        flight.speed = 1200;
        // Coins wait hidden until a payment launches them; the tests read activeSelf to tell a
        // launched coin from a waiting one.
        coin.SetActive(false);
        points->PointsToAdd.push_back(&coin);
        return coin;
    }
    Object& Coin(int i) { return *points->PointsToAdd.at(i).get(); }
    PointsToAddTranslater& Flight(int i) { return *Coin(i).GetComponent<PointsToAddTranslater>(); }
    // Counts the recorded plays of one clip name, each match adding 1. The world belongs to the
    // test, so the count covers everything since the fixture was made.
    int Played(const std::string& name) {
        int n = 0;
        for (auto& p : world.recordingAudio().played) n += p == name;
        return n;
    }
    // Steps frames until the panel hides; the time of that frame.
    double StepUntilPanelHides() {
        // The limit of 600 frames, ten seconds at 60 a second, turns a panel that never hides into
        // a failed expectation instead of an endless loop.
        for (int i = 0; i < 600 && panel->activeSelf(); ++i) world.StepFrames(1);
        EXPECT_FALSE(panel->activeSelf());
        return world.time();
    }
    // The panel hides `kHideDelay` after the wait that follows the last launch, on the first
    // frame at or after that time.
    void ExpectHiddenAt(double hidden, double lastLaunch) {
        const double due = lastLaunch + pointsManager::kLaunchInterval + pointsManager::kHideDelay;
        // The small allowance absorbs rounding in the summed frame times. The upper bound is one
        // frame, because the hiding can only be seen on a frame boundary.
        EXPECT_GE(hidden, due - 1e-6);
        EXPECT_LT(hidden, due + 1.0 / 60);
    }

    engine::World world;
    Object* root = nullptr;
    Object* panel = nullptr;
    economy::AideDisplayer* aide = nullptr;
    detedter* counter = nullptr;
    pointsManager* points = nullptr;
};

TEST_F(CoinsTest, FiveFlyingCoinsAddExactlyFiveAndThePanelHidesTwoSecondsAfterTheLast) {
    Build(5);
    auto& probe = counter->object().AddComponent<ScaleProbe>();
    world.StepFrames(1);
    shell::Controller::sound = false;  // the counter's coin sound ignores the switch
    points->AddPointsNow();
    EXPECT_TRUE(Coin(0).activeSelf());  // the first launch runs inside the call
    EXPECT_TRUE(Flight(0).go);
    EXPECT_FALSE(Coin(1).activeSelf());
    // A negative time means the last coin has not launched yet. The loop looks after every frame
    // and gives up after 60, so the time kept is that of the first frame in which coin 4 is seen
    // flying.
    double lastLaunch = -1;
    for (int frame = 0; frame < 60 && lastLaunch < 0; ++frame) {
        world.StepFrames(1);
        if (Flight(4).go) lastLaunch = world.time();
    }
    ASSERT_GE(lastLaunch, 0);
    ExpectHiddenAt(StepUntilPanelHides(), lastLaunch);
    EXPECT_EQ(aide->Coins, 5);
    EXPECT_EQ(Played("coin"), 5);
    ASSERT_EQ(probe.scales.size(), 5u);
    // Each catch must leave exactly the pulse scale. If a catch during an earlier pulse multiplied
    // the scale again, the later entries would be larger.
    for (const Vec3& scale : probe.scales)
        EXPECT_EQ(scale,
                  (Vec3{detedter::kPulseScale, detedter::kPulseScale, detedter::kPulseScale}));
    EXPECT_EQ(counter->object().localScale, (Vec3{1, 1, 1}));
    // Reads each coin's own flag, which the hidden panel does not change, so this shows that the
    // coins themselves were switched off.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Coin(i).activeSelf()) << i;
}

TEST_F(CoinsTest, TwoCoinsArrivingTogetherAreBothCountedAndOnlyTheLaterStops) {
    Build(2);
    world.StepFrames(1);
    // Placing both coins on the counter and setting their flags by hand bypasses the payment,
    // whose launches are spaced out, so both are caught in the same frame.
    for (int i = 0; i < 2; ++i) {
        Coin(i).SetPosition(counter->object().position());
        Coin(i).SetActive(true);
        Flight(i).go = true;
    }
    world.StepFrames(1);
    EXPECT_EQ(aide->Coins, 2);
    Object* later = counter->xx.get();
    // Either coin may be the later one, since the test does not depend on the order of two catches
    // in one frame; the other coin is worked out from this one.
    ASSERT_TRUE(later == &Coin(0) || later == &Coin(1));
    world.StepSeconds(0.05f);
    EXPECT_FALSE(later->GetComponent<PointsToAddTranslater>()->go);
    Object* earlier = later == &Coin(0) ? &Coin(1) : &Coin(0);
    // A caught coin can be hidden with its flag still set, so the flag alone does not mean that a
    // coin is visibly flying.
    EXPECT_TRUE(earlier->GetComponent<PointsToAddTranslater>()->go);
    EXPECT_FALSE(earlier->activeSelf());
}

// The parameter is the state of the sound switch while the coins fly.
class CatcherTest : public CoinsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CatcherTest, ACoinCaughtOnTheWayIsPutBackUncountedAndSilencedByTheSwitch) {
    const bool sound = GetParam();
    Build(0);
    Object* catcherObject = nullptr;
    Object* pointA = nullptr;
    {
        engine::World::BuildScope scope(world);
        catcherObject = &world.CreateObject("Catcher", root);
        // The line from (-300, 400) to the counter at (0, -600) has covered 400 of its 1000 units
        // of height at y = 0, so x is -300 + 0.4 * 300 = -180. Moving the start or the counter
        // means working this out again.
        catcherObject->localPosition = {-180, 0, 0};  // on the first coin's way
        catcherObject->size = {120, 120};
        catcherObject->AddComponent<engine::TriggerBox>();
        catcherObject->AddComponent<engine::SoundPlayer>();
        auto& catcher = catcherObject->AddComponent<economy::PointsAddedTrigger>();
        catcher.clip = {"catch"};
        catcher.Attention = {"attention"};
        pointA = &world.CreateObject("PointA", root);
        // Away from both start points, the catcher and the counter, so a coin found exactly here
        // can only have been put here.
        pointA->localPosition = {400, 500, 0};
        catcher.PointA = pointA;
    }
    AddCoin({-300, 400});  // through the catcher
    // By symmetry this coin crosses y = 0 at x = 180, while the catcher is 120 wide around x =
    // -180.
    AddCoin({300, 400});   // to the counter, clear of the catcher
    world.StepFrames(1);
    shell::Controller::sound = sound;
    points->AddPointsNow();
    world.StepSeconds(1.5f);
    EXPECT_EQ(aide->Coins, 1);
    EXPECT_FALSE(Coin(0).activeSelf());
    EXPECT_FALSE(Flight(0).go);
    EXPECT_EQ(Coin(0).position(), pointA->position());
    EXPECT_EQ(Played("catch"), sound ? 1 : 0);
    EXPECT_EQ(Played("coin"), 1);  // the counter plays whatever the switch
    // Called directly, because the flight only exercises the catch clip; the second clip must obey
    // the same switch.
    catcherObject->GetComponent<economy::PointsAddedTrigger>()->sound();
    EXPECT_EQ(Played("attention"), sound ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(SoundSwitch, CatcherTest, ::testing::Bool());

TEST_F(CoinsTest, TheCatcherSwitchesItsAnimationOffAndIgnoresOtherTags) {
    Build(0);
    Object* catcherObject = nullptr;
    {
        engine::World::BuildScope scope(world);
        catcherObject = &world.CreateObject("Catcher", root);
        // Neither the catcher nor the other object is given a position, so they share the default
        // place under the root and overlap from the start.
        catcherObject->size = {200, 200};
        catcherObject->AddComponent<engine::TriggerBox>();
        catcherObject->AddComponent<engine::Animator>();
        catcherObject->AddComponent<economy::PointsAddedTrigger>();
    }
    Object& other = world.CreateObject("NotACoin", root);
    other.size = {50, 50};
    other.SetTag("obj");
    other.AddComponent<engine::TriggerBox>();
    world.StepFrames(2);
    EXPECT_FALSE(catcherObject->GetComponent<engine::Animator>()->enabled());
    EXPECT_TRUE(other.activeSelf());
    // The same object is then laid on the counter, which must also leave a foreign tag visible and
    // uncounted.
    other.SetPosition(counter->object().position());
    world.StepFrames(2);
    EXPECT_TRUE(other.activeSelf());
    EXPECT_EQ(aide->Coins, 0);
}

// Payments close together share the same flying coins: each pays in full, whether its coins fly
// or the panel is closed before they land.
struct TogetherCase {
    const char* name;
    int payments;
    // With 0 no frame runs between payments. Otherwise this time also passes after the last
    // payment.
    float secondsApart;
    // Counted from the end of the payment loop, including the wait after its last payment.
    float hideAfter;  // < 0: the panel hides by itself
    int flights;      // coins that reach the counter; < 0: not checked
};

class PaymentsTogetherTest : public CoinsTest,
                             public ::testing::WithParamInterface<TogetherCase> {};

TEST_P(PaymentsTogetherTest, EachPaysInFull) {
    const TogetherCase& c = GetParam();
    Build(3);
    world.StepFrames(1);
    for (int i = 0; i < c.payments; ++i) {
        points->AddPointsNow();
        if (c.secondsApart > 0) world.StepSeconds(c.secondsApart);
    }
    // The first payment is still running here and the rest wait their turn: three payments leave
    // two queued. The spacing in the cases must stay short enough for that.
    EXPECT_EQ(points->paymentsQueued(), c.payments - 1);
    if (c.hideAfter >= 0) {
        world.StepSeconds(c.hideAfter);
        panel->SetActive(false);
        world.StepFrames(1);
    } else {
        StepUntilPanelHides();
    }
    // Three coins per payment, so three payments give 9, however many coins reached the counter.
    EXPECT_EQ(aide->Coins, 3 * c.payments);
    if (c.flights >= 0) {
        EXPECT_EQ(Played("coin"), c.flights);
    }
    EXPECT_EQ(points->paymentsRunning(), 0);
    EXPECT_EQ(points->paymentsQueued(), 0);
    // Checks visibility through the parents, because closing the panel hides a coin whatever its
    // own flag says.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Coin(i).activeInHierarchy()) << i;
    world.StepSeconds(3);  // nothing more arrives later
    EXPECT_EQ(aide->Coins, 3 * c.payments);
}

// Coins that land play one sound each, so two payments of three coins give 6. The cases closed
// early leave that count unchecked and rely on the balance alone. The names become part of the
// test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Payments, PaymentsTogetherTest,
    ::testing::Values(TogetherCase{"TwoInOneFrame", 2, 0, -1, 6},
                      TogetherCase{"TheSecondMidLaunch", 2, 0.03f, -1, 6},
                      TogetherCase{"Three", 3, 0.02f, -1, 9},
                      TogetherCase{"HiddenDuringTheFirstFlight", 2, 0, 0.1f, -1},
                      TogetherCase{"HiddenDuringTheSecondFlight", 2, 0, 1.2f, -1}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CoinsTest, ACoinWithNoTargetOrANegativeSpeedStays) {
    Build(2);
    Flight(0).target.reset();
    Flight(1).speed = -50;
    world.StepFrames(1);
    engine::RecordingLog log;
    points->AddPointsNow();
    // Read after the payment call, inside which the first coin is already launched, so any
    // movement seen later comes from the flight.
    const Vec3 start0 = Coin(0).position(), start1 = Coin(1).position();
    world.StepSeconds(0.5f);
    EXPECT_EQ(Coin(0).position(), start0);
    EXPECT_EQ(Coin(1).position(), start1);
    EXPECT_EQ(aide->Coins, 0);
    EXPECT_TRUE(log.Contains("negative speed"));
}

TEST_F(CoinsTest, APaymentToAClosedPanelOpensItAndACoinlessPanelStillPays) {
    Build(3);
    panel->SetActive(false);
    world.StepFrames(1);
    points->AddPointsNow();
    EXPECT_TRUE(panel->activeSelf());
    world.StepSeconds(1.5f);
    EXPECT_EQ(aide->Coins, 3);

    // Its parent hidden, the panel cannot show: the coins go straight to the balance.
    Object& holder = world.CreateObject("Holder", root);
    panel->SetParent(&holder);
    // A hidden parent keeps the panel hidden even when its own flag is set, so the payment cannot
    // open it.
    holder.SetActive(false);
    engine::RecordingLog log;
    points->AddPointsNow();
    // No frame is stepped after the call, so the coins must have been added inside it.
    EXPECT_EQ(aide->Coins, 6);
    EXPECT_TRUE(log.Contains("without their flight"));
}

TEST_F(CoinsTest, AnEmptyPaymentWaitsTwoSecondsAndHides) {
    Build(0);
    world.StepFrames(1);
    points->AddPointsNow();
    // The two checks bracket the delay, 0.05 s before it and 0.05 s after it.
    world.StepSeconds(pointsManager::kHideDelay - 0.05f);
    EXPECT_TRUE(panel->activeSelf());
    world.StepSeconds(0.1f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(aide->Coins, 0);
}

TEST_F(CoinsTest, TheCounterShowsTheBalanceEveryFrame) {
    Build(0);
    aide->Coins = 1234;
    world.StepFrames(1);
    // The label uses Arabic-Indic digits, U+0661 to U+0664 for 1234; a negative balance puts an
    // ordinary minus sign first.
    EXPECT_EQ(counter->object().GetComponent<engine::Label>()->text, u"\u0661\u0662\u0663\u0664");
    aide->Coins = -5;
    world.StepFrames(1);
    EXPECT_EQ(counter->object().GetComponent<engine::Label>()->text, u"-\u0665");
}

TEST_F(CoinsTest, TheBalanceStopsAtItsLargestInsteadOfOverflowing) {
    Build(1);
    // One more coin would overflow a signed int, which is undefined behaviour in C++, so the limit
    // has to be checked before adding.
    aide->Coins = std::numeric_limits<int>::max();
    world.StepFrames(1);
    engine::RecordingLog log;
    points->AddPointsNow();
    world.StepSeconds(1);
    EXPECT_EQ(aide->Coins, std::numeric_limits<int>::max());
    EXPECT_TRUE(log.Contains("largest"));
}

TEST(BenefitTest, ItsSoundFollowsTheSwitchAndItMovesOnlyWithATarget) {
    // This test has no fixture, so it resets the statics itself.
    ResetAllStatics();
    engine::World world;
    Object& o = world.CreateObject("Benefit");
    o.localPosition = {100, 100, 0};
    auto& player = o.AddComponent<engine::SoundPlayer>();
    auto& benefit = o.AddComponent<economy::BenificesScipte>();
    benefit.speed = 500;
    benefit.go = true;
    world.StepFrames(2);
    EXPECT_TRUE(player.enabled());
    EXPECT_FLOAT_EQ(benefit.step(), 500 * engine::World::kFixedStep);
    EXPECT_EQ(o.position(), (Vec3{100, 100, 0}));  // nothing sets the shared target

    shell::Controller::sound = false;
    world.StepFrames(3);
    EXPECT_FALSE(player.enabled());

    Object& target = world.CreateObject("Target");
    target.localPosition = {100, 200, 0};
    // The target is static, shared by all benefit objects, yet here it names an object of a world
    // local to this test.
    economy::BenificesScipte::target = &target;
    world.StepSeconds(0.1f);
    EXPECT_NEAR(o.position().y, 150, 10.1f);  // 500 a second for about 0.1 s
    world.StepSeconds(0.5f);
    // The 100 units take 0.2 s at this speed and about 0.6 s have passed, so exact equality shows
    // that the object stops on the target without overshooting.
    EXPECT_EQ(o.position(), target.position());
    engine::ResetSharedState();
}

}  // namespace
}  // namespace economy_test
