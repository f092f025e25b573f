/*
 * Filters log records by level, makes their text printable and hands them to one sink and an
 * optional mirror. The path runs through write: it checks the atomic level without locking,
 * escapes the message, then calls the receivers under g_mutex. The setters take the same mutex, so
 * a receiver is never swapped during a call. Because the mutex is not recursive, a receiver must
 * not log an enabled record or replace a receiver itself.
 */
#include "log.h"
#include "log_printable.h"

#include <algorithm>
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
    // The remainder supplies the fraction that strftime does not print; 7 ms is padded to "007"
    // below.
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

// The length of the UTF-8 sequence at the start of `text` and its code point; 0 when the
// bytes there are not well-formed UTF-8 (overlong forms and surrogates included).
std::size_t utf8_sequence(std::string_view text, char32_t& code) {
    // `text` must not be empty: byte 0 is read before any length check.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // The lead byte's high bits give the length and its low bits the first part of the code point;
    // `minimum` is the smallest value that needs that length.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // The bytes C0 80 decode to 0, below the two-byte minimum of 0x80, and are refused as
    // overlong.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// How a character that could break or disguise a log line is written instead; empty when
// it is written as it is. C1 controls and the Unicode line separators end or rewrite lines
// in some terminals and viewers, like the ASCII ones.
std::string escape_for(char32_t code) {
    switch (code) {
        case U'\n':
            return "\\n";
        case U'\r':
            return "\\r";
        case U'\t':
            return "\\t";
        default:
            break;
    }
    if (code < 0x20 || code == 0x7F)
        return fmt::format("\\x{:02x}", static_cast<unsigned>(code));
    if ((code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029)
        return fmt::format("\\u{:04x}", static_cast<unsigned>(code));
    return {};
}

// A function-local static is built on first use, so logging works even during another file's
// static initialization. Call this and mirror() only with g_mutex held.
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
    // Lower numbers are more severe: at Info (2), Warn (1) passes and Debug (3) does not.
    return static_cast<int>(level) <= g_level.load();
}

// `out` keeps its value when the text is not recognized; "warning" and "trace" are accepted for
// Warn and Debug.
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

std::string printable(std::string_view text, std::size_t limit) {
    std::string out;
    out.reserve(std::min(text.size(), limit) + 16);
    std::size_t at = 0;
    // The limit is tested before each character, so the result can pass it by a few bytes, but no
    // character or escape is cut in half.
    while (at < text.size() && out.size() < limit) {
        char32_t code = 0;
        const std::size_t length = utf8_sequence(text.substr(at), code);
        if (length == 0) {
            // Just one byte is consumed, so decoding picks up again at the next: E2 41 becomes
            // "\xe2A".
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        if (std::string escaped = escape_for(code); !escaped.empty())
            out += escaped;
        else
            out.append(text.substr(at, length));
        at += length;
    }
    // The count is of input bytes left over, not output: "ab", a line break and "cd" with a limit
    // of 4 stop after the escaped break and report 2 more bytes.
    if (at < text.size())
        out += fmt::format("… ({} more bytes)", text.size() - at);
    return out;
}

// Every output gets the printable form: a value with a line break could otherwise add a
// record of its own that looks like ours.
void write(Level level, std::string_view target, std::string_view message) {
    if (!enabled(level))
        return;
    const std::string line = printable(message);
    std::lock_guard lock(g_mutex);
    sink()(level, target, line);
    if (mirror())
        mirror()(level, target, line);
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
