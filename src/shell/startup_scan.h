#pragma once

#include <QObject>

#include <functional>
#include <future>
#include <vector>

namespace pellix::shell {

// The vault's first scan, run on a thread of its own while the windows open and their
// pages load. Vault commands wait for it, so that none can ever see a vault half set up;
// they wait in a queue rather than on the main thread, which meanwhile keeps the pages and
// the web engine going.
class StartupScan {
  public:
    StartupScan() = default;
    StartupScan(const StartupScan&) = delete;
    StartupScan& operator=(const StartupScan&) = delete;
    // A scan still running is waited for, with what follows it: they work on the vault,
    // which outlives this.
    ~StartupScan();

    // Starts `scan`, then `after` on the same thread; commands wait for `scan` only.
    void start(std::function<void()> scan, std::function<void()> after);

    // Runs `work` on the main thread once the scan has ended: at once when it has (or when
    // none was started), else after it, in the order of the calls. Main thread only.
    void whenScanned(std::function<void()> work);

  private:
    // Main thread: runs what waited, in order.
    void release();

    bool scanning_ = false;  // main thread only
    std::vector<std::function<void()>> waiting_;
    // Receives the scan thread's word that the scan ended; a word still on its way when this
    // goes is dropped with it.
    QObject receiver_;
    std::future<void> thread_;
};

}  // namespace pellix::shell
