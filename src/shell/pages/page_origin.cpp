/*
 * Defines the base address of the program's pages, tests whether a URL belongs to it, and prepares
 * outside links for the system opener: isExternallyOpenable judges the scheme, and
 * forExternalOpening trims mail links.
 */
#include "pages/page_origin.h"

#include <QUrlQuery>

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
    return url.scheme() == base_.scheme() && url.host() == base_.host() &&
           url.port() == base_.port();
}

bool isExternallyOpenable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
            scheme == QLatin1String("mailto") || scheme == QLatin1String("obsidian"));
}

QUrl forExternalOpening(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
        return url;
    QUrlQuery kept;
    // Values stay percent-encoded throughout, so a body of a%26b is not split at its ampersand.
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyEncoded)) {
        // Names are decoded and lowercased before the comparison, so %53ubject counts as subject.
        // The query Subject=Hi&attach=x becomes subject=Hi.
        const QString name = QUrl::fromPercentEncoding(key.toUtf8()).toLower();
        if (name == QLatin1String("subject") || name == QLatin1String("cc") ||
            name == QLatin1String("bcc") || name == QLatin1String("body"))
            kept.addQueryItem(name, value);
    }
    QUrl cleaned = url;
    cleaned.setFragment(QString());
    // A null query removes the question mark as well, where an empty one would leave it behind.
    if (kept.isEmpty())
        cleaned.setQuery(QString());
    else
        cleaned.setQuery(kept.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return cleaned;
}

}  // namespace pellix::shell
