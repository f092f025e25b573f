#include "vault/scanner.h"

#include "fs/directory_listing.h"
#include "fs/file_status.h"
#include "fs/text_file.h"
#include "log.h"
#include "vault/entity_id.h"
#include "vault/ignore_glob.h"
#include "vault/parallel_map.h"
#include "vault/stale_temp_files.h"
#include "vault/undecodable_name.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::vault::scanner";

struct Candidates {
    std::vector<std::string> names;
    // Names that are not UTF-8: listed as files that cannot be read, never parsed.
    std::vector<std::string> undecodable;
    // Names past the limit, up to kMaxReportedOverLimit of them.
    std::vector<std::string> over_limit;
    // The names of the program's own temporary files, which may be leftovers to remove.
    std::vector<std::string> temporary;
};

// Lists the names of regular `.md` files in directory order, up to the limit; the names
// beyond it are collected for the report.
std::expected<Candidates, std::string> list_candidates(const std::string& directory,
                                                       const std::optional<IgnoreSet>& ignore) {
    Candidates candidates;
    std::vector<std::string>& names = candidates.names;
    auto listed = for_each_regular_file(directory, [&](std::string_view name) {
        if (is_vault_temp_name(name)) {
            candidates.temporary.emplace_back(name);
            return true;  // never an entity file: no `.md` extension
        }
        if (ignore && ignore->matches(name)) {
            log::debug(kTarget, "Ignoring file (matched pattern): {}",
                       join_vault_path(directory, name));
            return true;
        }
        if (!has_markdown_extension(name))
            return true;
        if (!is_valid_utf8(name)) {
            if (candidates.undecodable.size() < kMaxReportedOverLimit)
                candidates.undecodable.emplace_back(name);
            return true;
        }
        if (names.size() < kMaxFilesPerDirectory)
            names.emplace_back(name);
        else if (candidates.over_limit.size() < kMaxReportedOverLimit)
            candidates.over_limit.emplace_back(name);
        return true;  // on to the end: leftover temporary files may follow
    });
    if (!listed)
        return std::unexpected(listed.error());
    return candidates;
}

}  // namespace

bool has_markdown_extension(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    return file_name.substr(dot + 1) == "md";
}

DirectoryEntryRead read_directory_entry(EntityKind kind, const std::string& directory,
                                        const std::string& name,
                                        const std::optional<IgnoreSet>& ignore) {
    const std::string raw_path = join_vault_path(directory, name);
    if (!is_plain_file_entry(raw_path))
        return {};
    if ((ignore && ignore->matches(name)) || !has_markdown_extension(name))
        return {};
    const std::string path = join_vault_path(directory, lossy_utf8(name));
    std::expected<Entity, VaultError> entity;
    try {
        entity = parse_entity_file(kind, path);
    } catch (const std::exception& e) {
        entity = std::unexpected(VaultError::read_error(path, e.what()));
    }
    if (!entity) {
        log::warn(kTarget, "Failed to parse file {}: {}", path, entity.error().text());
        // Gone between the look and the read: a scan would not have listed it.
        if (entity.error().kind == VaultErrorKind::FileNotFound)
            return {};
        return {std::nullopt, explain_skipped_file(kind, path, entity.error())};
    }
    return {std::move(*entity), std::nullopt};
}

std::vector<Entity> scan_directory(EntityKind kind, const std::string& directory,
                                   const std::optional<std::vector<std::string>>& ignore) {
    return scan_directory_reporting(kind, directory, ignore).entities;
}

ScannedDirectory scan_directory_reporting(EntityKind kind, const std::string& directory,
                                          const std::optional<std::vector<std::string>>& ignore) {
    std::vector<std::optional<Entity>> slots;
    ScannedDirectory out;
    out.skipped = scan_directory_each(
        kind, directory, ignore, [&](std::size_t count) { slots.resize(count); },
        [&](unsigned, std::size_t index, Entity&& entity) { slots[index] = std::move(entity); });
    for (auto& slot : slots)
        if (slot)
            out.entities.push_back(std::move(*slot));
    return out;
}

