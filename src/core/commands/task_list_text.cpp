#include "commands/task_list_text.h"

#include "vault/parallel_map.h"

#include <algorithm>
#include <vector>

namespace pellix {
namespace {

// Fewer records than this to a run are not worth a thread.
constexpr std::size_t kRecordsPerRun = 500;

}  // namespace

TaskListText::TaskListText(const VaultManager& vault) : vault_(vault) {}

TextResult TaskListText::current() {
    std::lock_guard guard(lock_);
    if (text_ && revision_ == vault_.revision())
        return text_;
    auto snapshot = vault_.list_tasks_at();
    if (!snapshot)
        return std::unexpected(snapshot.error().to_json());
    auto& [revision, tasks] = *snapshot;
    // Record by record, as the array's own writer would put them: no document of the whole
    // list is ever built. On a large vault the records are written in runs on a pool, each run
    // into a text of its own, then the runs are joined in order: the same bytes, sooner.
    const std::size_t runs =
        std::clamp<std::size_t>(tasks.size() / kRecordsPerRun, 1, default_worker_count());
    std::vector<std::string> parts(runs);
    const auto write_run = [&](std::size_t run, unsigned) {
        const std::size_t begin = tasks.size() * run / runs;
        const std::size_t end = tasks.size() * (run + 1) / runs;
        std::string& part = parts[run];
        part.reserve((end - begin) * 640);
        for (std::size_t i = begin; i < end; ++i) {
            if (i > 0)
                part.push_back(',');
            part.append(json_text(to_json(tasks[i])));
        }
    };
    if (runs == 1 || !parallel_for(runs, write_run)) {
        // No pool: the runs that did get written are written again here.
        for (std::size_t run = 0; run < runs; ++run) {
            parts[run].clear();
            write_run(run, 0);
        }
    }
    std::size_t size = 2;
    for (const std::string& part : parts)
        size += part.size();
    auto text = std::make_shared<std::string>();
    text->reserve(size);
    text->push_back('[');
    for (const std::string& part : parts)
        text->append(part);
    text->push_back(']');
    revision_ = revision;
    text_ = std::move(text);
    return text_;
}

void TaskListText::forget() {
    std::lock_guard guard(lock_);
    text_.reset();
}

}  // namespace pellix
