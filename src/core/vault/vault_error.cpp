/*
 * Builds vault errors and renders them as display text, as JSON and as a log line. Each factory
 * starts from a blank error of its kind and fills in the fields that kind uses; the renderers then
 * switch on the kind to choose which of them to show. The log line is derived from the JSON, so a
 * field added there appears in both, while the display text has its own switch. A new kind
 * therefore needs a case in the name, text and JSON switches.
 */
#include "vault/vault_error.h"

#include <fmt/format.h>

namespace pellix {

namespace {
// Everything but the kind keeps its default: empty strings and an os_error of 0. No factory takes
// an errno, so code that has one must set it on the returned error.
VaultError make(VaultErrorKind kind) {
    VaultError e;
    e.kind = kind;
    return e;
}
}  // namespace

// The message comes first here, while the factories for file errors take the path first. Both are
// strings, so swapped arguments would still compile.
VaultError VaultError::not_configured(std::string message, std::string path) {
    VaultError e = make(VaultErrorKind::NotConfigured);
    e.message = std::move(message);
    e.path = std::move(path);
    return e;
}
VaultError VaultError::file_not_found(std::string path) {
    VaultError e = make(VaultErrorKind::FileNotFound);
    e.path = std::move(path);
    return e;
}
// The type is shown as passed, at the start of the display text, so it should already be spelled
// for people, as in "Task".
VaultError VaultError::entity_not_found(std::string entity_type, std::string id) {
    VaultError e = make(VaultErrorKind::EntityNotFound);
    e.entity_type = std::move(entity_type);
    e.id = std::move(id);
    return e;
}
VaultError VaultError::read_error(std::string path, std::string message) {
    VaultError e = make(VaultErrorKind::ReadError);
    e.path = std::move(path);
    e.message = std::move(message);
    return e;
}
VaultError VaultError::write_error(std::string path, std::string message) {
    VaultError e = make(VaultErrorKind::WriteError);
    e.path = std::move(path);
    e.message = std::move(message);
    return e;
}
VaultError VaultError::parse_error(std::string path, std::string message) {
    VaultError e = make(VaultErrorKind::ParseError);
    e.path = std::move(path);
    e.message = std::move(message);
    return e;
}
// The field is the name the caller knows the input by, such as "copyId" for a conflict lookup, and
// goes into the JSON unchanged.
VaultError VaultError::validation(std::string field, std::string message) {
    VaultError e = make(VaultErrorKind::ValidationError);
    e.field = std::move(field);
    e.message = std::move(message);
    return e;
}
VaultError VaultError::watcher(std::string message) {
    VaultError e = make(VaultErrorKind::WatcherError);
    e.message = std::move(message);
    return e;
}
VaultError VaultError::conflict(std::string path, std::string message) {
    VaultError e = make(VaultErrorKind::Conflict);
    e.path = std::move(path);
    e.message = std::move(message);
    return e;
}

// Unlike entity_not_found, this carries no entity type, so the message has to say what kind of
// thing the id stood for.
VaultError VaultError::not_found(std::string id, std::string message) {
    VaultError e = make(VaultErrorKind::NotFound);
    e.id = std::move(id);
    e.message = std::move(message);
    return e;
}

VaultError VaultError::unsupported(std::string path, std::string message) {
    VaultError e = make(VaultErrorKind::Unsupported);
    e.path = std::move(path);
    e.message = std::move(message);
    return e;
}

VaultError VaultError::internal(std::string message) {
    VaultError e = make(VaultErrorKind::Internal);
    e.message = std::move(message);
    return e;
}

// The views point at string literals and stay valid for the whole run. The spellings are part of
// the wire form, so changing one changes what readers of "type" receive.
std::string_view vault_error_type_name(VaultErrorKind kind) {
    switch (kind) {
        case VaultErrorKind::NotConfigured:
            return "notConfigured";
        case VaultErrorKind::FileNotFound:
            return "fileNotFound";
        case VaultErrorKind::EntityNotFound:
            return "entityNotFound";
        case VaultErrorKind::ReadError:
            return "readError";
        case VaultErrorKind::WriteError:
            return "writeError";
        case VaultErrorKind::ParseError:
            return "parseError";
        case VaultErrorKind::ValidationError:
            return "validationError";
        case VaultErrorKind::WatcherError:
            return "watcherError";
        case VaultErrorKind::Conflict:
            return "conflict";
        case VaultErrorKind::NotFound:
            return "notFound";
        case VaultErrorKind::Unsupported:
            return "unsupported";
        case VaultErrorKind::Internal:
            return "internal";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new kind is left out of the switch.
    return "internal";
}

// Fields the kind does not use are ignored, and a used one left empty still keeps its place: a
// read error without a path starts "Read error ():".
std::string VaultError::text() const {
    switch (kind) {
        case VaultErrorKind::NotConfigured:
            return fmt::format("Vault not configured: {}", message);
        case VaultErrorKind::FileNotFound:
            return fmt::format("File not found: {}", path);
        case VaultErrorKind::EntityNotFound:
            return fmt::format("{} not found: {}", entity_type, id);
        case VaultErrorKind::ReadError:
            return fmt::format("Read error ({}): {}", path, message);
        case VaultErrorKind::WriteError:
            return fmt::format("Write error ({}): {}", path, message);
        case VaultErrorKind::ParseError:
            return fmt::format("Parse error ({}): {}", path, message);
        case VaultErrorKind::ValidationError:
            return fmt::format("Validation error ({}): {}", field, message);
        case VaultErrorKind::WatcherError:
            return fmt::format("Watcher error: {}", message);
        case VaultErrorKind::Conflict:
            return fmt::format("Conflict ({}): {}", path, message);
        case VaultErrorKind::NotFound:
            return fmt::format("Not found ({}): {}", id, message);
        case VaultErrorKind::Unsupported:
            return fmt::format("Unsupported ({}): {}", path, message);
        case VaultErrorKind::Internal:
            return fmt::format("Internal error: {}", message);
    }
    return message;
}

// The ordered JSON type keeps keys in the order they are assigned, so the order of the statements
// below is the order in the output; the plain type would sort them by name.
nlohmann::ordered_json VaultError::to_json() const {
    nlohmann::ordered_json j;
    j["type"] = vault_error_type_name(kind);
    switch (kind) {
        case VaultErrorKind::NotConfigured:
            j["message"] = message;
            // The page cannot look at the disk: it learns here which directory is gone.
            if (!path.empty())
                j["path"] = path;
            break;
        case VaultErrorKind::WatcherError:
        case VaultErrorKind::Internal:
            j["message"] = message;
            break;
        case VaultErrorKind::FileNotFound:
            j["path"] = path;
            break;
        case VaultErrorKind::EntityNotFound:
            // This key is in snake case although the values of "type" are camelCase; readers
            // depend on the exact spelling.
            j["entity_type"] = entity_type;
            j["id"] = id;
            break;
        case VaultErrorKind::ReadError:
        case VaultErrorKind::WriteError:
        case VaultErrorKind::ParseError:
        case VaultErrorKind::Conflict:
            j["path"] = path;
            j["message"] = message;
            break;
        case VaultErrorKind::ValidationError:
            j["field"] = field;
            j["message"] = message;
            break;
        case VaultErrorKind::NotFound:
            j["id"] = id;
            j["message"] = message;
            break;
        case VaultErrorKind::Unsupported:
            j["path"] = path;
            j["message"] = message;
            break;
    }
    return j;
}

std::string VaultError::structural() const {
    std::string name(vault_error_type_name(kind));
    // Turns "notFound" into "NotFound". The cast matters because toupper is undefined for negative
    // char values, and indexing is valid because no kind has an empty name.
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    std::string fields;
    // Kept in a named variable because items() only refers to the object; a temporary could be
    // destroyed before the loop reads it.
    const nlohmann::ordered_json record = to_json();
    for (const auto& [key, value] : record.items()) {
        if (key == "type")
            continue;
        if (!fields.empty())
            fields += ", ";
        // dump() puts strings in quotes and escapes line breaks, so a message of several lines
        // stays on one log line.
        fields += fmt::format("{}: {}", key, value.dump());
    }
    // Doubled braces print as single ones: a validation error on "copyId" with message "bad" gives
    // ValidationError { field: "copyId", message: "bad" }.
    return fields.empty() ? name : fmt::format("{} {{ {} }}", name, fields);
}

}  // namespace pellix
