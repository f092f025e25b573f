/*
 * Table tests for two functions that share no state. parse_conflict_copy_name turns a file name
 * into the original's name, the engine, a device or user label and a time, or into nothing.
 * diff_lines compares two bodies, and sides() flattens its result into one string so that a whole
 * diff fits in a table row.
 */
#include "vault/conflict_copy_name.h"
#include "vault/task_conflict_diff.h"

#include <gtest/gtest.h>

// The sync engines' names for conflict copies, read exactly, and the line diff the
// resolution view shows of a copy's body.

namespace pellix {
namespace {

// An expected nullopt means the name must be refused. Digits are rewritten as a readable time, so
// 20240315-093005 becomes 2024-03-15 09:30:05, while a Dropbox name carries a date only. Its label
// runs to the last possessive, which keeps "Ann’s MacBook" whole, and a trailing (1) is dropped.
TEST(ConflictCopyName, EachEngineFormIsReadAndCloseNamesAreNot) {
    const struct {
        const char* name;
        std::optional<ConflictCopyName> expected;
    } cases[] = {
        {"pay-rent.sync-conflict-20240315-093005-ABCDEF7.md",
         ConflictCopyName{"pay-rent.md", "Syncthing", "ABCDEF7", "2024-03-15 09:30:05"}},
        // Dots and brackets in the name stay the original's.
        {"v1.2 [draft] (old).sync-conflict-20231231-235959-Q2W3E4R.md",
         ConflictCopyName{"v1.2 [draft] (old).md", "Syncthing", "Q2W3E4R", "2023-12-31 23:59:59"}},
        {"Pay rent (conflicted copy 2024-03-15 093005).md",
         ConflictCopyName{"Pay rent.md", "Nextcloud", "", "2024-03-15 09:30:05"}},
        {"a.b (x) (conflicted copy 2024-01-02 030405).md",
         ConflictCopyName{"a.b (x).md", "Nextcloud", "", "2024-01-02 03:04:05"}},
        {"Pay rent (Ann's conflicted copy 2024-03-15).md",
         ConflictCopyName{"Pay rent.md", "Dropbox", "Ann", "2024-03-15"}},
        {"Pay rent (Ann\xE2\x80\x99s MacBook\xE2\x80\x99s conflicted copy 2024-03-15 (1)).md",
         ConflictCopyName{"Pay rent.md", "Dropbox", "Ann\xE2\x80\x99s MacBook", "2024-03-15"}},
        // Close, but no engine's form: never guessed at.
        {"Pay rent 2.md", std::nullopt},
        {"Pay rent (1).md", std::nullopt},
        {"Pay rent (copy).md", std::nullopt},
        {"pay-rent.sync-conflict-2024-03-15-093005-ABCDEF7.md", std::nullopt},
        {"pay-rent.sync-conflict-20240315-093005-ABCDEF7.txt", std::nullopt},
        {".sync-conflict-20240315-093005-ABCDEF7.md", std::nullopt},
        {"pay-rent.syncthing.sync-conflict.md.tmp", std::nullopt},
        {"Pay rent (conflicted copy 2024-03-15).md", std::nullopt},
        {"Pay rent (conflicted copy 2024-03-15 0930).md", std::nullopt},
        {"Pay rent conflicted copy 2024-03-15.md", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_conflict_copy_name(c.name), c.expected);
    }
}

// Writes each line as a mark, its text and a bar: a space for both sides, a minus for the original
// only, a plus for the copy only. Changing b to x between a and c gives " a|-b|+x| c|", with the
// removal before the addition.
std::string sides(const std::vector<DiffLine>& lines) {
    std::string out;
    for (const DiffLine& line : lines)
        out += (line.side == DiffLine::Side::Both       ? " "
                : line.side == DiffLine::Side::Original ? "-"
                                                        : "+") +
               line.text + "|";
    return out;
}

// A final newline adds no empty line, and an empty text has no lines at all. Line endings are not
// a difference: "kept\r\n" and "kept\n" count as the same line.
TEST(ConflictCopyName, BodiesAreComparedLineByLine) {
    const struct {
        const char* original;
        const char* copy;
        const char* expected;
    } cases[] = {
        {"a\nb\nc", "a\nb\nc", " a| b| c|"},
        {"a\nb\nc", "a\nx\nc", " a|-b|+x| c|"},
        {"a\nc\n", "a\nb\nc\n", " a|+b| c|"},
        {"", "new", "+new|"},
        {"gone\r\nkept\r\n", "kept\n", "-gone| kept|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copy);
        EXPECT_EQ(sides(diff_lines(c.original, c.copy)), c.expected);
    }
}

}  // namespace
}  // namespace pellix
