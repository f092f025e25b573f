#include "startup_scan.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <vector>

namespace pellix::shell {
namespace {

// Runs the main thread's events until `done` holds; the bound only catches a hang.
template <typename Done>
bool processEventsUntil(Done done) {
    QDeadlineTimer deadline(60'000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(StartupScan, WorkRunsAtOnceWithoutAScan) {
    StartupScan scan;
    bool ran = false;
    scan.whenScanned([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// Commands arriving during the scan wait in a queue, without holding the main thread, and
// run in arrival order once it has ended, whether it ended well or threw.
TEST(StartupScan, WorkWaitsForTheScanInOrderWithoutBlockingTheMainThread) {
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "the scan throws" : "the scan succeeds");
        std::promise<void> finish;
        std::shared_future<void> finished = finish.get_future().share();
        std::vector<std::string> order;
        StartupScan scan;
        scan.start(
            [finished, throws] {
                finished.wait();
                if (throws)
                    throw std::runtime_error("disk gone");
            },
            {});
        scan.whenScanned([&] { order.push_back("first"); });
        scan.whenScanned([&] { order.push_back("second"); });
        // The main thread is free meanwhile: its own events still run.
        bool eventRan = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { eventRan = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(processEventsUntil([&] { return eventRan; }));
        EXPECT_TRUE(order.empty());

        finish.set_value();
        ASSERT_TRUE(processEventsUntil([&] { return order.size() == 2; }));
        EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
        // Once released, later work runs at once.
        scan.whenScanned([&] { order.push_back("third"); });
        EXPECT_EQ(order.back(), "third");
    }
}

}  // namespace
}  // namespace pellix::shell
