/*
 * Checks that write_file_atomically() either replaces the target whole or leaves it as it was, and
 * that no temporary file stays behind once the replacing step has been tried. The error's stage
 * tells which step failed: Write for the temporary file, Finalize for the rename.
 */
#include "headless_session.h"

#include "services/atomic_file.h"

#include <gtest/gtest.h>

namespace pellix {
namespace {

using testing::TempDir;

constexpr AtomicWriteLog kLog{"test", "write failed: ", "finalize failed: "};

// Only names are computed here, so the directory need not exist. The temporary must share the
// target's directory, because a rename is atomic only within one file system.
TEST(AtomicFile, TempSiblingIsUniquePerWriteAndKeepsTheTmpExtension) {
    const std::filesystem::path target = "/data/recovery/draft.backup.json";
    const auto first = unique_temp_sibling(target);
    const auto second = unique_temp_sibling(target);
    EXPECT_NE(first, second);
    for (const auto& temp : {first, second}) {
        EXPECT_EQ(temp.parent_path(), target.parent_path());
        EXPECT_EQ(temp.extension(), ".tmp");
        EXPECT_TRUE(temp.filename().string().starts_with("draft.backup.")) << temp;
    }
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
    TempDir tmp;
    const auto target = tmp.path() / "preferences.json";
    // Far longer than the new text, so bytes left over from the old content would show.
    testing::write_file(target, std::string(4096, 'o'));
    ASSERT_TRUE(write_file_atomically(target, "new", kLog));
    EXPECT_EQ(testing::read_file(target), "new");
    EXPECT_EQ(testing::file_names(tmp.path()), std::vector<std::string>{"preferences.json"});
}

TEST(AtomicFile, FailedRenameKeepsTheTargetAndRemovesTheTemporary) {
    TempDir tmp;
    // A non-empty directory cannot be replaced by a file.
    const auto target = tmp.path() / "doc.json";
    // Makes doc.json a directory with a file in it.
    testing::write_file(target / "inside", "kept");
    const auto written = write_file_atomically(target, "new", kLog);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().stage, AtomicWriteStage::Finalize);
    EXPECT_FALSE(written.error().message.empty());
    EXPECT_EQ(testing::read_file(target / "inside"), "kept");
    EXPECT_EQ(testing::file_names(tmp.path()), std::vector<std::string>{"doc.json"});
}

// The parent directory is absent, so the temporary file cannot be created; this writer does not
// create parents.
TEST(AtomicFile, UnwritableDirectoryFailsAtTheWriteStep) {
    TempDir tmp;
    const auto written = write_file_atomically(tmp.path() / "missing" / "doc.json", "x", kLog);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().stage, AtomicWriteStage::Write);
    EXPECT_NE(written.error().message.find("No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace pellix
