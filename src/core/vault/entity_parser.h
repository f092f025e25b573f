#pragma once

#include "vault/entities.h"
#include "vault/vault_error.h"

#include <expected>
#include <optional>
#include <string>
#include <variant>

namespace pellix {

using Entity = std::variant<Task, Project, Area>;

// Reads one entity file of the given kind into its record.
std::expected<Entity, VaultError> parse_entity_file(EntityKind kind, const std::string& path);

// Builds a record from a file's text already in memory (no file access).
std::expected<Entity, VaultError> parse_entity_text(EntityKind kind, const std::string& path,
                                                    std::string_view text);

// Why a front matter that reads as YAML makes no entity of the kind: which field is missing or
// holds what it must not ("The required field title is missing"). Nothing when it makes one,
// or when it is no YAML mapping at all.
std::optional<std::string> describe_field_problem(EntityKind kind, std::string_view front_matter);

// Typed shortcuts for callers that know the kind.
std::expected<Task, VaultError> parse_task_file(const std::string& path);
std::expected<Project, VaultError> parse_project_file(const std::string& path);
std::expected<Area, VaultError> parse_area_file(const std::string& path);

// The message of every front-matter failure.
inline constexpr std::string_view kFrontMatterParseFailure = "Failed to parse frontmatter";

}  // namespace pellix
