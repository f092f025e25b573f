#pragma once

#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QWebEngineUrlRequestJob;

namespace pellix::shell {

// Images from the web that a note names load only when the user asks for them: the pages'
// content policy allows no remote image, and the page asks for a chosen one under its own
// origin ("/remote-image?src=<address>"), which this class fetches. Opening a note therefore
// tells no server that it was read.
class RemoteImages : public QObject {
    Q_OBJECT
  public:
    // The largest image fetched.
    static constexpr qint64 kMaxBytes = 20 << 20;

    // `allowPlainHttp` lets test builds fetch from their local servers; otherwise https only.
    RemoteImages(bool allowPlainHttp, QObject* parent);

    // Whether a page-scheme path is the remote image route.
    static bool isRemoteImagePath(const QString& path);

    // Fetches the image the request names and answers the job with it, or fails the job when
    // the address is not https, the answer is not a raster image, or it is too large.
    void serve(QWebEngineUrlRequestJob* job);

  private:
    bool allowPlainHttp_;
    QNetworkAccessManager* network_;
};

}  // namespace pellix::shell
