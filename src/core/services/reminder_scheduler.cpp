/*
 * Shows task reminders when they fall due, driven by a timer that each check arms again. A check
 * first brings the pending map in step with the vault's revision, then shows what is due and not
 * yet in the shown set. That set is loaded on construction and written back after a check that
 * showed something.
 */
#include "services/reminder_scheduler.h"

#include "fs/text_file.h"
#include "fs/utf8_path.h"
#include "log.h"
#include "services/atomic_file.h"
#include "services/bounded_json.h"
#include "vault/reminder_time.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pellix {
namespace {

constexpr std::string_view kLog = "pellix::reminders";

bool reminds(const Task& task) {
    return task.reminder && !task.reminder_problem && task.status != TaskStatus::Done &&
           task.status != TaskStatus::Dropped;
}

}  // namespace

ReminderScheduler::ReminderScheduler(VaultManager& vault, std::filesystem::path shown_file,
                                     ReminderSeams seams, Show show)
    : vault_(vault),
      shown_file_(std::move(shown_file)),
      seams_(std::move(seams)),
      show_(std::move(show)) {
    load_shown();
}

void ReminderScheduler::check() {
    follow_vault();
    const auto now = seams_.now();
    std::chrono::milliseconds delay = kReminderPoll;
    bool shown_any = false;
    for (const auto& [id, pending] : pending_) {
        if (pending.at > now) {
            // Rounding up keeps the timer from firing just before the moment: 0.4 ms left arms 1
            // ms, not 0. The delay never exceeds kReminderPoll, so vault edits are still noticed.
            delay = std::min(delay, std::chrono::ceil<std::chrono::milliseconds>(pending.at - now));
            continue;
        }
        if (now - pending.at >= kReminderLateness)
            continue;
        // Shown reminders stay in pending_, so this insert is what stops a repeat at the next
        // check. The key includes the reminder text, so a task moved to a new time reminds again.
        if (!shown_.insert({id, pending.reminder.reminder}).second)
            continue;
        log::info(kLog, "Showing the reminder of {}", pending.reminder.path);
        show_(pending.reminder);
        shown_any = true;
    }
    if (shown_any)
        save_shown();
    seams_.arm(delay);
}

void ReminderScheduler::follow_vault() {
    if (revision_ && vault_.revision() == *revision_)
        return;
    if (revision_) {
        auto changes = vault_.changes_since(*revision_);
        if (changes && !changes->full) {
            for (const auto& id : changes->removed_tasks)
                pending_.erase(id);
            for (const auto& task : changes->tasks)
                put(task);
            // Takes the revision the changes came with, not a fresh vault_.revision(), so an edit
            // made in between is picked up by the next check.
            revision_ = changes->revision;
            return;
        }
    }
    auto listed = vault_.list_tasks_at();
    if (!listed)
        return;  // no vault yet: the next look tries again
    pending_.clear();
    for (const auto& task : listed->second)
        put(task);
    revision_ = listed->first;
}

void ReminderScheduler::put(const Task& task) {
    // Erasing first drops a task that no longer reminds, and lets emplace below store the new
    // time, since emplace keeps an existing entry.
    pending_.erase(task.id);
    if (!reminds(task))
        return;
    const auto at = reminder_moment(*task.reminder);
    if (!at)
        return;
    pending_.emplace(task.id, Pending{*at, {task.id, task.title, task.path, *task.reminder}});
}

void ReminderScheduler::load_shown() {
    auto text = read_utf8_file(path_to_utf8(shown_file_));
    if (!text)
        return;  // nothing shown yet
    auto json = parse_json_document<nlohmann::json>(*text);
    if (!json || !json->is_object() || !json->contains("shown") || !(*json)["shown"].is_array()) {
        log::warn(kLog, "Ignoring the unreadable list of shown reminders");
        return;
    }
    // Malformed entries are skipped one by one. The is_object test must come first because value()
    // throws on other JSON types.
    for (const auto& entry : (*json)["shown"])
        if (entry.is_object() && entry.value("task", nlohmann::json()).is_string() &&
            entry.value("reminder", nlohmann::json()).is_string())
            shown_.insert({entry["task"].get<std::string>(), entry["reminder"].get<std::string>()});
}

void ReminderScheduler::save_shown() const {
    // Only reminders that could still be shown need remembering.
    const auto oldest = seams_.now() - kReminderLateness - std::chrono::hours(24);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [task, reminder] : shown_) {
        const auto at = reminder_moment(reminder);
        if (at && *at >= oldest)
            list.push_back({{"task", task}, {"reminder", reminder}});
    }
    std::error_code ec;
    std::filesystem::create_directories(shown_file_.parent_path(), ec);
    const nlohmann::json document{{"version", 1}, {"shown", list}};
    (void)write_file_atomically(
        shown_file_, document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
        {.target = kLog,
         .write_failed = "Failed to write the list of shown reminders: ",
         .finalize_failed = "Failed to finalize the list of shown reminders: "});
}

}  // namespace pellix
