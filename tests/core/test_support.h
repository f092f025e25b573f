#pragma once

#include "log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace pellix::test {

// A fresh directory under the system temp dir, removed with everything in it at scope exit.
class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("pellix-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Writes bytes to a file, creating parent directories.
inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads a whole file.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A vault layout with the three directories created.
struct VaultDirs {
    explicit VaultDirs(const std::filesystem::path& root)
        : tasks(root / "tasks"), projects(root / "projects"), areas(root / "areas") {
        std::filesystem::create_directories(tasks);
        std::filesystem::create_directories(projects);
        std::filesystem::create_directories(areas);
    }
    std::filesystem::path tasks, projects, areas;
};

// Collects log records while alive, at the given level.
class LogCapture {
  public:
    explicit LogCapture(log::Level level = log::Level::Debug) : previous_(log::level()) {
        log::set_level(level);
        log::set_sink([this](log::Level lvl, std::string_view, std::string_view message) {
            std::lock_guard guard(mutex_);
            records_.push_back({lvl, std::string(message)});
        });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() {
        log::set_sink({});
        log::set_level(previous_);
    }

    // Returns true when a record of this level holds the text exactly.
    bool has(log::Level level, std::string_view text) const {
        std::lock_guard guard(mutex_);
        for (const auto& r : records_)
            if (r.level == level && r.message == text)
                return true;
        return false;
    }

    // Returns true when a record of this level starts with the text.
    bool has_prefix(log::Level level, std::string_view prefix) const {
        std::lock_guard guard(mutex_);
        for (const auto& r : records_)
            if (r.level == level && r.message.starts_with(prefix))
                return true;
        return false;
    }

    // Every message, for failure output.
    std::string dump() const {
        std::lock_guard guard(mutex_);
        std::string out;
        for (const auto& r : records_)
            out += std::string(log::level_name(r.level)) + " " + r.message + "\n";
        return out;
    }

  private:
    struct Record {
        log::Level level;
        std::string message;
    };
    log::Level previous_;
    mutable std::mutex mutex_;
    std::vector<Record> records_;
};

}  // namespace pellix::test
