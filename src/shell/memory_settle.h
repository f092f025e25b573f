#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace pellix::shell {

// Has the C library map every large block (a list written out for a page, its copies on the
// way there) on its own and return it to the system when freed. By default the library
// raises that bound to the largest block freed so far, after which such blocks are carved
// out of the threads' heaps between long-lived records and leave holes no later allocation
// fills. With the settling below, the program holds some 19 MiB less at rest on a vault of
// 10,000 tasks. Call first thing in main().
void mapLargeBlocksApart();

// Gives memory back once the program has been quiet for a while after large work: the
// vault's first read, a whole list written out for a page. The answers kept for pages that
// may ask again are let go, then the C library hands the free pages of every thread's heap
// back to the system. Reading and writing out 10,000 tasks on a pool of threads leaves
// megabytes free in each thread's heap, which the library keeps for that thread's next
// allocation, one that a program at rest never makes.
class MemorySettle : public QObject {
  public:
    // `letGo` runs first, on the main thread.
    MemorySettle(std::function<void()> letGo, std::chrono::milliseconds quiet, QObject* parent);

    // Large work happened: settles once `quiet` has passed without more. Main thread only.
    void settleSoon();

  private:
    void settle();

    std::function<void()> letGo_;
    QTimer timer_;
};

}  // namespace pellix::shell
