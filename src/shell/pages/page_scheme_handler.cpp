#include "pages/page_scheme_handler.h"

#include "log.h"
#include "pages/bulk_answers.h"
#include "pages/page_origin.h"
#include "pages/remote_images.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace pellix::shell {

// Scripts only from the program's own files: vault text that slipped into the page as
// markup could not run. Styles stay open to inline values (components set them per element).
// Images only from the program and data addresses: a note's remote image would tell its
// server that the note was opened, so the page loads one only through the remote image route
// once the user asks for it.
const char* const kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; object-src 'none'; base-uri 'none'; "
    "style-src 'self' 'unsafe-inline'; img-src 'self' data:; font-src 'self' data:; "
    "connect-src 'self'";

namespace {

// Qt 6.4 cannot add response headers to a scheme reply, so the policy goes into the
// document as its first element, where the browser applies it before any script runs.
QByteArray withPolicy(const QByteArray& html) {
    const QByteArray meta = QByteArray("<meta http-equiv=\"Content-Security-Policy\" content=\"") +
                            kContentSecurityPolicy + "\">";
    const int head = html.indexOf("<head>");
    if (head < 0)
        return meta + html;
    QByteArray out = html;
    out.insert(head + 6, meta);
    return out;
}

QByteArray mimeTypeFor(const QString& path) {
    if (path.endsWith(QLatin1String(".js")) || path.endsWith(QLatin1String(".mjs")))
        return "text/javascript";
    if (path.endsWith(QLatin1String(".css")))
        return "text/css";
    if (path.endsWith(QLatin1String(".html")))
        return "text/html";
    if (path.endsWith(QLatin1String(".svg")))
        return "image/svg+xml";
    if (path.endsWith(QLatin1String(".json")))
        return "application/json";
    return QMimeDatabase().mimeTypeForFile(path).name().toUtf8();
}

}  // namespace

PageSchemeHandler::PageSchemeHandler(QDir root, BulkAnswers* answers, RemoteImages* images,
                                     QObject* parent)
    : QWebEngineUrlSchemeHandler(parent),
      root_(std::move(root)),
      answers_(answers),
      images_(images) {}

void PageSchemeHandler::registerScheme() {
    QWebEngineUrlScheme scheme(kPageScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // No LocalAccessAllowed: the pages never read file: addresses, so they get no way to.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                    QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    log::debug("pellix::pages", "Serving {}", url.toDisplayString().toStdString());
    if (url.host() != QLatin1String(kPageHost) || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (BulkAnswers::isAnswerPath(url.path())) {
        std::optional<QByteArray> text = answers_ ? answers_->take(url.path()) : std::nullopt;
        if (!text) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(std::move(*text));
        buffer->open(QIODevice::ReadOnly);
        job->reply("application/json", buffer);
        return;
    }
    if (RemoteImages::isRemoteImagePath(url.path())) {
        if (images_)
            images_->serve(job);
        else
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    QString relative = QUrl::fromPercentEncoding(url.path().toUtf8());
    if (relative.isEmpty() || relative == QLatin1String("/"))
        relative = QStringLiteral("/index.html");
    const QString path = QDir::cleanPath(root_.absolutePath() + relative);
    const QString rootPath = QDir::cleanPath(root_.absolutePath()) + QLatin1Char('/');
    if (!path.startsWith(rootPath) || !QFileInfo(path).isFile()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    QByteArray body = file.readAll();
    const QByteArray mime = mimeTypeFor(path);
    if (mime == "text/html")
        body = withPolicy(body);
    auto* buffer = new QBuffer(job);
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    job->reply(mime, buffer);
}

}  // namespace pellix::shell
