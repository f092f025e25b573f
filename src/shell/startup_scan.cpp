#include "startup_scan.h"

#include "log.h"

namespace pellix::shell {

StartupScan::~StartupScan() {
    if (thread_.valid())
        thread_.wait();
}

void StartupScan::start(std::function<void()> scan, std::function<void()> after) {
    std::promise<void> scanned;
    scanned_ = scanned.get_future().share();
    thread_ = std::async(std::launch::async, [scan = std::move(scan), after = std::move(after),
                                              scanned = std::move(scanned)]() mutable {
        try {
            scan();
        } catch (const std::exception& e) {
            // Commands must not wait for ever: they then find the vault not set up.
            log::error("pellix::startup", "The vault scan failed: {}", e.what());
        }
        scanned.set_value();
        if (after)
            after();
    });
}

void StartupScan::wait() const {
    if (scanned_.valid())
        scanned_.wait();
}

}  // namespace pellix::shell
