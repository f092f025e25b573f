#pragma once

namespace pellix::shell {

// Whether this program is the test build: its update address and key may then come from the
// environment, and plain http is accepted from the local servers the tests run. The packaged
// program answers false, so nothing in its environment can change whom it trusts.
bool isTestBuild();

}  // namespace pellix::shell
