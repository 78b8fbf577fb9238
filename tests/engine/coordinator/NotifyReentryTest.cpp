// Observers that subscribe, unsubscribe or die while they are being told.
#include "CoordinatorTestSupport.h"

#include <memory>

namespace {

// Records into one shared log under its name, and runs an action on its first call.
struct Actor : ifPDFRasterizationObserver {
    Actor(QString n, QStringList &l) : name(std::move(n)), log(l) {}
    QString name;
    QStringList &log;
    std::function<void()> onFirstCall;
    void tell(const char *what)
    {
        log << name + " " + what;
        if (auto action = std::exchange(onFirstCall, nullptr))
            action();
    }
    void newPage() override { tell("newPage"); }            // last to first
    void paramsChanged() override { tell("paramsChanged"); }  // first to last
    void picReady(const clsRasterizationResult &) override { tell("picReady"); }
};

class NotifyReentryTest : public CoordinatorTest {
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        coordinator->unSubscribe(&observer);
        for (const char *n : {"a", "b", "c"}) {
            actors.push_back(std::make_unique<Actor>(n, log));
            coordinator->subscribe(actors.back().get());
        }
    }
    Actor &actor(int i) { return *actors[size_t(i)]; }

    QStringList log;
    std::vector<std::unique_ptr<Actor>> actors;
};

TEST_F(NotifyReentryTest, LeavingDuringANotificationSkipsNobodyAndIsNotCalledAfter)
{
    struct Case {
        int actorActing;     // whose first call acts
        int actorLeaving;    // who unsubscribes then
        bool lastToFirst;
        QStringList expected;
    };
    const Case cases[] = {
        // First to last: a leaves itself; b removes c, which has not been told yet.
        {0, 0, false, {"a paramsChanged", "b paramsChanged", "c paramsChanged"}},
        {1, 2, false, {"a paramsChanged", "b paramsChanged"}},
        // Last to first: c removes a (not told yet), b leaves itself.
        {2, 0, true, {"c newPage", "b newPage"}},
        {1, 1, true, {"c newPage", "b newPage", "a newPage"}},
    };
    for (const Case &c : cases) {
        log.clear();
        actor(c.actorActing).onFirstCall = [&] { coordinator->unSubscribe(&actor(c.actorLeaving)); };
        c.lastToFirst ? coordinator->notifyListenersNewPage() : coordinator->notifyListenersParamsChanged();
        EXPECT_EQ(log, c.expected) << c.actorActing << " removes " << c.actorLeaving;
        for (auto &a : actors) {
            a->onFirstCall = nullptr;
            coordinator->subscribe(a.get());
        }
        // Put the list back in its order a, b, c.
        for (auto &a : actors)
            coordinator->unSubscribe(a.get());
        for (auto &a : actors)
            coordinator->subscribe(a.get());
    }
}

TEST_F(NotifyReentryTest, SubscribingDuringANotificationIsNeverToldTwice)
{
    // b leaves and subscribes again while it is told: once is enough.
    actor(1).onFirstCall = [&] {
        coordinator->unSubscribe(&actor(1));
        coordinator->subscribe(&actor(1));
    };
    coordinator->notifyListenersParamsChanged();
    EXPECT_EQ(log, (QStringList{"a paramsChanged", "b paramsChanged", "c paramsChanged"}));

    // A newcomer is not told of the notification that was under way.
    log.clear();
    auto newcomer = std::make_unique<Actor>("new", log);
    actor(0).onFirstCall = [&] { coordinator->subscribe(newcomer.get()); };
    coordinator->notifyListenersNewPage();
    EXPECT_EQ(log, (QStringList{"b newPage", "c newPage", "a newPage"}));
    coordinator->notifyListenersNewPage();
    EXPECT_EQ(log.count("new newPage"), 1);
}

TEST_F(NotifyReentryTest, AnObserverDestroyedWithoutUnsubscribingIsNeverCalled)
{
    EXPECT_EQ(coordinator->subscriberCount(), 3);
    // a destroys b while being told; then b is simply gone.
    actor(0).onFirstCall = [&] { actors[1].reset(); };
    coordinator->notifyListenersParamsChanged();
    EXPECT_EQ(log, (QStringList{"a paramsChanged", "c paramsChanged"}));
    EXPECT_EQ(coordinator->subscriberCount(), 2);

    // An observer that outlives its coordinator is left alone by it.
    auto late = std::make_unique<Actor>("late", log);
    {
        clsRasterizationManager other;
        other.subscribe(late.get());
        other.subscribe(&actor(2));
    }
    late.reset();  // no call into the coordinator that is gone
    log.clear();
    coordinator->notifyListenersNewPage();
    EXPECT_EQ(log, (QStringList{"c newPage", "a newPage"}));
}

}  // namespace
