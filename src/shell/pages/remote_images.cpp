/*
 * Fetches one image for a page request and answers the request with it. serve() reads the address
 * from the src query item, checks it and starts a network get; the finished handler then checks
 * the error state, the final address and the content type before the bytes go back. The request
 * job can vanish while the fetch runs, so that handler tests a guarded pointer to it first. All
 * fetches share one network manager, owned by the object.
 */
#include "pages/remote_images.h"

#include "log.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>
#include <QWebEngineUrlRequestJob>

namespace pellix::shell {
namespace {

constexpr std::string_view kTarget = "pellix::images";
// Limits a stall rather than the whole download: Qt aborts the transfer when no bytes move for 30
// seconds.
constexpr int kTimeoutMs = 30000;

bool isFetchable(const QUrl& url, bool allowPlainHttp) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") ||
            (allowPlainHttp && url.scheme() == QLatin1String("http")));
}

// Raster formats only: an SVG document served under the pages' origin could run script if
// it were ever shown as a page.
bool isRasterImage(const QByteArray& mime) {
    static const QList<QByteArray> kinds = {
        "image/png",  "image/jpeg", "image/gif",    "image/webp",
        "image/avif", "image/bmp",  "image/x-icon", "image/vnd.microsoft.icon"};
    return kinds.contains(mime);
}

}  // namespace

RemoteImages::RemoteImages(bool allowPlainHttp, QObject* parent)
    : QObject(parent), allowPlainHttp_(allowPlainHttp), network_(new QNetworkAccessManager(this)) {
    // Redirects may go from http to https but not from https to http; the finished handler still
    // checks where the chain ended.
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

bool RemoteImages::isRemoteImagePath(const QString& path) {
    return path == QLatin1String("/remote-image");
}

void RemoteImages::serve(QWebEngineUrlRequestJob* job) {
    const QUrl source(
        QUrlQuery(job->requestUrl()).queryItemValue(QStringLiteral("src"), QUrl::FullyDecoded),
        QUrl::StrictMode);
    if (!isFetchable(source, allowPlainHttp_)) {
        log::warn(kTarget, "Refused to fetch the image {}", source.toDisplayString().toStdString());
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    log::info(kTarget, "Fetching the image {}", source.toDisplayString().toStdString());
    QNetworkRequest request(source);
    request.setTransferTimeout(kTimeoutMs);
    request.setRawHeader("Accept", "image/avif,image/webp,image/png,image/*;q=0.8");
    // No cookies are kept or sent: image servers cannot tie one fetch to the next.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = network_->get(request);
    QPointer<QWebEngineUrlRequestJob> pending(job);
    // A page that goes away takes its request with it.
    connect(job, &QObject::destroyed, reply, &QNetworkReply::abort);
    // abort() finishes the reply with an error, so an image that passes kMaxBytes (20 << 20, or
    // 20,971,520 bytes) lands in the failure branch below.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, pending, source] {
        reply->deleteLater();
        // Qt clears a QPointer before it emits destroyed, so the abort caused by a vanished job
        // stops here.
        if (!pending)
            return;
        // "Image/PNG; q=1" becomes "image/png"; a missing header gives an empty value, which
        // isRasterImage() refuses.
        const QByteArray mime = reply->header(QNetworkRequest::ContentTypeHeader)
                                    .toByteArray()
                                    .split(';')
                                    .first()
                                    .trimmed()
                                    .toLower();
        if (reply->error() != QNetworkReply::NoError ||
            !isFetchable(reply->url(), allowPlainHttp_) || !isRasterImage(mime)) {
            log::warn(kTarget, "The image {} could not be loaded: {}",
                      source.toDisplayString().toStdString(),
                      reply->error() != QNetworkReply::NoError ? reply->errorString().toStdString()
                                                               : "not a raster image");
            pending->fail(QWebEngineUrlRequestJob::RequestFailed);
            return;
        }
        // The job owns the buffer: it must outlive this handler, because the engine reads from it
        // after reply() returns.
        auto* buffer = new QBuffer(pending);
        buffer->setData(reply->readAll());
        buffer->open(QIODevice::ReadOnly);
        pending->reply(mime, buffer);
    });
}

}  // namespace pellix::shell
