#pragma once

#include "pages/page_origin.h"

#include <QWebEnginePage>

#include <functional>

namespace pellix::shell {

// A web page that stays on our origin: navigation elsewhere is refused, and clicked links
// and new-window requests go to the system opener when their scheme allows it.
class AppPage : public QWebEnginePage {
    Q_OBJECT
  public:
    using Opener = std::function<void(const QUrl&)>;

    AppPage(const PageOrigin& origin, Opener opener, QWebEngineProfile* profile);

    // Called when the main frame is about to leave its document for another of our pages (a
    // load or reload); never for a navigation that is refused, which leaves the document be.
    std::function<void()> onLeavingDocument;

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override;

  private:
    void handOver(const QUrl& url);

    const PageOrigin& origin_;
    Opener opener_;
};

}  // namespace pellix::shell
