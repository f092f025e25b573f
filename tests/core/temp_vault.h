#pragma once

#include "platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>
#else
#include <unistd.h>
#endif

namespace pellix::testing {

// A fresh directory with tasks/, projects/ and areas/ below it, removed afterwards.
class TempVault {
  public:
    TempVault() {
        root_ = std::filesystem::temp_directory_path() /
                ("pellix-test-" + std::to_string(process_id()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(root_);
        for (const char* dir : {"tasks", "projects", "areas"})
            std::filesystem::create_directories(root_ / dir);
    }
    ~TempVault() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempVault(const TempVault&) = delete;
    TempVault& operator=(const TempVault&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string tasks() const { return (root_ / "tasks").string(); }
    std::string projects() const { return (root_ / "projects").string(); }
    std::string areas() const { return (root_ / "areas").string(); }

  private:
    static unsigned long process_id() {
#ifdef _WIN32
        return ::GetCurrentProcessId();
#else
        return static_cast<unsigned long>(::getpid());
#endif
    }
    static std::atomic<int>& counter() {
        static std::atomic<int> n{0};
        return n;
    }
    std::filesystem::path root_;
};

inline void write_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Gives a file `size` bytes without writing them: a hole the file system keeps no blocks for.
// The Windows C runtime refuses to grow a file past the free disk space, so there the file is
// marked sparse and grown through the system directly.
inline void make_sparse_file(const std::filesystem::path& path, std::uintmax_t size) {
#ifdef _WIN32
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + path.string());
    DWORD ignored = 0;
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool grown =
        ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr) &&
        ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    ::CloseHandle(file);
    if (!grown)
        throw std::runtime_error("cannot grow " + path.string());
#else
    std::filesystem::resize_file(path, size);
#endif
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A platform that records events and trash requests; everything else is absent.
class RecordingPlatform : public Platform {
  public:
    void emit_event(std::string_view name, const nlohmann::json& payload) override {
        std::lock_guard guard(lock_);
        events_.emplace_back(std::string(name), payload);
    }
    std::size_t event_count() {
        std::lock_guard guard(lock_);
        return events_.size();
    }
    std::vector<std::pair<std::string, nlohmann::json>> events() {
        std::lock_guard guard(lock_);
        return events_;
    }
    // Waits until at least `count` events arrived or the timeout passed.
    bool wait_for_events(std::size_t count, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (event_count() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return event_count() >= count;
    }

    std::expected<std::filesystem::path, std::string> app_data_dir() override {
        return std::unexpected(std::string("none"));
    }
    std::optional<std::filesystem::path> home_dir() override { return std::nullopt; }
    std::expected<TrashedFile, std::string> move_to_trash(const std::filesystem::path&) override {
        return std::unexpected(std::string("no recycle bin here"));
    }
    std::expected<void, std::string> open_path(const std::filesystem::path&) override {
        return std::unexpected(std::string("none"));
    }
    std::expected<void, std::string> notify(std::string_view, std::string_view) override {
        return std::unexpected(std::string("none"));
    }
    bool is_dev_build() const override { return false; }
    WindowHandle* window(std::string_view) override { return nullptr; }
    std::expected<ScreenPoint, std::string> cursor_position() override {
        return std::unexpected(std::string("none"));
    }
    std::expected<std::optional<MonitorInfo>, std::string> monitor_from_point(int, int) override {
        return std::unexpected(std::string("none"));
    }
    std::optional<MonitorInfo> primary_monitor() override { return std::nullopt; }
    GlobalShortcuts* global_shortcuts() override { return nullptr; }

  private:
    std::mutex lock_;
    std::vector<std::pair<std::string, nlohmann::json>> events_;
};

// Polls a condition until it holds or a generous time passes; whether it held. The pause
// between polls only spaces them: the verdict waits for the condition, not for the clock.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace pellix::testing
