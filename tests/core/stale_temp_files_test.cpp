/*
 * Checks which file names count as the program's own leftover temporary files, and that a clean-up
 * removes those only once they are old enough. The first test feeds fixed names to the two
 * recognisers. The other two fill a folder of a temporary vault, set some write times back and
 * compare what remains, one after a directory scan and one after a direct call to the cleaner.
 */
#include "vault/stale_temp_files.h"

#include "temp_vault.h"
#include "vault/scanner.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pellix {
namespace {

using testing::write_file;

TEST(StaleTempFiles, OnlyTheProgramsOwnNamesAreRecognised) {
    const struct {
        std::string_view name;
        bool vault;
        bool document;
    } cases[] = {
        {".tmp-3f2b8c1e-9d4a-4e6f-8a7b-0c1d2e3f4a5b", true, false},
        {".tmp-3f2b8c1e-9d4a-4e6f-8a7b-0c1d2e3f4a5", false, false},   // one digit short
        {".tmp-3F2B8C1E-9D4A-4E6F-8A7B-0C1D2E3F4A5B", false, false},  // we write lower case
        {".tmp-3f2b8c1e-9d4a-1e6f-8a7b-0c1d2e3f4a5b", false, false},  // not version 4
        {".tmp-notes", false, false},
        {"preferences.0123456789abcdef.tmp", false, true},
        {"crash-2025.fedcba9876543210.tmp", false, true},
        {"preferences.0123456789abcde.tmp", false, false},  // 15 digits
        {"notes0123456789abcdef.tmp", false, false},        // no dot before the digits
        {"notes.tmp", false, false},
        {"a.md", false, false},
    };
    // Both recognisers see each name, so a row also shows that a vault name is not taken for a
    // document name, nor the reverse.
    for (const auto& c : cases) {
        EXPECT_EQ(is_vault_temp_name(c.name), c.vault) << c.name;
        EXPECT_EQ(is_document_temp_name(c.name), c.document) << c.name;
    }
}

std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no fixed order, so the names are sorted to compare with
    // a literal list. A dot sorts before letters, which puts ".tmp-" names first.
    std::sort(names.begin(), names.end());
    return names;
}

// A scan removes the vault writer's leftovers once they are a minute old, and nothing else.
TEST(StaleTempFiles, AScanRemovesOldVaultLeftoversOnly) {
    testing::TempVault vault;
    const auto dir = vault.root() / "tasks";
    const std::string old_leftover = ".tmp-3f2b8c1e-9d4a-4e6f-8a7b-0c1d2e3f4a5b";
    const std::string fresh_leftover = ".tmp-aaaaaaaa-bbbb-4ccc-9ddd-eeeeeeeeeeee";
    const std::string document_like = "notes.0123456789abcdef.tmp";  // a user's file here
    for (const std::string& name : {old_leftover, fresh_leftover, document_like})
        write_file(dir / name, "x");
    write_file(dir / "a.md", "---\ntitle: A\nstatus: inbox\n---\n");
    const auto two_minutes_ago =
        std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
    // The fresh leftover keeps its present write time. The other two are old enough to go, so only
    // their names can save them.
    for (const std::string& name : {old_leftover, document_like, std::string("a.md")})
        std::filesystem::last_write_time(dir / name, two_minutes_ago);

    const ScannedDirectory scanned = scan_directory_reporting(EntityKind::Task, dir.string(), {});
    EXPECT_EQ(scanned.entities.size(), 1u);
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{fresh_leftover, "a.md", document_like}));
}

TEST(StaleTempFiles, DocumentFoldersLoseOldDocumentLeftoversOnly) {
    testing::TempVault vault;
    const std::filesystem::path dir = vault.root() / "projects";
    const std::string old_leftover = "preferences.0123456789abcdef.tmp";
    const std::string fresh_leftover = "preferences.fedcba9876543210.tmp";
    for (const std::string& name : {old_leftover, fresh_leftover, std::string("preferences.json")})
        write_file(dir / name, "{}");
    const auto now = std::filesystem::file_time_type::clock::now();
    // One second past the minute. The same now is passed to the cleaner, so this age does not
    // depend on how long the test runs.
    std::filesystem::last_write_time(dir / old_leftover, now - std::chrono::seconds(61));
    // An hour old, so an age check that followed the link made below would find it old enough; the
    // link must stay all the same.
    std::filesystem::last_write_time(dir / "preferences.json", now - std::chrono::hours(1));
#ifndef _WIN32
    // A link with a leftover's name is not ours to remove.
    std::filesystem::create_symlink(dir / "preferences.json", dir / "link.1111111111111111.tmp");
#endif

    EXPECT_EQ(remove_stale_temp_files(dir.string(), TempNames::Documents, now), 1u);
    std::vector<std::string> expected{fresh_leftover, "preferences.json"};
#ifndef _WIN32
    // Goes to the front because the list has to be in sorted order, and "link" comes before
    // "preferences".
    expected.insert(expected.begin(), "link.1111111111111111.tmp");
#endif
    EXPECT_EQ(names_in(dir), expected);
}

}  // namespace
}  // namespace pellix
