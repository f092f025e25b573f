#include "fs/file_replace.h"

#include "fs/utf8_path.h"
#include "fs/win/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace pellix {
namespace {

using Step = FileReplaceError::Step;

// Closes a Win32 file handle once.
class FileHandle {
  public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { close(); }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    bool close() {
        if (handle_ == INVALID_HANDLE_VALUE)
            return true;
        return ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0;
    }

  private:
    HANDLE handle_;
};

// Moves the finished temporary file onto the target. While another program (or another of
// our own saves) is replacing or deleting the same name, Windows refuses with "access denied"
// or a sharing violation for a moment; such a refusal is tried again for up to a second.
bool move_into_place(const std::wstring& temp, const std::wstring& target, DWORD flags) {
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(temp.c_str(), target.c_str(), flags))
            return true;
        const DWORD error = ::GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 100)
            return false;
        // A directory in the way stays there: no point in waiting.
        const DWORD attributes = ::GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(10);
    }
}

bool write_all(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, content.data(), chunk, &written, nullptr))
            return false;
        content.remove_prefix(written);
    }
    return true;
}

// Writes the finished temporary file: created exclusively, flushed, closed.
std::expected<void, FileReplaceError> write_temp(const std::wstring& temp_name,
                                                 std::string_view content) {
    const auto fail = [&](Step step) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temp_name.c_str());
        return std::unexpected(FileReplaceError{step, win::errno_from_win32(error)});
    };
    // CREATE_NEW is the exclusive create; other programs may read the file while it is
    // written, and may delete or rename it, so that we never block their own replacements.
    FileHandle file(::CreateFileW(temp_name.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return std::unexpected(
            FileReplaceError{Step::CreateTemp, win::errno_from_win32(::GetLastError())});
    if (!write_all(file.get(), content))
        return fail(Step::WriteTemp);
    // Without this flush a crash right after the rename could leave an empty target.
    if (!::FlushFileBuffers(file.get()))
        return fail(Step::FlushTemp);
    if (!file.close())
        return fail(Step::WriteTemp);
    return {};
}

// The error of a failed move onto the target, after removing the temporary file. Windows
// refuses a move onto a directory as access denied; say what it is, as the POSIX rename does.
FileReplaceError move_failure(const std::wstring& temp_name, const std::wstring& target_name) {
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(target_name.c_str());
    ::DeleteFileW(temp_name.c_str());
    const bool onto_directory = error == ERROR_ACCESS_DENIED &&
                                attributes != INVALID_FILE_ATTRIBUTES &&
                                (attributes & FILE_ATTRIBUTE_DIRECTORY);
    return FileReplaceError{Step::Rename, onto_directory ? EISDIR : win::errno_from_win32(error)};
}

}  // namespace

std::expected<GuardedReplaceOutcome, FileReplaceError> replace_file_if_unchanged(
    const std::filesystem::path& temp, const std::filesystem::path& target,
    std::string_view content, std::string_view expected, const FileStamp& read_stamp) {
    using Result = GuardedReplaceOutcome::Result;
    const std::wstring temp_name = temp.wstring();
    const std::wstring target_name = target.wstring();
    if (auto written = write_temp(temp_name, content); !written) {
        // The folder itself is gone: so is the file.
        if (written.error().step == Step::CreateTemp && written.error().error == ENOENT)
            return GuardedReplaceOutcome{Result::Missing, std::nullopt};
        return std::unexpected(written.error());
    }
    if (replace_seams().before_replace)
        replace_seams().before_replace(target);

    // Windows has no exchange of two names: the target is compared with what was read right
    // before the move. A save made between the two is still replaced.
    std::string text;
    FileStamp now;
    auto current = read_entity_file_into(path_to_utf8(target), text, &now);
    const bool unchanged = current && now.device == read_stamp.device &&
                           now.inode == read_stamp.inode && now.size == read_stamp.size &&
                           now.modified_ns == read_stamp.modified_ns && text == expected;
    if (!unchanged) {
        ::DeleteFileW(temp_name.c_str());
        return GuardedReplaceOutcome{
            !current && current.error().not_found ? Result::Missing : Result::Changed,
            std::nullopt};
    }
    if (replace_seams().after_check)
        replace_seams().after_check(target);
    if (!move_into_place(temp_name, target_name,
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::unexpected(move_failure(temp_name, target_name));
    return GuardedReplaceOutcome{};
}

std::expected<void, FileReplaceError> replace_file(const std::filesystem::path& temp,
                                                   const std::filesystem::path& target,
                                                   std::string_view content, std::optional<mode_t>,
                                                   ExistingTarget existing) {
    const std::wstring temp_name = temp.wstring();
    const std::wstring target_name = target.wstring();
    if (auto written = write_temp(temp_name, content); !written)
        return written;

    // MOVEFILE_WRITE_THROUGH returns only once the rename is on disk. Without
    // MOVEFILE_REPLACE_EXISTING the move fails when the target exists, however new it is.
    const DWORD flags = existing == ExistingTarget::Replace
                            ? MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH
                            : MOVEFILE_WRITE_THROUGH;
    if (!move_into_place(temp_name, target_name, flags))
        return std::unexpected(move_failure(temp_name, target_name));
    return {};
}

}  // namespace pellix
