#pragma once

#include <QStringList>

#include <functional>

namespace pellix::shell {

// Holds pellix:// links until the main page listens, so that none is lost while the page is
// starting (a second launch during start-up, a reload) and all arrive in the order received.
// The links the program was started with are handed out once, when the page asks for them.
class DeepLinkRelay {
  public:
    using Deliver = std::function<void(const QStringList& links)>;

    DeepLinkRelay(QStringList launchLinks, Deliver deliver);

    // The start-up links; empty after the first call.
    QStringList takeLaunchLinks();

    // Links from a later launch: delivered now when the page listens, else queued.
    void receive(const QStringList& links);

    // The page listens: queued links are delivered together, in order.
    void pageListening();

    // The page is going away or loading again: hold links until it listens again.
    void pageGone();

    bool listening() const { return listening_; }

  private:
    QStringList launchLinks_;
    QStringList queued_;
    Deliver deliver_;
    bool listening_ = false;
};

}  // namespace pellix::shell
