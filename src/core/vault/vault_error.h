#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace pellix {

// The kinds of vault failure; their JSON names are camelCase ("notConfigured").
enum class VaultErrorKind {
    NotConfigured,
    FileNotFound,
    EntityNotFound,
    ReadError,
    WriteError,
    ParseError,
    ValidationError,
    WatcherError,
    // The file changed on disk since it was read; the write was not made.
    Conflict,
    // Something named by id (an undo step) is not known, or no longer.
    NotFound,
    // This platform cannot do what was asked (restoring from the Windows recycle bin).
    Unsupported,
    Internal,
};

// The error of every vault operation. Unused fields stay empty.
struct VaultError {
    VaultErrorKind kind = VaultErrorKind::Internal;
    std::string path;
    std::string message;
    std::string entity_type;
    std::string id;
    std::string field;
    // The system error number behind the failure (errno), 0 when there was none. Callers
    // decide from it, never from the message text; it is not part of the wire form.
    int os_error = 0;

    // The path, when given, names the vault directory that is missing.
    static VaultError not_configured(std::string message, std::string path = {});
    static VaultError file_not_found(std::string path);
    static VaultError entity_not_found(std::string entity_type, std::string id);
    static VaultError read_error(std::string path, std::string message);
    static VaultError write_error(std::string path, std::string message);
    static VaultError parse_error(std::string path, std::string message);
    static VaultError validation(std::string field, std::string message);
    static VaultError watcher(std::string message);
    static VaultError conflict(std::string path, std::string message);
    static VaultError not_found(std::string id, std::string message);
    static VaultError unsupported(std::string path, std::string message);
    static VaultError internal(std::string message);

    // The display text, e.g. "Task not found: 93765fdd063a5b90".
    std::string text() const;

    // The kind name followed by its fields, for logs: `NotConfigured { message: "..." }`.
    std::string structural() const;

    // The wire form: `type` first, then the kind's fields in order.
    nlohmann::ordered_json to_json() const;

    friend bool operator==(const VaultError&, const VaultError&) = default;
};

// The camelCase name of a kind ("entityNotFound").
std::string_view vault_error_type_name(VaultErrorKind kind);

}  // namespace pellix
