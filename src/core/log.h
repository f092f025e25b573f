#pragma once

#include <fmt/format.h>

#include <functional>
#include <string_view>

namespace pellix::log {

// Severity of a log record; a record is written when its level is at or above the level in force.
enum class Level { Error = 0, Warn = 1, Info = 2, Debug = 3 };

// Receives every record that passes the level filter.
using Sink = std::function<void(Level level, std::string_view target, std::string_view message)>;

// Sets the level in force (Info by default; PELLIX_LOG=debug lowers it at start-up).
void set_level(Level level);

// Returns the level in force.
Level level();

// Returns true when records of this level are written.
bool enabled(Level level);

// Parses "error", "warn", "info" or "debug" (any case).
bool parse_level(std::string_view text, Level& out);

// Replaces the output; the default writes one line per record to standard output.
void set_sink(Sink sink);

// Adds a second receiver (the desktop shell mirrors records to the pages' consoles).
void set_mirror(Sink sink);

// Writes one record.
void write(Level level, std::string_view target, std::string_view message);

// Returns the upper-case name of a level ("INFO").
std::string_view level_name(Level level);

template <typename... Args>
void error(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
    if (enabled(Level::Error))
        write(Level::Error, target, fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void warn(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
    if (enabled(Level::Warn))
        write(Level::Warn, target, fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void info(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
    if (enabled(Level::Info))
        write(Level::Info, target, fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void debug(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
    if (enabled(Level::Debug))
        write(Level::Debug, target, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace pellix::log
