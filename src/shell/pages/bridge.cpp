/*
 * Carries calls from a page to the command router or the shell's operations and sends the results
 * back under the caller's id. invoke parses the arguments, then picks a route by name prefix and
 * by the thread a command runs on; the routes meet again in answer, which chooses between the two
 * result signals. The bridge may be destroyed while a call is pending, so deferred work holds a
 * QPointer and checks it before use.
 */
#include "pages/bridge.h"

#include "commands/command_router.h"
#include "log.h"
#include "operations/platform_operations.h"
#include "pages/bulk_answers.h"
#include "services/bounded_json.h"
#include "startup_scan.h"
#include "windows/window_registry.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace pellix::shell {
namespace {

// Reports failure through error, which must be empty on entry; the value returned is then null.
// Blank text means no arguments and gives {}, while [1] is refused because it is not an object.
nlohmann::json parseArgs(const QString& text, std::string& error) {
    if (text.trimmed().isEmpty())
        return nlohmann::json::object();
    try {
        auto args = parse_bounded_json<nlohmann::json>(text.toStdString());
        if (args.too_deep)
            error = json_too_deep_text();
        else if (!args.value.is_object())
            error = "arguments must be a JSON object";
        else
            return std::move(args.value);
    } catch (const nlohmann::json::exception&) {
        error = "arguments must be a JSON object";
    }
    return {};
}

}  // namespace

Bridge::Bridge(const CommandRouter& router, PlatformOperations& operations, WindowRegistry& windows,
               ShellWindow& window, BulkAnswers* answers, StartupScan* startup, QObject* parent)
    : QObject(parent),
      router_(router),
      operations_(operations),
      windows_(windows),
      window_(window),
      answers_(answers),
      startup_(startup) {}

void Bridge::answer(int callId, const CommandResult& result) {
    answer(callId, result.has_value(), json_text(result ? *result : result.error()));
}

// The value is already JSON text and is passed on as it is; only an error still has to be turned
// into JSON.
void Bridge::answer(int callId, const TextResult& result) {
    answer(callId, result.has_value(), result ? **result : json_text(result.error()));
}

void Bridge::answer(int callId, bool ok, const std::string& text) {
    // The size counts UTF-8 bytes: with a store, 262,144 bytes go by address and 262,143 through
    // the channel. Failures follow the same rule.
    if (answers_ && qsizetype(text.size()) >= BulkAnswers::kMinimumSize) {
        emit settledAt(callId, ok, answers_->put(QByteArray(text.data(), qsizetype(text.size()))));
        return;
    }
    emit settled(callId, ok, QString::fromStdString(text));
}

void Bridge::invoke(int callId, const QString& command, const QString& argsJson) {
    std::string error;
    const nlohmann::json args = parseArgs(argsJson, error);
    if (!error.empty()) {
        answer(callId, false,
               json_text("invalid args for command " + command.toStdString() + ": " + error));
        return;
    }

    const std::string name = command.toStdString();
    if (name.starts_with("plugin:")) {
        QPointer<Bridge> self(this);
        // A true result means the operation took the call and answers through the callback;
        // running it below as well would answer the same id twice.
        const bool later =
            operations_.runAsync(window_, name, args, [self, callId](const CommandResult& result) {
                if (self)
                    self->answer(callId, result);
            });
        if (!later)
            answer(callId, operations_.run(window_, name, args));
        return;
    }
    auto prepared = router_.prepare(name, args);
    if (!prepared) {
        answer(callId, false, json_text(prepared.error()));
        return;
    }
    // The tasks below keep this pointer after invoke returns, so the spec must outlive them; the
    // arguments are copied instead.
    const CommandSpec* spec = *prepared;
    QPointer<Bridge> self(this);
    if (spec->runs == RunsOn::UiThread) {
        // Vault commands wait for the first scan, queued in arrival order; the worker's
        // commands (preferences, recovery) do not touch the vault and need not wait.
        auto run = [self, spec, args, callId] {
            // A command whose page is gone before its turn is not run at all.
            if (self)
                self->answer(callId, CommandRouter::run_text(*spec, args));
        };
        if (startup_)
            startup_->whenScanned(std::move(run));
        else
            run();
        return;
    }
    // The command runs even if the page goes away meanwhile. Its result is posted to the
    // application object, because the bridge may be gone by then and must be checked and used on
    // the UI thread.
    QThreadPool::globalInstance()->start([self, spec, args, callId] {
        TextResult result = CommandRouter::run_text(*spec, args);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, callId, result = std::move(result)] {
                if (self)
                    self->answer(callId, result);
            },
            Qt::QueuedConnection);
    });
}

void Bridge::emitEvent(const QString& name, const QString& payloadJson,
                       const QString& targetLabel) {
    // A payload that is not JSON, or nested too deep to pass on safely, arrives as null.
    nlohmann::json payload;
    // Malformed text is dropped silently and excessive depth with a warning; the event itself is
    // sent in both cases.
    try {
        auto parsed = parse_bounded_json<nlohmann::json>(payloadJson.toStdString());
        if (parsed.too_deep)
            log::warn("pellix::bridge", "Event {} dropped its payload: {}", name.toStdString(),
                      json_too_deep_text());
        else
            payload = std::move(parsed.value);
    } catch (const nlohmann::json::exception&) {
    }
    windows_.sendEvent(name, payload, targetLabel);
}

}  // namespace pellix::shell
