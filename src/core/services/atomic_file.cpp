/*
 * Replaces a file by way of a uniquely named temporary sibling. write_file_atomically draws a
 * name, lets replace_file do the disk work, and turns a failure into one log line and a stage for
 * the caller.
 */
#include "services/atomic_file.h"

#include "fs/file_replace.h"
#include "fs/text_file.h"
#include "fs/utf8_path.h"
#include "log.h"

#include <fmt/format.h>

#include <cerrno>
#include <random>

namespace pellix {
namespace {

std::uint64_t random_u64() {
    // One engine per thread, so concurrent writers need no lock and each thread seeds its own
    // sequence.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return engine();
}

}  // namespace

std::filesystem::path unique_temp_sibling(const std::filesystem::path& target) {
    std::filesystem::path temp = target;
    // Only the last extension goes: "a.b.json" becomes "a.b.", 16 hex digits and ".tmp". Staying
    // in the target's folder lets the rename work within one file system.
    temp.replace_filename(
        path_from_utf8(fmt::format("{}.{:016x}.tmp", path_to_utf8(target.stem()), random_u64())));
    return temp;
}

std::expected<void, AtomicWriteError> write_file_atomically(const std::filesystem::path& target,
                                                            std::string_view text,
                                                            const AtomicWriteLog& log) {
    auto written = replace_file(unique_temp_sibling(target), target, text);
    // A name taken by a leftover of a crashed run: draw another one.
    for (int attempt = 0; !written && written.error().step == FileReplaceError::Step::CreateTemp &&
                          written.error().error == EEXIST && attempt < 3;
         ++attempt)
        written = replace_file(unique_temp_sibling(target), target, text);
    if (written)
        return {};

    const std::string reason = os_error_text(written.error().error);
    // Rename alone counts as Finalize; a failure in another step is reported as Write.
    if (written.error().step == FileReplaceError::Step::Rename) {
        log::error(log.target, "{}{}", log.finalize_failed, reason);
        return std::unexpected(AtomicWriteError{AtomicWriteStage::Finalize, reason});
    }
    log::error(log.target, "{}{}", log.write_failed, reason);
    return std::unexpected(AtomicWriteError{AtomicWriteStage::Write, reason});
}

}  // namespace pellix
