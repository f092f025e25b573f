#pragma once

#include "vault/entities.h"
#include "vault/vault_manager.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace pellix {

// A reminder is still shown this long after its time: one missed while the program was not
// running is shown at the next start if it is younger.
inline constexpr std::chrono::hours kReminderLateness{24};
// The vault's revision is looked at this often, so that an edit reschedules at once.
inline constexpr std::chrono::milliseconds kReminderPoll{1000};

// A reminder whose time has come.
struct DueReminder {
    std::string task_id;
    std::string title;
    std::string path;
    // As written in the file ("2026-12-15T09:00").
    std::string reminder;
};

// The clock and timer a scheduler runs on; tests pass fakes.
struct ReminderSeams {
    std::function<std::chrono::system_clock::time_point()> now;
    // Asks for `check` to run again after `delay`, replacing an earlier request.
    std::function<void(std::chrono::milliseconds delay)> arm;
};

// Follows the vault's tasks (its first scan, outside edits, the app's own writes) and shows
// each reminder once when its time comes, or later while it is under kReminderLateness old.
// Completed and dropped tasks do not remind. What was shown is kept in `shown_file` (in the
// application data directory), so that a restart does not show it again.
class ReminderScheduler {
  public:
    using Show = std::function<void(const DueReminder&)>;

    ReminderScheduler(VaultManager& vault, std::filesystem::path shown_file, ReminderSeams seams,
                      Show show);

    // Brings the reminders in step with the vault, shows those due and arms the timer for the
    // next look. Call from one thread only.
    void check();

  private:
    struct Pending {
        std::chrono::system_clock::time_point at;
        DueReminder reminder;
    };
    // A shown reminder: its task and the reminder's text.
    using ShownKey = std::pair<std::string, std::string>;

    void follow_vault();
    void put(const Task& task);
    void load_shown();
    void save_shown() const;

    VaultManager& vault_;
    std::filesystem::path shown_file_;
    ReminderSeams seams_;
    Show show_;
    // Reminders by task id.
    std::map<std::string, Pending> pending_;
    std::set<ShownKey> shown_;
    std::optional<std::uint64_t> revision_;
};

}  // namespace pellix
