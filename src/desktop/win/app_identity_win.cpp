#include "app_identity.h"

namespace pellix {

// Without Qt there is no application object to name: the Windows platform layer builds its
// directories from kAppIdentifier itself.
void apply_app_identity() {}

}  // namespace pellix
