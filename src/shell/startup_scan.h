#pragma once

#include <functional>
#include <future>

namespace pellix::shell {

// The vault's first scan, run on a thread of its own while the windows open and their
// pages load. Vault commands wait for it: the first of them arrives after the page has
// loaded, so in practice none waits, but none can ever see a vault half set up.
class StartupScan {
  public:
    StartupScan() = default;
    StartupScan(const StartupScan&) = delete;
    StartupScan& operator=(const StartupScan&) = delete;
    // A scan still running is waited for, with what follows it: they work on the vault,
    // which outlives this.
    ~StartupScan();

    // Starts `scan`, then `after` on the same thread; `after` is not waited for by `wait`.
    void start(std::function<void()> scan, std::function<void()> after);

    // Returns once the scan has ended, at once when none was started.
    void wait() const;

  private:
    std::shared_future<void> scanned_;
    std::future<void> thread_;
};

}  // namespace pellix::shell
