#include "freedesktop_trash.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

namespace pellix {
namespace {

std::string quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

std::string error_text(int error) {
    return std::generic_category().message(error);
}

// An environment variable that names an absolute path; relative ones are ignored, as the
// XDG base-directory rules say.
std::filesystem::path absolute_from_environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return {};
    return std::filesystem::path(value);
}

// Makes each missing folder of the path with mode 0700; the error names the folder.
std::expected<void, std::string> make_private_directories(const std::filesystem::path& path) {
    std::filesystem::path partial;
    for (const std::filesystem::path& part : path) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST)
            continue;
        return std::unexpected("cannot make the folder " + quoted(partial) + ": " +
                               error_text(errno));
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::unexpected(quoted(path) + " is not a folder");
    return {};
}

}  // namespace

std::expected<std::filesystem::path, std::string> prepare_home_trash() {
    // Without a home, Qt would take the root folder for it and trash into "/.Trash-<uid>".
    const std::filesystem::path home = absolute_from_environment("HOME");
    if (home.empty())
        return std::unexpected(std::string("there is no home trash: HOME is not set"));
    std::filesystem::path data_home = absolute_from_environment("XDG_DATA_HOME");
    if (data_home.empty())
        data_home = home / ".local" / "share";
    const std::filesystem::path trash = data_home / "Trash";
    for (const char* folder : {"files", "info"})
        if (auto made = make_private_directories(trash / folder); !made)
            return std::unexpected(made.error());
    return trash;
}

bool is_in_a_trash(const std::filesystem::path& trashed, const std::filesystem::path& home_trash) {
    const std::filesystem::path files = trashed.parent_path();
    if (files.filename() != "files")
        return false;
    const std::filesystem::path trash = files.parent_path();
    std::error_code ec;
    if (trash.lexically_normal() == home_trash.lexically_normal() ||
        std::filesystem::equivalent(trash, home_trash, ec))
        return true;
    const std::string uid = std::to_string(::getuid());
    return trash.filename() == ".Trash-" + uid ||
           (trash.filename() == uid && trash.parent_path().filename() == ".Trash");
}

std::expected<TrashedFile, std::string> move_to_freedesktop_trash(
    const std::filesystem::path& path) {
    const auto refuse = [&](const std::string& why) {
        return std::unexpected("cannot move " + quoted(path) + " to the trash: " + why);
    };
    QFile file(QString::fromStdString(path.string()));
    if (!file.exists())
        return std::unexpected(std::string("No such file or directory"));
    auto home_trash = prepare_home_trash();
    if (!home_trash)
        return refuse(home_trash.error());
    if (!file.moveToTrash()) {
        const QString reason = file.errorString();
        return refuse(reason.isEmpty() ? std::string("the trash refused it")
                                       : reason.toStdString());
    }
    // After the move the file object names the file's place in the trash.
    const std::filesystem::path trashed(file.fileName().toStdString());
    const std::filesystem::path info =
        trashed.parent_path().parent_path() / "info" / (trashed.filename().string() + ".trashinfo");
    if (is_in_a_trash(trashed, *home_trash))
        return TrashedFile{trashed, info};

    // Anywhere else the user would never look for it: put it back, with the record of its
    // origin written beside it.
    if (::rename(trashed.c_str(), path.c_str()) != 0)
        return refuse("it was put in " + quoted(trashed.parent_path()) +
                      " and could not be moved back: " + error_text(errno));
    std::error_code ignored;
    std::filesystem::remove(info, ignored);
    return refuse("the system put it in " + quoted(trashed.parent_path()) +
                  ", which is no trash folder; it is back in its place");
}

}  // namespace pellix
