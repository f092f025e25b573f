#include "app/app_commands.h"
#include "core_platform.h"
#include "fs/file_replace.h"
#include "scoped_time_zone.h"
#include "temp_vault.h"
#include "vault/entity_id.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <regex>

// Undo and redo of journalled write steps, through the command table on real files, with the
// desktop's own trash in a data folder of the test's.

namespace pellix {
namespace {

using nlohmann::json;
using testing::read_file;
using testing::write_file;

// Sets an environment variable for the scope.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            saved_ = old;
        set(value.c_str());
    }
    ~ScopedVariable() { set(saved_ ? saved_->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    void set(const char* value) {
#ifdef _WIN32
        ::_putenv_s(name_, value ? value : "");
#else
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
#endif
    }
    const char* name_;
    std::optional<std::string> saved_;
};

constexpr std::string_view kRent =
    "---\n"
    "title: Pay rent  # monthly\n"
    "status: inbox\n"
    "due: 2026-02-01\n"
    "created-at: 2026-01-01T08:00:00Z\n"
    "updated-at: 2026-01-01T08:00:00Z\n"
    "---\n"
    "Transfer before the 1st.\r\n";

class StepUndo : public ::testing::Test {
  protected:
    StepUndo()
        : home_(tmp_.root() / "home"),
          home_variable_("HOME", home_.string()),
          data_variable_("XDG_DATA_HOME", (tmp_.root() / "data").string()),
          platform_([this](std::string_view name, const nlohmann::json&) {
              std::lock_guard guard(events_lock_);
              events_.emplace_back(name);
          }),
          context_{platform_, vault_} {
        std::filesystem::create_directories(home_);
        register_app_commands(router_, context_);
        auto result = call("init_vault", {{"tasksDir", tmp_.tasks()},
                                          {"projectsDir", tmp_.projects()},
                                          {"areasDir", tmp_.areas()}});
        EXPECT_TRUE(result) << result.error().dump();
    }

    CommandResult call(std::string_view name, const json& args) {
        return router_.dispatch(name, args);
    }

    json ok(std::string_view name, const json& args) {
        auto result = call(name, args);
        EXPECT_TRUE(result) << name << ": " << result.error().dump();
        return result ? json(*result) : json();
    }

    json error(std::string_view name, const json& args) {
        auto result = call(name, args);
        EXPECT_FALSE(result) << name << " succeeded: " << result->dump();
        return result ? json() : json(result.error());
    }

    std::filesystem::path task_path(std::string_view name) const {
        return tmp_.root() / "tasks" / name;
    }
    std::filesystem::path project_path(std::string_view name) const {
        return tmp_.root() / "projects" / name;
    }

    // Puts a file in place and rescans so that the vault knows it; returns its id.
    std::string put(const std::filesystem::path& path, std::string_view text) {
        write_file(path, text);
        EXPECT_TRUE(call("refresh_vault", json::object()));
        return entity_id_for_path(path.string());
    }

    std::filesystem::path trash_folder(std::string_view folder) const {
        return tmp_.root() / "data" / "Trash" / folder;
    }
    bool trash_is_empty() const {
        for (const char* folder : {"files", "info"})
            if (std::filesystem::exists(trash_folder(folder)) &&
                !std::filesystem::is_empty(trash_folder(folder)))
                return false;
        return true;
    }

    std::size_t vault_changed_events() {
        std::lock_guard guard(events_lock_);
        return static_cast<std::size_t>(std::ranges::count(events_, "vault-changed"));
    }

    testing::TempVault tmp_;
    std::filesystem::path home_;
    ScopedVariable home_variable_;
    ScopedVariable data_variable_;
    std::mutex events_lock_;
    std::vector<std::string> events_;
    CorePlatform platform_;
    VaultManager vault_;
    AppContext context_;
    CommandRouter router_;
};

std::vector<std::string> outcomes(const json& answer) {
    std::vector<std::string> out;
    for (const json& file : answer["files"])
        out.push_back(file["outcome"].get<std::string>());
    return out;
}

TEST_F(StepUndo, PutsEachWriteBackByteForByteAndRedoesIt) {
    testing::ScopedTimeZone zone(testing::kTokyo);
    const struct {
        const char* name;
        const char* command;
        json args;
    } cases[] = {
        {"a status", "update_task", {{"update", {{"status", "done"}}}}},
        {"two fields", "update_task", {{"update", {{"due", ""}, {"scheduled", "2026-03-04"}}}}},
        {"the title and body",
         "update_task",
         {{"update", {{"title", "Pay the rent"}, {"body", "By standing order.\n"}}}}},
        {"a completion", "complete_task", {{"today", "2026-01-05"}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "rent-" + std::to_string(n) + ".md";
        const std::string step = "s" + std::to_string(n++);
        const std::string id = put(task_path(file), kRent);
        json args = c.args;
        if (args.contains("update"))
            args["update"]["id"] = id;
        else
            args["id"] = id;
        args["step"] = step;
        ok(c.command, args);
        const std::string written = read_file(task_path(file));
        ASSERT_NE(written, kRent);
        // Time stamps are written in UTC whatever the zone.
        EXPECT_TRUE(std::regex_search(written, std::regex("updated-at: 20\\d\\d-\\d\\d-\\d\\dT"
                                                          "\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?Z\n")))
            << written;

        const std::size_t events = vault_changed_events();
        const json undone = ok("undo_step", {{"step", step}});
        EXPECT_EQ(undone["step"], step);
        EXPECT_EQ(outcomes(undone), std::vector<std::string>{"exact"});
        EXPECT_EQ(undone["files"][0]["path"], task_path(file).string());
        EXPECT_EQ(read_file(task_path(file)), kRent);
        EXPECT_EQ(vault_changed_events(), events + 1);
        EXPECT_EQ(ok("get_task", {{"id", id}})["status"], "inbox");

        EXPECT_EQ(outcomes(ok("redo_step", {{"step", step}})), std::vector<std::string>{"exact"});
        EXPECT_EQ(read_file(task_path(file)), written);
    }
}

TEST_F(StepUndo, MergesAroundAnOutsideEditToAnotherKeyAndKeepsIt) {
    const std::string id = put(task_path("rent.md"), kRent);
    ok("update_task", {{"update", {{"id", id}, {"status", "done"}}}, {"step", "s1"}});
    std::string text = read_file(task_path("rent.md"));
    text.replace(text.find("due: 2026-02-01"), 15, "due: 2026-02-03");
    write_file(task_path("rent.md"), text);

    EXPECT_EQ(outcomes(ok("undo_step", {{"step", "s1"}})), std::vector<std::string>{"merged"});
    const std::string undone = read_file(task_path("rent.md"));
    EXPECT_NE(undone.find("due: 2026-02-03"), std::string::npos) << undone;
    EXPECT_NE(undone.find("status: inbox"), std::string::npos) << undone;
    EXPECT_EQ(undone.find("completed-at"), std::string::npos) << undone;
    EXPECT_NE(undone.find("title: Pay rent  # monthly\n"), std::string::npos) << undone;
    EXPECT_NE(undone.find("Transfer before the 1st.\r\n"), std::string::npos) << undone;
    EXPECT_EQ(ok("get_task", {{"id", id}})["due"], "2026-02-03");

    // The redo starts from what the undo left, so it gives back the text with the outside edit.
    EXPECT_EQ(outcomes(ok("redo_step", {{"step", "s1"}})), std::vector<std::string>{"exact"});
    EXPECT_EQ(read_file(task_path("rent.md")), text);
}

TEST_F(StepUndo, RefusesWhenAnotherProgramChangedTheStepsField) {
    const std::string id = put(task_path("rent.md"), kRent);
    ok("update_task", {{"update", {{"id", id}, {"status", "done"}}}, {"step", "s1"}});
    std::string text = read_file(task_path("rent.md"));
    text.replace(text.find("status: done"), 12, "status: dropped");
    write_file(task_path("rent.md"), text);

    const json refused = error("undo_step", {{"step", "s1"}});
    EXPECT_EQ(refused["type"], "conflict");
    EXPECT_EQ(refused["path"], task_path("rent.md").string());
    EXPECT_EQ(refused["message"],
              task_path("rent.md").string() + " was changed by another program");
    EXPECT_EQ(read_file(task_path("rent.md")), text);
    // Still undoable once the field holds the step's value again.
    text.replace(text.find("status: dropped"), 15, "status: done");
    write_file(task_path("rent.md"), text);
    EXPECT_EQ(outcomes(ok("undo_step", {{"step", "s1"}})), std::vector<std::string>{"exact"});
    EXPECT_EQ(read_file(task_path("rent.md")), kRent);
}

TEST_F(StepUndo, UndoesACreationOnlyWhileTheFileIsUnchanged) {
    const json made = ok("create_task", {{"options", {{"title", "Buy milk"}}}, {"step", "new"}});
    const std::filesystem::path path = made["path"].get<std::string>();
    const std::string bytes = read_file(path);
    write_file(path, bytes + "A note.\n");
    EXPECT_EQ(error("undo_step", {{"step", "new"}})["type"], "conflict");
    EXPECT_TRUE(std::filesystem::exists(path));

    write_file(path, bytes);
    EXPECT_EQ(outcomes(ok("undo_step", {{"step", "new"}})), std::vector<std::string>{"removed"});
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(error("get_task", {{"id", made["id"]}})["type"], "entityNotFound");

    EXPECT_EQ(outcomes(ok("redo_step", {{"step", "new"}})), std::vector<std::string>{"restored"});
    EXPECT_EQ(read_file(path), bytes);
    EXPECT_EQ(ok("get_task", {{"id", made["id"]}})["title"], "Buy milk");
}

TEST_F(StepUndo, TakesACreationAndItsFirstTitleRenameAsOneStep) {
    const json made = ok("create_task", {{"options", json::object()}, {"step", "new"}});
    ASSERT_EQ(std::filesystem::path(made["path"].get<std::string>()).filename(), "untitled.md");
    const json titled = ok(
        "update_task", {{"update", {{"id", made["id"]}, {"title", "Buy milk"}}}, {"step", "new"}});
    ASSERT_EQ(titled["path"], task_path("buy-milk.md").string());
    const std::string bytes = read_file(task_path("buy-milk.md"));

    const json undone = ok("undo_step", {{"step", "new"}});
    EXPECT_EQ(outcomes(undone), std::vector<std::string>{"removed"});
    EXPECT_TRUE(std::filesystem::is_empty(tmp_.tasks()));
    EXPECT_TRUE(ok("list_tasks", json::object()).empty());

    ok("redo_step", {{"step", "new"}});
    EXPECT_EQ(read_file(task_path("buy-milk.md")), bytes);
    EXPECT_FALSE(std::filesystem::exists(task_path("untitled.md")));
}

TEST_F(StepUndo, RenamesAFileBackWhenItsOldNameIsFree) {
    const std::string id = put(task_path("untitled.md"), kRent);
    ok("update_task", {{"update", {{"id", id}, {"title", "Call mum"}}}, {"step", "t"}});
    ASSERT_TRUE(std::filesystem::exists(task_path("call-mum.md")));

    write_file(task_path("untitled.md"), "someone else's\n");
    const json taken = error("undo_step", {{"step", "t"}});
    EXPECT_EQ(taken["type"], "conflict");
    EXPECT_EQ(taken["path"], task_path("untitled.md").string());
    EXPECT_TRUE(std::filesystem::exists(task_path("call-mum.md")));

    std::filesystem::remove(task_path("untitled.md"));
    EXPECT_EQ(outcomes(ok("undo_step", {{"step", "t"}})), std::vector<std::string>{"exact"});
    EXPECT_EQ(read_file(task_path("untitled.md")), kRent);
    EXPECT_FALSE(std::filesystem::exists(task_path("call-mum.md")));
    EXPECT_EQ(ok("get_task", {{"id", id}})["title"], "Pay rent");
}

TEST_F(StepUndo, UndoesARenameThatRewroteManyFiles) {
    put(project_path("home.md"), "---\ntitle: Home\n---\n");
    put(task_path("a.md"), "---\ntitle: A\nstatus: inbox\nprojects:\n  - \"[[Home]]\"\n---\n");
    put(task_path("b.md"),
        "---\ntitle: B\nstatus: inbox\nprojects: ['[[Home|h]]', Other]\n---\nBody\n");
    const std::string project = entity_id_for_path(project_path("home.md").string());
    const std::map<std::filesystem::path, std::string> before = {
        {project_path("home.md"), read_file(project_path("home.md"))},
        {task_path("a.md"), read_file(task_path("a.md"))},
        {task_path("b.md"), read_file(task_path("b.md"))},
    };
    ok("rename_entity",
       {{"entityType", "project"}, {"id", project}, {"title", "House"}, {"step", "rename"}});
    std::map<std::filesystem::path, std::string> after;
    for (const auto& [path, text] : before) {
        after[path] = read_file(path);
        EXPECT_NE(after[path], text) << path;
    }

    const json undone = ok("undo_step", {{"step", "rename"}});
    EXPECT_EQ(outcomes(undone), (std::vector<std::string>{"exact", "exact", "exact"}));
    for (const auto& [path, text] : before)
        EXPECT_EQ(read_file(path), text) << path;
    EXPECT_EQ(ok("get_project", {{"id", project}})["title"], "Home");

    ok("redo_step", {{"step", "rename"}});
    for (const auto& [path, text] : after)
        EXPECT_EQ(read_file(path), text) << path;
}

TEST_F(StepUndo, PutsBackWhatItDidWhenAFileChangesMidway) {
    put(project_path("home.md"), "---\ntitle: Home\n---\n");
    put(task_path("a.md"), "---\ntitle: A\nstatus: inbox\nprojects: ['[[Home]]']\n---\n");
    const std::string project = entity_id_for_path(project_path("home.md").string());
    ok("rename_entity",
       {{"entityType", "project"}, {"id", project}, {"title", "House"}, {"step", "rename"}});
    const std::string task_after = read_file(task_path("a.md"));
    const std::string project_after = read_file(project_path("home.md"));

    // The task is put back first (last effect first); another program saves the project file
    // right before the undo replaces it.
    const std::string outside = project_after + "Outside note.\n";
    replace_seams().before_replace = [&](const std::filesystem::path& target) {
        if (target.filename() == "home.md")
            write_file(target, outside);
    };
    const json failed = error("undo_step", {{"step", "rename"}});
    replace_seams() = {};
    EXPECT_EQ(failed["type"], "conflict");
    EXPECT_EQ(read_file(task_path("a.md")), task_after);
    EXPECT_EQ(read_file(project_path("home.md")), outside);
}

#ifndef _WIN32
TEST_F(StepUndo, RestoresATrashedFileBesideANameTakenMeanwhile) {
    const std::string id = put(task_path("rent.md"), kRent);
    ok("delete_task", {{"id", id}, {"permanent", false}, {"step", "del"}});
    ASSERT_FALSE(std::filesystem::exists(task_path("rent.md")));
    ASSERT_FALSE(trash_is_empty());

    EXPECT_EQ(outcomes(ok("undo_step", {{"step", "del"}})), std::vector<std::string>{"restored"});
    EXPECT_EQ(read_file(task_path("rent.md")), kRent);
    EXPECT_TRUE(trash_is_empty());
    EXPECT_EQ(ok("get_task", {{"id", id}})["title"], "Pay rent");

    ok("redo_step", {{"step", "del"}});
    EXPECT_FALSE(std::filesystem::exists(task_path("rent.md")));
    EXPECT_EQ(error("get_task", {{"id", id}})["type"], "entityNotFound");

    write_file(task_path("rent.md"), "---\ntitle: Another rent\n---\n");
    const json beside = ok("undo_step", {{"step", "del"}});
    EXPECT_EQ(outcomes(beside), std::vector<std::string>{"restoredBeside"});
    EXPECT_EQ(beside["files"][0]["path"], task_path("rent.md").string());
    EXPECT_EQ(beside["files"][0]["restoredPath"], task_path("rent-1.md").string());
    EXPECT_EQ(read_file(task_path("rent-1.md")), kRent);
    EXPECT_EQ(read_file(task_path("rent.md")), "---\ntitle: Another rent\n---\n");
    EXPECT_TRUE(trash_is_empty());
    EXPECT_EQ(
        ok("get_task", {{"id", entity_id_for_path(task_path("rent-1.md").string())}})["title"],
        "Pay rent");
}
#else
TEST_F(StepUndo, SaysTheRecycleBinCannotGiveAFileBack) {
    const std::string id = put(task_path("rent.md"), kRent);
    ok("delete_task", {{"id", id}, {"permanent", false}, {"step", "del"}});
    const json refused = error("undo_step", {{"step", "del"}});
    EXPECT_EQ(refused["type"], "unsupported");
    EXPECT_EQ(refused["path"], task_path("rent.md").string());
}
#endif

TEST_F(StepUndo, WritesBackAFileDeletedForGood) {
    const std::string id = put(task_path("rent.md"), kRent);
    ok("delete_task", {{"id", id}, {"permanent", true}, {"step", "del"}});
    ASSERT_FALSE(std::filesystem::exists(task_path("rent.md")));
    const json revision = ok("get_vault_changes", json::object())["revision"];
    EXPECT_EQ(outcomes(ok("undo_step", {{"step", "del"}})), std::vector<std::string>{"restored"});
    EXPECT_EQ(read_file(task_path("rent.md")), kRent);
    EXPECT_EQ(ok("get_task", {{"id", id}})["title"], "Pay rent");

    // A reader that saw the deletion learns of the file that is back.
    const json changes = ok("get_vault_changes", {{"since", revision}});
    ASSERT_EQ(changes["tasks"].size(), 1u);
    EXPECT_EQ(changes["tasks"][0]["id"], id);
}

TEST_F(StepUndo, ReportsUnknownAndForgottenSteps) {
    EXPECT_EQ(error("undo_step", {{"step", "never"}})["type"], "notFound");
    EXPECT_TRUE(error("update_task", {{"update", {{"id", "x"}}}, {"step", "bad id!"}}).is_string());

    const std::string id = put(task_path("rent.md"), kRent);
    for (int i = 0; i <= 100; ++i)
        ok("update_task",
           {{"update", {{"id", id}, {"due", fmt::format("2026-03-{:02}", i % 28 + 1)}}},
            {"step", "s" + std::to_string(i)}});
    EXPECT_EQ(error("undo_step", {{"step", "s0"}})["type"], "notFound");
    EXPECT_EQ(outcomes(ok("undo_step", {{"step", "s100"}})), std::vector<std::string>{"exact"});
    EXPECT_EQ(error("undo_step", {{"step", "s100"}})["type"], "validationError");
    // A later step changed the same field since: an older step is refused.
    EXPECT_EQ(error("undo_step", {{"step", "s1"}})["type"], "conflict");
}

}  // namespace
}  // namespace pellix
