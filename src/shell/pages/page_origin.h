#pragma once

#include <QString>
#include <QUrl>

namespace pellix::shell {

// The custom scheme the packaged pages are served from.
inline constexpr const char* kPageScheme = "pellix-app";
inline constexpr const char* kPageHost = "ui";

// Where our pages come from: the packaged scheme, or the dev server in development builds.
class PageOrigin {
  public:
    explicit PageOrigin(bool dev_server);

    // The address of one of our pages ("index.html", "quick-pane.html").
    QUrl page(const QString& file) const;

    // "scheme://host[:port]", the origin our pages run in.
    QString origin() const;

    // Whether a URL belongs to our pages (same scheme, host and port).
    bool isOwn(const QUrl& url) const;

  private:
    QUrl base_;
};

// Whether the system opener may receive this link: http, https, mailto and obsidian only.
bool isExternallyOpenable(const QUrl& url);

// The link as the system opener receives it. A mail link keeps its addresses and only the
// `subject`, `cc`, `bcc` and `body` fields: others, such as `attach`, would let a note make the
// mail program attach a local file.
QUrl forExternalOpening(const QUrl& url);

}  // namespace pellix::shell
