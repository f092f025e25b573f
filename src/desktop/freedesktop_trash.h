#pragma once

#include "platform.h"

#include <expected>
#include <filesystem>
#include <string>

namespace pellix {

// The freedesktop.org trash on Linux desktops, around QFile::moveToTrash. Qt picks the trash
// folder itself and, when it cannot make the home trash, moves the file into `files/` under
// the process's current directory and calls that success; with HOME unset it uses the root
// folder's. So the home trash is made first, as the freedesktop trash rules allow, and where the
// file went is checked afterwards.

// The home trash, $XDG_DATA_HOME/Trash (by default ~/.local/share/Trash), with its `files`
// and `info` folders, made private (0700) where missing. Fails when there is no home
// directory or a folder cannot be made.
std::expected<std::filesystem::path, std::string> prepare_home_trash();

// Whether `trashed` lies in the `files` folder of a trash: the home trash, or the top-level
// trash (`.Trash/<uid>` or `.Trash-<uid>`) of the volume the file was on.
bool is_in_a_trash(const std::filesystem::path& trashed, const std::filesystem::path& home_trash);

// Moves a file to the trash and returns where it lies there (the file and its `.trashinfo`), or
// fails with a text naming the file and leaves it where it was.
std::expected<TrashedFile, std::string> move_to_freedesktop_trash(
    const std::filesystem::path& path);

}  // namespace pellix
