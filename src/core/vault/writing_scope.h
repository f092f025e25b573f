#pragma once

#include "vault/vault_manager.h"

namespace pellix {

// Holds the vault's writing flag up for one operation, whichever way it ends.
class WritingScope {
  public:
    explicit WritingScope(VaultManager& vault) : vault_(vault) { vault_.set_writing(true); }
    WritingScope(const WritingScope&) = delete;
    WritingScope& operator=(const WritingScope&) = delete;
    ~WritingScope() { vault_.set_writing(false); }

  private:
    VaultManager& vault_;
};

}  // namespace pellix
