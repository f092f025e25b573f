/*
 * Keeps a web page on its own origin and routes its console output into the log. Own pages load
 * normally; links that lead elsewhere, clicked in the main frame or asked for in a new window, go
 * through handOver, which checks the scheme before calling the opener.
 */
#include "pages/app_page.h"

#include "log.h"

#include <QWebEngineNewWindowRequest>

namespace pellix::shell {
namespace {
constexpr std::string_view kTarget = "pellix::page";
}

// The origin is kept by reference and must outlive the page.
AppPage::AppPage(const PageOrigin& origin, Opener opener, QWebEngineProfile* profile)
    : QWebEnginePage(profile, nullptr), origin_(origin), opener_(std::move(opener)) {
    // No second browser window ever opens; the link goes to the system opener instead.
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { handOver(request.requestedUrl()); });
}

bool AppPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    log::debug(kTarget, "Navigation request ({}) to {}", static_cast<int>(type),
               url.toDisplayString().toStdString());
    if (origin_.isOwn(url)) {
        // Runs before the navigation is accepted, while the old document is still in place;
        // subframe loads do not count.
        if (isMainFrame && onLeavingDocument)
            onLeavingDocument();
        return true;
    }
    // Redirects, typed addresses and subframe navigations to other origins are not handed over,
    // only refused with a warning.
    if (type == NavigationTypeLinkClicked && isMainFrame)
        handOver(url);
    else
        log::warn(kTarget, "Refused navigation to {}", url.toDisplayString().toStdString());
    return false;
}

void AppPage::handOver(const QUrl& url) {
    if (!isExternallyOpenable(url)) {
        log::warn(kTarget, "Refused to open {}", url.toDisplayString().toStdString());
        return;
    }
    if (opener_)
        opener_(forExternalOpening(url));
}

void AppPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                       int line, const QString& source) {
    // Our own log records are mirrored into the console; do not echo them back.
    if (message.startsWith(QLatin1String("[core] ")))
        return;
    // Only console errors become log warnings; the page's own warnings go to debug with the rest.
    if (level == ErrorMessageLevel)
        log::warn(kTarget, "{} ({}:{})", message.toStdString(), source.toStdString(), line);
    else
        log::debug(kTarget, "{} ({}:{})", message.toStdString(), source.toStdString(), line);
}

}  // namespace pellix::shell