std::vector<SkippedFile> scan_directory_each(EntityKind kind, const std::string& directory,
                                             const std::optional<std::vector<std::string>>& ignore,
                                             const std::function<void(std::size_t)>& expect,
                                             const EntitySink& keep, unsigned workers) {
    log::debug(kTarget, "Scanning directory: {}", directory);
    const std::optional<IgnoreSet> ignore_set = build_ignore_set(ignore);

    if (!is_directory_path(directory)) {
        log::debug(kTarget, "Directory does not exist or is not a directory: {}", directory);
        return {};
    }
    auto candidates = list_candidates(directory, ignore_set);
    if (!candidates) {
        log::warn(kTarget, "Failed to read directory {}: {}", directory, candidates.error());
        return {};
    }
    remove_stale_temp_files_among(directory, candidates->temporary, TempNames::Vault);
    const std::vector<std::string>* names = &candidates->names;
    log::debug(kTarget, "Found {} .md files to process in {}", names->size(), directory);
    if (names->size() == kMaxFilesPerDirectory)
        log::warn(kTarget,
                  "Directory {} contains {} or more files - processing limited to {} for safety",
                  directory, kMaxFilesPerDirectory, kMaxFilesPerDirectory);

    // Each record goes to the sink on the worker that read it, so whatever the sink builds
    // from it is built there too (a record is large: memory first touched on one thread
    // costs that thread a page fault per few records). The rare failures are set aside with
    // their index and reported in name order.
    expect(names->size());
    std::mutex failures_lock;
    std::vector<std::pair<std::size_t, VaultError>> failures;
    auto parsed = parallel_for(
        names->size(),
        [&](std::size_t i, unsigned worker) {
            const std::string path = join_vault_path(directory, lossy_utf8((*names)[i]));
            // One file that cannot be handled (memory exhausted, say) is skipped like any
            // unreadable file; it never fails the scan.
            std::expected<Entity, VaultError> entity;
            try {
                entity = parse_entity_file(kind, path);
            } catch (const std::exception& e) {
                entity = std::unexpected(VaultError::read_error(path, e.what()));
            }
            if (entity) {
                log::debug(kTarget, "Successfully parsed: {}", path);
                keep(worker, i, std::move(*entity));
                return;
            }
            log::warn(kTarget, "Failed to parse file {}: {}", path, entity.error().text());
            std::lock_guard guard(failures_lock);
            failures.emplace_back(i, std::move(entity.error()));
        },
        workers);
    if (!parsed) {
        log::error(kTarget, "Failed to create thread pool for scanning {}: {}", directory,
                   parsed.error());
        return {};
    }
    std::vector<SkippedFile> skipped;
    std::ranges::sort(failures, {}, &std::pair<std::size_t, VaultError>::first);
    for (const auto& [index, error] : failures)
        if (error.kind != VaultErrorKind::FileNotFound)
            skipped.push_back(explain_skipped_file(
                kind, join_vault_path(directory, lossy_utf8((*names)[index])), error));
    for (const std::string& name : candidates->undecodable) {
        SkippedFile file;
        file.reason = SkippedFile::Reason::NameNotUtf8;
        file.path = join_vault_path(directory, escaped_file_name(name));
        file.message = undecodable_name_message(name);
        log::warn(kTarget, "Skipping file whose name is not UTF-8: {}", file.path);
        skipped.push_back(std::move(file));
    }
    for (const std::string& name : candidates->over_limit) {
        SkippedFile file;
        file.reason = SkippedFile::Reason::OverLimit;
        file.path = join_vault_path(directory, lossy_utf8(name));
        skipped.push_back(std::move(file));
    }
    return skipped;
}

}  // namespace pellix
