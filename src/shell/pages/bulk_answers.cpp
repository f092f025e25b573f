/*
 * A mutex-guarded table maps random tokens to texts: put() files a text and starts its expiry
 * timer, and take() moves it out, so whichever of reader and timer comes first removes the entry
 * and the other finds nothing.
 */
#include "pages/bulk_answers.h"

#include <QRandomGenerator>
#include <QTimer>

namespace pellix::shell {
namespace {

constexpr int kUnreadLifetimeMs = 60'000;
const QString kPrefix = QStringLiteral("/~answer/");

// 128 random bits from the system's generator, as hex.
QString newToken() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

}  // namespace

BulkAnswers::BulkAnswers(QObject* parent) : QObject(parent) {}

QString BulkAnswers::put(QByteArray text) {
    const QString token = newToken();
    {
        std::lock_guard guard(lock_);
        answers_.insert(token, std::move(text));
    }
    // With `this` as context, the callback is dropped if the store is destroyed first.
    QTimer::singleShot(kUnreadLifetimeMs, this, [this, token] {
        std::lock_guard guard(lock_);
        answers_.remove(token);
    });
    // Emitted after the lock is released, since a directly connected slot calling take() would
    // otherwise deadlock.
    emit kept();
    // Drops the leading slash: "~answer/<token>" here, "/~answer/<token>" in take().
    return kPrefix.mid(1) + token;
}

std::optional<QByteArray> BulkAnswers::take(const QString& path) {
    if (!isAnswerPath(path))
        return std::nullopt;
    std::lock_guard guard(lock_);
    auto found = answers_.find(path.mid(kPrefix.size()));
    if (found == answers_.end())
        return std::nullopt;
    QByteArray text = std::move(found.value());
    answers_.erase(found);
    return text;
}

bool BulkAnswers::isAnswerPath(const QString& path) {
    return path.startsWith(kPrefix);
}

}  // namespace pellix::shell
