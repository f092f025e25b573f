#include "memory_settle.h"

#include "log.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pellix::shell {

void mapLargeBlocksApart() {
#if defined(__GLIBC__)
    // Fixed, so never raised; the library's first bound, doubled: a 500-record run of the
    // list's text is just over it.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

MemorySettle::MemorySettle(std::function<void()> letGo, std::chrono::milliseconds quiet,
                           QObject* parent)
    : QObject(parent), letGo_(std::move(letGo)) {
    timer_.setSingleShot(true);
    timer_.setInterval(quiet);
    connect(&timer_, &QTimer::timeout, this, [this] { settle(); });
}

void MemorySettle::settleSoon() {
    timer_.start();
}

void MemorySettle::settle() {
    if (letGo_)
        letGo_();
#if defined(__GLIBC__)
    // Walks every thread's heap and returns its free pages.
    const auto began = std::chrono::steady_clock::now();
    const bool returned = malloc_trim(0) != 0;
    log::debug("pellix::shell", "Settled at rest in {} µs: free heap pages {}",
               std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - began)
                   .count(),
               returned ? "returned" : "none");
#endif
}

}  // namespace pellix::shell
