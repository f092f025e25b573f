/*
 * Reads the launch's two tokens from the environment and takes the X server time out of a startup
 * id.
 */
#include "windows/activation_token.h"

#include <limits>

namespace pellix::shell {

ActivationToken ActivationToken::fromEnvironment() {
    return {qEnvironmentVariable("XDG_ACTIVATION_TOKEN"),
            qEnvironmentVariable("DESKTOP_STARTUP_ID")};
}

std::uint32_t startupIdTime(const QString& startupId) {
    // The last "_TIME" counts, so "a_TIME1_TIME52" gives 52.
    const qsizetype at = startupId.lastIndexOf(QLatin1String("_TIME"));
    if (at < 0)
        return 0;
    bool ok = false;
    const qulonglong time = startupId.mid(at + 5).toULongLong(&ok);
    if (!ok || time > std::numeric_limits<std::uint32_t>::max())
        return 0;
    return static_cast<std::uint32_t>(time);
}

}  // namespace pellix::shell
