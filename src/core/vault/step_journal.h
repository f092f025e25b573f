#pragma once

#include "platform.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellix {

// What one step did to one file, from the file's state before the step to its state after it.
// Several writes to a file under one step fold into one entry: a creation and the rename that
// follows its first title are one created file under its new name.
struct StepFile {
    // Where the file was before the step and what it held; no path: the step created it.
    std::optional<std::string> before_path = {};
    std::string before = {};
    // Where the file is after the step and what it holds; no path: the step removed it, and
    // `after` is what it held when it went.
    std::optional<std::string> after_path = {};
    std::string after = {};
    // The step moved it to the recycle bin (rather than deleting it for good), which put it here.
    bool to_trash = false;
    TrashedFile trash = {};
};

// One undo step: its files in the order the step first touched them.
struct Step {
    std::string id;
    std::vector<StepFile> files;
    bool undone = false;
};

// The journal of the app's recent write steps, in memory only: the oldest step is forgotten
// once it holds more than kCapacity. The writes report to it through the StepScope in force on
// their thread, so a write made without a step leaves no trace. Safe from any thread.
class StepJournal {
  public:
    static constexpr std::size_t kCapacity = 100;

    // Whether the text is a usable step id: 1 to 64 of [A-Za-z0-9_-].
    static bool is_valid_id(std::string_view id);

    // A copy of the step, or nothing when it is unknown or forgotten.
    std::optional<Step> find(const std::string& id) const;
    // Stores what an undo or redo left (paths, bytes, where the trash put a file).
    void replace(Step step);

    // The reports of the write primitives (see the free functions below).
    void rewrote(const std::string& id, const std::string& path, std::string_view before,
                 std::string_view after);
    void created(const std::string& id, const std::string& path, std::string_view bytes);
    void moved(const std::string& id, const std::string& from, const std::string& to,
               std::string_view bytes);
    void removed(const std::string& id, const std::string& path, std::string_view bytes,
                 const std::optional<TrashedFile>& trash);

  private:
    // The step to add to; a step written again after its undo starts anew. Lock held.
    Step& open_locked(const std::string& id);
    // The entry of the file now at `path` in the step, or null. Lock held.
    static StepFile* file_at(Step& step, const std::string& path);

    mutable std::mutex lock_;
    std::deque<Step> steps_;
};

// Makes the writes of this thread join a step while it lives; with no id it does nothing.
// Scopes do not nest: an inner one is ignored.
class StepScope {
  public:
    StepScope(StepJournal& journal, std::optional<std::string> id);
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;
    ~StepScope();

  private:
    bool owns_ = false;
};

// The write primitives' reports to the step in force on this thread; without one they do
// nothing. `step_recording` says whether there is one, so a caller reads a file's bytes before
// deleting it only when they will be kept.
bool step_recording();
void record_rewrite(const std::string& path, std::string_view before, std::string_view after);
void record_creation(const std::string& path, std::string_view bytes);
void record_move(const std::string& from, const std::string& to, std::string_view bytes);
void record_removal(const std::string& path, std::string_view bytes,
                    const std::optional<TrashedFile>& trash);

}  // namespace pellix
