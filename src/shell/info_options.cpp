#include "info_options.h"

#include "app_identity.h"

#include <cstdio>
#include <string_view>

namespace pellix::shell {
namespace {

constexpr const char* kHelp =
    "Usage: pellix-desktop [pellix://LINK]\n"
    "       pellix-desktop --help | --version\n"
    "\n"
    "Task manager over Markdown files with YAML front matter.\n"
    "Only one instance runs per user: starting the program again brings the running\n"
    "window to the front and hands it the link, if one is given.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this text and exit\n"
    "      --version  print the version and exit\n"
    "\n"
    "Environment:\n"
    "  PELLIX_LOG     log level: error, warn, info (default) or debug\n"
    "\n"
    "Preferences live in $XDG_DATA_HOME/app.pellix.desktop/preferences.json\n"
    "(by default ~/.local/share/app.pellix.desktop).\n";

}  // namespace

std::optional<int> answer_info_options(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--")
            break;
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
