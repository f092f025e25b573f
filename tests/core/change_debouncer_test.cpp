/*
 * Checks when a ChangeDebouncer lets file changes out and how it groups them. All tests but the
 * last drive it by hand: they add changes, move a fake clock and ask for what is due, so their
 * times are exact and nothing sleeps. The last one uses the constructor without a clock and real
 * time, to show that a steady stream of changes does not starve an early one.
 */
#include "vault/change_debouncer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace pellix {
namespace {

using namespace std::chrono_literals;

// A debouncer on a clock the test moves by hand; it keeps every delivered batch.
class DrivenDebouncer {
  public:
    // Both callbacks hold this, so the object must stay where it was built.
    DrivenDebouncer()
        : debouncer_(
              100ms, [this](const ChangeBatch& b) { batches.push_back(b); },
              [this] { return now_; }) {}

    void advance(std::chrono::milliseconds by) { now_ += by; }
    void change(const std::string& path, FileChange::Kind kind = FileChange::Kind::Modified) {
        debouncer_.add(FileChange{kind, {path}});
    }
    void error(const std::string& text) { debouncer_.add_error(text); }
    // advance() only moves the clock; due batches are collected here.
    void check() { debouncer_.deliver_due(); }

    std::vector<ChangeBatch> batches;

  private:
    // Declared before debouncer_, which reads it through the callback, so that it exists first and
    // is destroyed last.
    ChangeDebouncer::Clock::time_point now_{};
    ChangeDebouncer debouncer_;
};

std::vector<std::string> paths_of(const ChangeBatch& batch) {
    std::vector<std::string> paths;
    for (const auto& change : batch.changes)
        paths.insert(paths.end(), change.paths.begin(), change.paths.end());
    return paths;
}

// The limit is inclusive: at 99 ms the change is held, at exactly 100 ms it goes out.
TEST(ChangeDebouncer, HoldsAChangeUntilItsPathHasBeenQuietForTheWholePeriod) {
    DrivenDebouncer d;
    d.change("/v/a.md");
    d.advance(99ms);
    d.check();
    EXPECT_TRUE(d.batches.empty());
    d.advance(1ms);
    d.check();
    ASSERT_EQ(d.batches.size(), 1u);
    EXPECT_EQ(paths_of(d.batches[0]), std::vector<std::string>{"/v/a.md"});
    d.advance(1s);
    d.check();
    EXPECT_EQ(d.batches.size(), 1u) << "a delivered change is not delivered again";
}

// The changes come at 0, 60, 120, 180, 240 and 300 ms. No gap reaches 100 ms, so nothing is due
// until 400 ms, although the first change is then long past its own period.
TEST(ChangeDebouncer, ALaterChangeToTheSamePathRestartsItsQuietPeriod) {
    DrivenDebouncer d;
    d.change("/v/a.md", FileChange::Kind::Created);
    for (int i = 0; i < 5; ++i) {
        d.advance(60ms);
        d.check();
        d.change("/v/a.md");
    }
    EXPECT_TRUE(d.batches.empty());
    d.advance(100ms);
    d.check();
    ASSERT_EQ(d.batches.size(), 1u);
    ASSERT_EQ(d.batches[0].changes.size(), 1u);
    EXPECT_EQ(d.batches[0].changes[0].kind, FileChange::Kind::Modified) << "the latest change wins";
}

TEST(ChangeDebouncer, ABurstWithinOneQuietPeriodGoesOutAsOneBatchInArrivalOrder) {
    DrivenDebouncer d;
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        // The names run down from 9 to 0, so a batch sorted by path would fail the order check.
        expected.push_back("/v/task-" + std::to_string(9 - i) + ".md");
        d.change(expected.back());
        d.advance(1ms);
    }
    // The last change came at 9 ms and the clock stands at 10, so this brings it to 109 ms, when
    // that change has just become due.
    d.advance(99ms);
    d.check();
    ASSERT_EQ(d.batches.size(), 1u);
    EXPECT_EQ(paths_of(d.batches[0]), expected);
}

TEST(ChangeDebouncer, OnlyTheDuePathsGoOutAndTheRestWait) {
    DrivenDebouncer d;
    d.change("/v/early.md");
    d.advance(50ms);
    d.change("/v/late.md");
    d.advance(50ms);
    // At 100 ms the early path has been quiet for 100 ms and the late one for 50; the late one
    // follows at 150 ms.
    d.check();
    ASSERT_EQ(d.batches.size(), 1u);
    EXPECT_EQ(paths_of(d.batches[0]), std::vector<std::string>{"/v/early.md"});
    d.advance(50ms);
    d.check();
    ASSERT_EQ(d.batches.size(), 2u);
    EXPECT_EQ(paths_of(d.batches[1]), std::vector<std::string>{"/v/late.md"});
}

TEST(ChangeDebouncer, ErrorsGoOutAtTheNextCheckInTheirOwnBatchBeforeChanges) {
    DrivenDebouncer d;
    d.change("/v/a.md");
    d.error("queue trouble");
    d.check();
    ASSERT_EQ(d.batches.size(), 1u) << "errors wait for no quiet period";
    EXPECT_EQ(d.batches[0].errors, std::vector<std::string>{"queue trouble"});
    EXPECT_TRUE(d.batches[0].changes.empty());

    d.advance(100ms);
    d.error("again");
    d.check();
    // One check delivered two batches: the error first, then the change that had become due.
    ASSERT_EQ(d.batches.size(), 3u);
    EXPECT_EQ(d.batches[1].errors, std::vector<std::string>{"again"});
    EXPECT_TRUE(d.batches[1].changes.empty());
    EXPECT_TRUE(d.batches[2].errors.empty());
    EXPECT_EQ(paths_of(d.batches[2]), std::vector<std::string>{"/v/a.md"});
}

// The running debouncer waits for its pending changes to go quiet together, but another
// program writing file after file must not hold back a change that is already due. The
// stream of new paths only ends once the first one is out (or after ten seconds, which a
// debouncer that waits for the whole stream to pause would need).
TEST(ChangeDebouncer, ChangesThatKeepComingDoNotHoldBackTheDueOnes) {
    // Atomic because the callback may run on another thread while the loop below reads it, and
    // declared before the debouncer so that it outlives it.
    std::atomic<bool> first_out = false;
    ChangeDebouncer debouncer(50ms, 10ms, [&](const ChangeBatch& batch) {
        for (const auto& path : paths_of(batch))
            if (path == "/v/0.md")
                first_out = true;
    });
    int added = 0;
    // A new path about every 5 ms keeps the stream from pausing for the 50 ms quiet period; 2000
    // of them make up the ten-second limit.
    while (!first_out && added < 2000) {
        debouncer.add(
            FileChange{FileChange::Kind::Modified, {"/v/" + std::to_string(added++) + ".md"}});
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(first_out) << added << " changes came while the first waited";
}

}  // namespace
}  // namespace pellix
