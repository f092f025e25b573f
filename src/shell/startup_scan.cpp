#include "startup_scan.h"

#include "log.h"

#include <QMetaObject>

#include <chrono>

namespace pellix::shell {

StartupScan::~StartupScan() {
    if (thread_.valid())
        thread_.wait();
}

void StartupScan::start(std::function<void()> scan, std::function<void()> after) {
    scanning_ = true;
    thread_ = std::async(
        std::launch::async, [this, scan = std::move(scan), after = std::move(after)]() mutable {
            const auto began = std::chrono::steady_clock::now();
            try {
                scan();
            } catch (const std::exception& e) {
                // Commands must not wait for ever: they then find the vault
                // not set up.
                log::error("pellix::startup", "The vault scan failed: {}", e.what());
            }
            log::info("pellix::startup", "Vault scan ended after {} ms",
                      std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - began)
                          .count());
            QMetaObject::invokeMethod(
                &receiver_, [this] { release(); }, Qt::QueuedConnection);
            if (after)
                after();
        });
}

void StartupScan::whenScanned(std::function<void()> work) {
    if (!scanning_) {
        work();
        return;
    }
    waiting_.push_back(std::move(work));
}

void StartupScan::release() {
    scanning_ = false;
    // A command run here may queue no more (the scan has ended), so the list stays put.
    const std::vector<std::function<void()>> waiting = std::exchange(waiting_, {});
    for (const auto& work : waiting)
        work();
}

}  // namespace pellix::shell
