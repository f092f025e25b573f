/*
 * Decides which URLs count as the program's own pages, builds their addresses from one base, and
 * judges which links may go to the system opener.
 */
#include "page_origin.h"

namespace pellix::shell {

PageOrigin::PageOrigin(bool dev_server)
    : base_(dev_server ? QUrl(QStringLiteral("http://localhost:1420/"))
                       : QUrl(QStringLiteral("%1://%2/").arg(kPageScheme, kPageHost))) {}

QUrl PageOrigin::page(const QString& file) const {
    return base_.resolved(QUrl(file));
}

QString PageOrigin::origin() const {
    return base_.toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
}

bool PageOrigin::isOwn(const QUrl& url) const {
    // QUrl gives -1 for a port that is not spelled out, so localhost without :1420 does not match
    // the dev server.
    return url.scheme() == base_.scheme() && url.host() == base_.host() &&
           url.port() == base_.port();
}

bool isExternallyOpenable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
            scheme == QLatin1String("mailto") || scheme == QLatin1String("obsidian"));
}

}  // namespace pellix::shell
