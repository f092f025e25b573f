#pragma once

#include "platform.h"
#include "vault/step_journal.h"
#include "vault/vault_error.h"
#include "vault/vault_manager.h"

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace pellix {

// What an undo or redo did to one file.
struct StepFileOutcome {
    std::string path;
    // "exact", "merged", "removed", "restored" or "restoredBeside".
    std::string outcome;
    // Where the file came back when its name was taken meanwhile.
    std::optional<std::string> restored_path;
};

struct StepOutcome {
    std::string step;
    std::vector<StepFileOutcome> files;
};

nlohmann::ordered_json to_json(const StepOutcome& outcome);

// Puts the files of a journalled step back (undo) or forward again (redo), all or nothing.
// A file that holds exactly what the step (or the last undo or redo) left gets its exact bytes;
// one changed since gets only the step's fields, each of which must still hold the step's value;
// a created file is removed only while unchanged; a renamed file gets its old name back only
// while that name is free; a trashed file comes back from the freedesktop trash, beside its old
// name when that is taken. Every file is checked before any is written, and a write that fails
// midway returns the files already done to what they held. The vault's maps follow and a
// `vault-changed` event announces the new revision.
class StepUndo {
  public:
    StepUndo(VaultManager& vault, Platform& platform, StepJournal& journal)
        : vault_(vault), platform_(platform), journal_(journal) {}

    std::expected<StepOutcome, VaultError> undo(const std::string& id);
    std::expected<StepOutcome, VaultError> redo(const std::string& id);

  private:
    std::expected<StepOutcome, VaultError> run(const std::string& id, bool undo);

    VaultManager& vault_;
    Platform& platform_;
    StepJournal& journal_;
};

}  // namespace pellix
