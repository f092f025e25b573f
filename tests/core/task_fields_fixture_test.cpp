// The task fields as the core sends them, held against the UI's fixture of them. The UI
// type-checks that fixture against its `Task` record with exact keys
// (ui/src/platform/task-fields.check.ts), so a field added, renamed or dropped on one side
// only fails here or there instead of going missing between them.

#include "headless_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pellix {
namespace {

using nlohmann::json;

TEST(TaskFieldsFixture, TheCoreSendsEveryFieldTheUiFixtureHolds) {
#ifdef _WIN32
    GTEST_SKIP() << "the fixture lies in the source tree, which the native run checks";
#endif
    test::TempDir data;
    test::TempDir vault;
    test::VaultDirs dirs(vault.path());
    test::write_file(dirs.tasks / "every-field.md",
                     "---\n"
                     "title: Every field\n"
                     "status: in-progress\n"
                     "created-at: 2025-01-02T03:04:05Z\n"
                     "updated-at: 2025-01-03T03:04:05Z\n"
                     "completed-at: 2025-01-04T03:04:05Z\n"
                     "due: 2025-02-01\n"
                     "scheduled: 2025-01-20\n"
                     "defer-until: 2025-01-10\n"
                     "area: \"[[Home]]\"\n"
                     "projects:\n"
                     "  - \"[[Garden Shed]]\"\n"
                     // A rule that repeats within a day cannot be used, so the problem is set too.
                     "recurrence: FREQ=HOURLY\n"
                     "recurrence-from: completion\n"
                     "recurrence-start: 2025-01-20\n"
                     "completed-instances:\n"
                     "  - 2025-01-13\n"
                     "reminder: 2025-01-20T09:00\n"
                     "---\n"
                     "A body.\n");
    // A sync engine's conflict copy of it, so that the task lists one conflict.
    test::write_file(dirs.tasks / "every-field.sync-conflict-20250105-101112-ABCDEFG.md",
                     "---\ntitle: Every field\nstatus: ready\n---\n");
    const json init = {{"tasksDir", dirs.tasks.string()},
                       {"projectsDir", dirs.projects.string()},
                       {"areasDir", dirs.areas.string()}};
    const auto lines =
        test::run_headless({{{"id", 1}, {"cmd", "init_vault"}, {"args", init}},
                            {{"id", 2}, {"cmd", "list_tasks"}, {"args", json::object()}}},
                           data.path());
    const json tasks = test::answer(lines, 2)["data"];
    ASSERT_EQ(tasks.size(), 1u) << tasks.dump();
    json task = tasks[0];
    for (const auto& [key, value] : task.items())
        EXPECT_FALSE(value.is_null()) << key << " is not set: the task file above lacks it";
    // The id and path depend on where the vault lies; the fixture holds their types only.
    task["id"] = "every-field-id";
    task["path"] = "/vault/tasks/every-field.md";
    for (json& conflict : task["conflicts"]) {
        conflict["copyId"] = "copy-id";
        conflict["copyPath"] = "/vault/tasks/every-field.sync-conflict-20250105-101112-ABCDEFG.md";
    }

    const std::filesystem::path fixture =
        std::filesystem::path(PELLIX_SOURCE_DIR) / "ui/src/platform/task-every-field.json";
    const json expected = json::parse(test::read_file(fixture), nullptr, false);
    if (task != expected) {
        // The driver's answer goes beside the test, ready to replace the fixture.
        std::ofstream("task-every-field.json") << task.dump(2) << "\n";
        ADD_FAILURE() << "The core's task fields differ from " << fixture.string()
                      << ". If the change is meant, copy "
                      << (std::filesystem::current_path() / "task-every-field.json").string()
                      << " over it and make the UI's Task record match.\nThe core sends: "
                      << task.dump(2);
    }
}

}  // namespace
}  // namespace pellix
