#pragma once

#include <QDir>
#include <QWebEngineUrlSchemeHandler>

namespace pellix::shell {

class BulkAnswers;
class RemoteImages;

// The content security policy of both pages.
extern const char* const kContentSecurityPolicy;

// Serves the packaged pages (ui/dist) under the page scheme. Paths that leave the folder are
// refused. Each HTML document carries the content security policy. Large command answers are
// read from here too, each once, and so are the remote images the user chose to load.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
  public:
    PageSchemeHandler(QDir root, BulkAnswers* answers, RemoteImages* images, QObject* parent);

    // Registers the scheme with the web engine; call before the application object exists.
    static void registerScheme();

    void requestStarted(QWebEngineUrlRequestJob* job) override;

  private:
    QDir root_;
    BulkAnswers* answers_;
    RemoteImages* images_;
};

}  // namespace pellix::shell
