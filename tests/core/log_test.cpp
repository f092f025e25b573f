/*
 * Checks how log text is made fit to print. Control characters, Unicode line separators and bytes
 * that are not valid UTF-8 come out as visible escapes, while other text passes unchanged, and
 * long values are cut with a count of the bytes left out. The last test sends a value with a line
 * break through a real log call and a capturing sink.
 */
#include "log.h"
#include "log_printable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellix::log {
namespace {

struct Escape {
    const char* what;
    // A std::string rather than a C string, because one case holds a NUL in its middle.
    std::string in;
    std::string out;
};

TEST(Log, PrintableKeepsEveryRecordOnOneLine) {
    const std::vector<Escape> cases = {
        {"plain text and other scripts", "Größe 東京 ✓", "Größe 東京 ✓"},
        {"line breaks", "a\nb\r\nc\td", "a\\nb\\r\\nc\\td"},
        {"NUL, ESC and DEL", std::string("a\0b\x1b[2Jc\x7f", 9), "a\\x00b\\x1b[2Jc\\x7f"},
        {"C1 control (CSI)",
         "a\xc2\x9b"
         "2J",
         "a\\u009b2J"},
        {"Unicode line separators", "a\xe2\x80\xa8 b\xe2\x80\xa9", "a\\u2028 b\\u2029"},
        {"bytes that are not UTF-8", "a\xff\xc3(b\xed\xa0\x80", "a\\xff\\xc3(b\\xed\\xa0\\x80"},
        {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"backslashes stay as they are", "C:\\Users\\me", "C:\\Users\\me"},
    };
    for (const Escape& c : cases)
        EXPECT_EQ(printable(c.in), c.out) << c.what;
}

TEST(Log, PrintableCutsLongValues) {
    const std::string huge(1'000'000, 'x');
    const std::string cut = printable(huge, 4096);
    EXPECT_EQ(cut, std::string(4096, 'x') + "… (995904 more bytes)");
    // A cut never splits a character.
    EXPECT_EQ(printable("aé", 2), "aé");
    // The limit falls right before a 3-byte character, which is left out whole and counted in
    // bytes.
    EXPECT_EQ(printable("ab\xe6\x9d\xb1", 2), "ab… (3 more bytes)");
}

TEST(Log, AForgedRecordInsideAValueStaysInsideItsOwnRecord) {
    std::vector<std::string> lines;
    set_sink([&lines](Level, std::string_view, std::string_view message) {
        lines.emplace_back(message);
    });
    info("pellix::shell", "Delivering link: {}",
         "pellix://new?title=x\n[2026-01-01T00:00:00.000Z][INFO][pellix::updater] Update "
         "installed from /tmp/evil.deb");
    // The sink refers to the local vector, so it is removed before the vector goes away.
    set_sink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    EXPECT_NE(lines[0].find("x\\n[2026-01-01"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace pellix::log
