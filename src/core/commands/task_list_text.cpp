#include "commands/task_list_text.h"

namespace pellix {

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
    // list is ever built.
    auto text = std::make_shared<std::string>();
    text->reserve(tasks.size() * 512);
    text->push_back('[');
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (i > 0)
            text->push_back(',');
        text->append(json_text(to_json(tasks[i])));
    }
    text->push_back(']');
    revision_ = revision;
    text_ = std::move(text);
    return text_;
}

}  // namespace pellix
