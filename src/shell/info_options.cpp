/*
 * Answers the two options that need nothing but standard output. The caller returns from main with
 * the value it gets, and goes on to start the program only when there is none.
 */
#include "info_options.h"

#include "app_identity.h"

#include <cstdio>
#include <string_view>

namespace pellix::shell {
namespace {

// The text ends with its own newline, because fputs adds none.
constexpr const char* kHelp =
    "Usage: pellix-desktop [pellix://LINK]\n"
    "       pellix-desktop --quick-entry\n"
    "       pellix-desktop --help | --version\n"
    "\n"
    "Task manager over Markdown files with YAML front matter.\n"
    "Only one instance runs per user: starting the program again brings the running\n"
    "window to the front and hands it the link, if one is given.\n"
    "\n"
    "Options:\n"
    "      --quick-entry  show the quick entry window of the running program, or hide\n"
    "                     it when it is shown; with no program running, start one that\n"
    "                     shows only the quick entry window. Bind it to a key in the\n"
    "                     desktop's keyboard settings where the desktop owns global\n"
    "                     shortcuts (Wayland)\n"
    "  -h, --help         print this text and exit\n"
    "      --version      print the version and exit\n"
    "\n"
    "Environment:\n"
    "  PELLIX_LOG     log level: error, warn, info (default) or debug\n"
    "  XDG_ACTIVATION_TOKEN, DESKTOP_STARTUP_ID\n"
    "                 set by the desktop that starts the program; passed on to the\n"
    "                 running program so that its window may take the keyboard focus\n"
    "\n"
    "Preferences live in $XDG_DATA_HOME/app.pellix.desktop/preferences.json\n"
    "(by default ~/.local/share/app.pellix.desktop).\n";

}  // namespace

std::optional<int> answer_info_options(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // The view makes == compare characters; two char pointers would compare addresses.
        const std::string_view argument(argv[i]);
        // What follows a bare "--" is an operand, so `pellix-desktop -- --help` gives nullopt and
        // the program starts.
        if (argument == "--")
            break;
        // The first match wins: `--version --help` prints only the version. Other arguments are
        // passed over without complaint, so `--quick-entry --help` still prints the help.
        if (argument == "--help" || argument == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("%s %s\n", kProductName, kAppVersion);
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace pellix::shell
