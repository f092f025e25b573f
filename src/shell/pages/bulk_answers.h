#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <mutex>
#include <optional>

namespace pellix::shell {

// Large answers wait here until their page reads them over the page scheme, once.
//
// The web channel carries an answer as a UTF-16 string inside a JSON message of its own:
// for a 10,000-task list (about 5 MB) that costs the main thread and the page several
// copies, an escape pass and a second parse. Read as a plain response it is one copy and
// one parse. Each answer has its own unguessable address and is gone once read or after a
// minute unread (a page that reloaded mid-call never asks for it).
class BulkAnswers : public QObject {
    Q_OBJECT
  public:
    // Answers at least this long go by the page scheme; smaller ones by the channel.
    static constexpr qsizetype kMinimumSize = 256 * 1024;

    explicit BulkAnswers(QObject* parent);

    // Keeps the text; returns the path, relative to the pages' folder, it is read from.
    QString put(QByteArray text);

    // The text kept under a request path ("/~answer/<token>"), removed as it is taken;
    // nothing for an unknown, taken or expired path.
    std::optional<QByteArray> take(const QString& path);

    // Whether a request path is one of ours, read or not.
    static bool isAnswerPath(const QString& path);

  signals:
    // An answer was kept: large work was just done for a page.
    void kept();

  private:
    mutable std::mutex lock_;
    QHash<QString, QByteArray> answers_;
};

}  // namespace pellix::shell
