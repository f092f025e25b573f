#pragma once

#include "commands/command_router.h"
#include "vault/vault_manager.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace pellix {

// The task list as `list_tasks` answers it, as JSON text, kept for the vault revision it
// was written at. A page asks for the whole list at start-up and again whenever its copy
// cannot be patched; on a large vault that text takes longer to write than anything else
// the page waits for, so it is written once per revision, and can be written ahead (on a
// worker, right after the scan) so that it is ready when the page asks.
class TaskListText {
  public:
    explicit TaskListText(const VaultManager& vault);

    // The list at the vault's current revision; the kept text when nothing changed since
    // it was written. Callers on other threads wait for a text being written.
    TextResult current();

    // Lets the kept text go; the next call writes it again. A text a caller still holds
    // stays with that caller.
    void forget();

  private:
    const VaultManager& vault_;
    std::mutex lock_;
    std::uint64_t revision_ = 0;
    std::shared_ptr<const std::string> text_;
};

}  // namespace pellix
