// Linked into pellix-desktop-testing and the shell's tests only; never installed.
#include "updates/test_build.h"

namespace pellix::shell {

bool isTestBuild() {
    return true;
}

}  // namespace pellix::shell
