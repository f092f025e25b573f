// Linked into the packaged program.
#include "updates/test_build.h"

namespace pellix::shell {

bool isTestBuild() {
    return false;
}

}  // namespace pellix::shell
