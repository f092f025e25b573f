/*
 * Collects the file changes made under a step id and folds repeated changes to a file together, so
 * that the step can be undone or redone later. The record functions read the thread's active step,
 * set by StepScope, and pass the change to the journal, which takes its lock, opens the step and
 * looks for an entry by the file's present path. The first state seen stays as the entry's before
 * side; later reports change only its after side.
 */
#include "vault/step_journal.h"

#include <algorithm>

namespace pellix {
namespace {

struct ActiveStep {
    StepJournal* journal = nullptr;
    std::string id;
};

// One slot per thread, so threads can write under different steps at once. The journal pointer is
// not owned: the journal must outlive the scope that put it here.
thread_local ActiveStep active_step;

}  // namespace

bool StepJournal::is_valid_id(std::string_view id) {
    if (id.empty() || id.size() > 64)
        return false;
    return std::ranges::all_of(id, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

std::optional<Step> StepJournal::find(const std::string& id) const {
    std::lock_guard guard(lock_);
    for (const Step& step : steps_)
        if (step.id == id)
            return step;
    return std::nullopt;
}

// A step forgotten since `find` copied it out is not added again; the call then changes nothing.
void StepJournal::replace(Step step) {
    std::lock_guard guard(lock_);
    for (Step& kept : steps_)
        if (kept.id == step.id) {
            kept = std::move(step);
            return;
        }
}

Step& StepJournal::open_locked(const std::string& id) {
    for (auto it = steps_.begin(); it != steps_.end(); ++it) {
        if (it->id != id)
            continue;
        if (!it->undone)
            return *it;
        // New writes must not fold into sides that an undo has already gone back over. Dropping
        // the undone step also ends its redo.
        steps_.erase(it);
        break;
    }
    steps_.push_back(Step{id, {}, false});
    // With 100 steps held, the 101st pushes out the first. The new step is at the back, so
    // trimming the front cannot remove it.
    while (steps_.size() > kCapacity)
        steps_.pop_front();
    return steps_.back();
}

StepFile* StepJournal::file_at(Step& step, const std::string& path) {
    // An entry whose file was removed has no after path and never matches, so a file made later at
    // the same path gets an entry of its own.
    for (StepFile& file : step.files)
        if (file.after_path == path)
            return &file;
    return nullptr;
}

void StepJournal::rewrote(const std::string& id, const std::string& path, std::string_view before,
                          std::string_view after) {
    // Checked before `open_locked`, so a write that changes nothing neither adds a step nor drops
    // an undone one with the same id.
    if (before == after)
        return;
    std::lock_guard guard(lock_);
    Step& step = open_locked(id);
    if (StepFile* file = file_at(step, path)) {
        // `before` is left alone: a write from A to B and then one from B to C leave an entry from
        // A to C.
        file->after = std::string(after);
        // Written back to what it held (a rename that put its files back): nothing to undo.
        if (file->before_path == file->after_path && file->before == file->after)
            std::erase_if(step.files, [&](const StepFile& f) { return &f == file; });
        return;
    }
    step.files.push_back({.before_path = path,
                          .before = std::string(before),
                          .after_path = path,
                          .after = std::string(after)});
}

void StepJournal::created(const std::string& id, const std::string& path, std::string_view bytes) {
    std::lock_guard guard(lock_);
    Step& step = open_locked(id);
    step.files.push_back({.after_path = path, .after = std::string(bytes)});
}

void StepJournal::moved(const std::string& id, const std::string& from, const std::string& to,
                        std::string_view bytes) {
    std::lock_guard guard(lock_);
    Step& step = open_locked(id);
    if (StepFile* file = file_at(step, from)) {
        // Only the name changes: a.md to b.md and then b.md to c.md become a.md to c.md, with the
        // texts kept.
        file->after_path = to;
        return;
    }
    step.files.push_back({.before_path = from,
                          .before = std::string(bytes),
                          .after_path = to,
                          .after = std::string(bytes)});
}

void StepJournal::removed(const std::string& id, const std::string& path, std::string_view bytes,
                          const std::optional<TrashedFile>& trash) {
    std::lock_guard guard(lock_);
    Step& step = open_locked(id);
    StepFile* file = file_at(step, path);
    if (file && !file->before_path) {
        // Made and removed within the step: nothing of it is left to undo.
        std::erase_if(step.files, [&](const StepFile& f) { return &f == file; });
        return;
    }
    if (!file) {
        step.files.push_back({.before_path = path, .before = std::string(bytes)});
        file = &step.files.back();
    }
    // From here the entry counts as gone. `after` keeps the last text, which an undo compares with
    // the file in the trash.
    file->after_path.reset();
    file->after = std::string(bytes);
    file->to_trash = trash.has_value();
    file->trash = trash.value_or(TrashedFile{});
}

StepScope::StepScope(StepJournal& journal, std::optional<std::string> id) {
    if (!id || active_step.journal)
        return;
    active_step = {&journal, std::move(*id)};
    owns_ = true;
}

StepScope::~StepScope() {
    // An ignored inner scope does not own the slot, so its end leaves the outer step in force. The
    // slot belongs to the running thread, so a scope must end on the thread where it began.
    if (owns_)
        active_step = {};
}

bool step_recording() {
    return active_step.journal != nullptr;
}

void record_rewrite(const std::string& path, std::string_view before, std::string_view after) {
    if (active_step.journal)
        active_step.journal->rewrote(active_step.id, path, before, after);
}

void record_creation(const std::string& path, std::string_view bytes) {
    if (active_step.journal)
        active_step.journal->created(active_step.id, path, bytes);
}

void record_move(const std::string& from, const std::string& to, std::string_view bytes) {
    if (active_step.journal)
        active_step.journal->moved(active_step.id, from, to, bytes);
}

void record_removal(const std::string& path, std::string_view bytes,
                    const std::optional<TrashedFile>& trash) {
    if (active_step.journal)
        active_step.journal->removed(active_step.id, path, bytes, trash);
}

}  // namespace pellix
