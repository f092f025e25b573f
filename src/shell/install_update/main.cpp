// pellix-install-update PACKAGE SHA256 VERSION: run as root through pkexec by the program's
// updater. Installs the package only when it is the verified file and the offered version.

#include "install_update.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (::geteuid() != 0) {
        std::fprintf(stderr, "pellix-install-update: must run as root\n");
        return 2;
    }
    auto request =
        pellix::install_update::parse_arguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!request) {
        std::fprintf(stderr, "pellix-install-update: %s\n", request.error().c_str());
        return 2;
    }
    // No question may wait for an answer: the program gives this step no input.
    ::setenv("DEBIAN_FRONTEND", "noninteractive", 1);
    ::umask(022);
    if (auto installed = pellix::install_update::install(*request, {}); !installed) {
        std::fprintf(stderr, "pellix-install-update: %s\n", installed.error().c_str());
        return 3;
    }
    return 0;
}
