/*
 * Queues incoming links while no page listens and passes them on once one does.
 */
#include "pages/deep_link_relay.h"

#include <utility>

namespace pellix::shell {

DeepLinkRelay::DeepLinkRelay(QStringList launchLinks, Deliver deliver)
    : launchLinks_(std::move(launchLinks)), deliver_(std::move(deliver)) {}

QStringList DeepLinkRelay::takeLaunchLinks() {
    return std::exchange(launchLinks_, {});
}

void DeepLinkRelay::receive(const QStringList& links) {
    if (links.isEmpty())
        return;
    if (!listening_) {
        queued_.append(links);
        return;
    }
    deliver_(links);
}

void DeepLinkRelay::pageListening() {
    listening_ = true;
    // The queue is emptied before delivery and listening_ is already set, so links received during
    // the callback are delivered directly.
    if (!queued_.isEmpty())
        deliver_(std::exchange(queued_, {}));
}

void DeepLinkRelay::pageGone() {
    listening_ = false;
}

}  // namespace pellix::shell
