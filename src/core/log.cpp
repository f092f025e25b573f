#include "log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace pellix::log {
namespace {

std::atomic<int> g_level{static_cast<int>(Level::Info)};
std::mutex g_mutex;

std::string utc_now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
    return fmt::format("{}.{:03}Z", buffer, millis);
}

void write_stdout(Level level, std::string_view target, std::string_view message) {
    const std::string line =
        fmt::format("[{}][{}][{}] {}\n", utc_now(), level_name(level), target, message);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

Sink& sink() {
    static Sink s = write_stdout;
    return s;
}

Sink& mirror() {
    static Sink s;
    return s;
}

}  // namespace

void set_level(Level level) {
    g_level.store(static_cast<int>(level));
}

Level level() {
    return static_cast<Level>(g_level.load());
}

bool enabled(Level level) {
    return static_cast<int>(level) <= g_level.load();
}

bool parse_level(std::string_view text, Level& out) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "error")
        out = Level::Error;
    else if (lower == "warn" || lower == "warning")
        out = Level::Warn;
    else if (lower == "info")
        out = Level::Info;
    else if (lower == "debug" || lower == "trace")
        out = Level::Debug;
    else
        return false;
    return true;
}

void set_sink(Sink s) {
    std::lock_guard lock(g_mutex);
    sink() = s ? std::move(s) : Sink(write_stdout);
}

void set_mirror(Sink s) {
    std::lock_guard lock(g_mutex);
    mirror() = std::move(s);
}

void write(Level level, std::string_view target, std::string_view message) {
    if (!enabled(level))
        return;
    std::lock_guard lock(g_mutex);
    sink()(level, target, message);
    if (mirror())
        mirror()(level, target, message);
}

std::string_view level_name(Level level) {
    switch (level) {
        case Level::Error:
            return "ERROR";
        case Level::Warn:
            return "WARN";
        case Level::Info:
            return "INFO";
        case Level::Debug:
            return "DEBUG";
    }
    return "INFO";
}

}  // namespace pellix::log
