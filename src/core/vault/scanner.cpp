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
};

// Lists the names of regular `.md` files in directory order, up to the limit; the names
// beyond it are collected for the report.
std::expected<Candidates, std::string> list_candidates(const std::string& directory,
                                                       const std::optional<IgnoreSet>& ignore) {
    Candidates candidates;
    std::vector<std::string>& names = candidates.names;
    auto listed = for_each_regular_file(directory, [&](std::string_view name) {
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
        else
            return false;
        return true;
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
    log::debug(kTarget, "Scanning directory: {}", directory);
    const std::optional<IgnoreSet> ignore_set = build_ignore_set(ignore);

    if (!is_directory_path(directory)) {
        log::debug(kTarget, "Directory does not exist or is not a directory: {}", directory);
        return {};
    }
    remove_stale_temp_files(directory, TempNames::Vault);
    auto candidates = list_candidates(directory, ignore_set);
    if (!candidates) {
        log::warn(kTarget, "Failed to read directory {}: {}", directory, candidates.error());
        return {};
    }
    const std::vector<std::string>* names = &candidates->names;
    log::debug(kTarget, "Found {} .md files to process in {}", names->size(), directory);
    if (names->size() == kMaxFilesPerDirectory)
        log::warn(kTarget,
                  "Directory {} contains {} or more files - processing limited to {} for safety",
                  directory, kMaxFilesPerDirectory, kMaxFilesPerDirectory);

    // The records are parsed straight into their places in one array (a record is large:
    // every extra array of them costs a page fault per few records), and the rare failures
    // are set aside with their index, then the array is closed up over their places.
    ScannedDirectory out;
    out.entities.resize(names->size());
    std::mutex failures_lock;
    std::vector<std::pair<std::size_t, VaultError>> failures;
    auto parsed = parallel_for(names->size(), [&](std::size_t i) {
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
            out.entities[i] = std::move(*entity);
            return;
        }
        log::warn(kTarget, "Failed to parse file {}: {}", path, entity.error().text());
        std::lock_guard guard(failures_lock);
        failures.emplace_back(i, std::move(entity.error()));
    });
    if (!parsed) {
        log::error(kTarget, "Failed to create thread pool for scanning {}: {}", directory,
                   parsed.error());
        return {};
    }
    if (!failures.empty()) {
        std::ranges::sort(failures, {}, &std::pair<std::size_t, VaultError>::first);
        std::size_t kept = 0;
        auto failure = failures.begin();
        for (std::size_t i = 0; i < out.entities.size(); ++i) {
            if (failure != failures.end() && failure->first == i) {
                if (failure->second.kind != VaultErrorKind::FileNotFound)
                    out.skipped.push_back(explain_skipped_file(
                        kind, join_vault_path(directory, lossy_utf8((*names)[i])),
                        failure->second));
                ++failure;
                continue;
            }
            if (kept != i)
                out.entities[kept] = std::move(out.entities[i]);
            ++kept;
        }
        out.entities.resize(kept);
    }
    for (const std::string& name : candidates->undecodable) {
        SkippedFile skipped;
        skipped.reason = SkippedFile::Reason::NameNotUtf8;
        skipped.path = join_vault_path(directory, escaped_file_name(name));
        skipped.message = undecodable_name_message(name);
        log::warn(kTarget, "Skipping file whose name is not UTF-8: {}", skipped.path);
        out.skipped.push_back(std::move(skipped));
    }
    for (const std::string& name : candidates->over_limit) {
        SkippedFile skipped;
        skipped.reason = SkippedFile::Reason::OverLimit;
        skipped.path = join_vault_path(directory, lossy_utf8(name));
        out.skipped.push_back(std::move(skipped));
    }
    return out;
}

}  // namespace pellix
