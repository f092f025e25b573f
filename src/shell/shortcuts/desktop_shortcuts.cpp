/*
 * Binds the quick entry shortcut where the desktop, not the program, owns global shortcuts. The
 * constructor picks one method for the object's lifetime: a GNOME keyboard shortcut, the desktop
 * portal, or binding by hand. register_shortcut() stores the chord and handler, and addToGnome()
 * and bindThroughPortal() later use that chord to ask the desktop for the binding. state()
 * describes the result for display, and stateChanged tells listeners to read it again.
 */
#include "shortcuts/desktop_shortcuts.h"

#include "log.h"
#include "shortcuts/accelerator.h"
#include "shortcuts/desktop_chords.h"
#include "shortcuts/portal_shortcuts.h"

#include <QRegularExpression>

namespace pellix::shell {
namespace {

constexpr std::string_view kTarget = "pellix::desktop_shortcuts";

// The variable is a colon-separated list, so "ubuntu:GNOME" counts as GNOME; comparing the whole
// string would miss it.
bool onGnome() {
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    return desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

// The order is a preference: GNOME's own shortcuts come before the portal even where both are
// available, and Manual is left when neither can be used.
DesktopShortcuts::Method chooseMethod() {
    if (onGnome() && GnomeKeybinding::available())
        return DesktopShortcuts::Method::Gnome;
    if (PortalShortcuts::available())
        return DesktopShortcuts::Method::Portal;
    return DesktopShortcuts::Method::Manual;
}

const char* methodName(DesktopShortcuts::Method method) {
    switch (method) {
        case DesktopShortcuts::Method::Gnome:
            return "gnome";
        case DesktopShortcuts::Method::Portal:
            return "portal";
        case DesktopShortcuts::Method::Manual:
            return "manual";
    }
    return "manual";
}

}  // namespace

bool waylandSession() {
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// Leaves a plain word as it is and wraps others in single quotes. A quote inside closes the
// string, adds an escaped quote and reopens it, so it's becomes 'it'\''s'. An empty word fails the
// pattern, which needs one character, and becomes ''.
QString shellWord(const QString& word) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+:=-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    quoted.replace(u'\'', QLatin1String("'\\''"));
    return u'\'' + quoted + u'\'';
}

DesktopShortcuts::DesktopShortcuts(QString command, QObject* parent)
    : QObject(parent), command_(std::move(command)), method_(chooseMethod()) {
    log::info(kTarget, "The desktop owns global shortcuts; quick entry is bound {}",
              method_ == Method::Gnome    ? "as a GNOME keyboard shortcut"
              : method_ == Method::Portal ? "through the desktop portal"
                                          : "by hand to the quick entry command");
    if (method_ == Method::Portal) {
        // Created for this method alone, so the tests of portal_ elsewhere also tell whether the
        // portal is in use.
        portal_ = new PortalShortcuts(this);
        connect(portal_, &PortalShortcuts::changed, this, &DesktopShortcuts::stateChanged);
        connect(portal_, &PortalShortcuts::activated, this, [this](const QString& token) {
            log::info(kTarget, "Quick entry shortcut pressed (desktop portal)");
            // The token is handed over before the handler runs, so it is already in place if the
            // handler brings up a window.
            if (onActivationToken)
                onActivationToken(token);
            if (handler_)
                handler_(true);
        });
    }
}

DesktopShortcuts::~DesktopShortcuts() = default;

nlohmann::json DesktopShortcuts::state() const {
    const bool bound = method_ == Method::Gnome    ? gnome_.added()
                       : method_ == Method::Portal ? portal_->bound()
                                                   : false;
    // An error from a GNOME change takes precedence over the portal's; no error at all is reported
    // as null.
    std::string error = error_;
    if (error.empty() && portal_)
        error = portal_->error().toStdString();
    return {
        {"session", "wayland"},
        {"method", methodName(method_)},
        {"bound", bound},
        {"pending", portal_ && portal_->pending()},
        {"command", command_.toStdString()},
        {"error", error.empty() ? nlohmann::json() : nlohmann::json(error)},
    };
}

std::expected<void, std::string> DesktopShortcuts::writeGnome(const std::string& chord) {
    auto binding = gnomeBinding(chord);
    if (!binding)
        return std::unexpected(binding.error());
    return gnome_.write(command_.toStdString(), *binding);
}

// Writes the chord last stored by register_shortcut(). The outcome replaces error_, so a success
// clears an earlier failure, and stateChanged follows either way. A call under another method
// changes nothing and emits nothing.
std::expected<void, std::string> DesktopShortcuts::addToGnome() {
    if (method_ != Method::Gnome)
        return std::unexpected(std::string("GNOME's keyboard shortcuts are not available"));
    auto written = writeGnome(chord_);
    error_ = written ? std::string() : written.error();
    if (written)
        log::info(kTarget, "Added the quick entry shortcut {} to GNOME's keyboard shortcuts",
                  chord_);
    emit stateChanged();
    return written;
}

std::expected<void, std::string> DesktopShortcuts::removeFromGnome() {
    if (method_ != Method::Gnome)
        return std::unexpected(std::string("GNOME's keyboard shortcuts are not available"));
    auto removed = gnome_.remove();
    error_ = removed ? std::string() : removed.error();
    if (removed)
        log::info(kTarget, "Removed the quick entry shortcut from GNOME's keyboard shortcuts");
    emit stateChanged();
    return removed;
}

// Success only means that the request was passed on. Whether the chord was bound shows later in
// the bound and pending values of state().
std::expected<void, std::string> DesktopShortcuts::bindThroughPortal() {
    if (!portal_)
        return std::unexpected(std::string("the desktop portal offers no global shortcuts"));
    auto trigger = portalTrigger(chord_);
    if (!trigger)
        return std::unexpected(trigger.error());
    portal_->bind(QString::fromStdString(*trigger));
    return {};
}

std::expected<void, std::string> DesktopShortcuts::parse(std::string_view accelerator) {
    if (auto parsed = parse_accelerator(accelerator); !parsed)
        return std::unexpected(parsed.error());
    return {};
}

std::expected<void, std::string> DesktopShortcuts::register_shortcut(std::string_view accelerator,
                                                                     ShortcutHandler handler) {
    // All checks come before chord_ and handler_ are assigned, so a failed call leaves the
    // previous registration working.
    if (auto parsed = parse(accelerator); !parsed)
        return parsed;
    // A chord the desktop already holds follows the change; a refused one keeps the old.
    if (method_ == Method::Gnome && gnome_.added()) {
        if (auto written = writeGnome(std::string(accelerator)); !written)
            return written;
    }
    if (portal_) {
        auto trigger = portalTrigger(accelerator);
        if (!trigger)
            return std::unexpected(trigger.error());
        // A bound chord is bound again with the new trigger. An unbound one is resumed on the
        // first registration only: a second registration while still unbound just stores the
        // chord, and bindThroughPortal() has to ask for it.
        if (portal_->bound())
            portal_->bind(QString::fromStdString(*trigger));
        else if (!resumed_)
            portal_->resume(QString::fromStdString(*trigger));
        resumed_ = true;
    }
    chord_ = std::string(accelerator);
    handler_ = std::move(handler);
    return {};
}

std::expected<void, std::string> DesktopShortcuts::unregister_shortcut(
    std::string_view accelerator) {
    // The desktop's binding stays: it starts the program when it is not running.
    if (accelerator == chord_)
        handler_ = nullptr;
    return {};
}

std::expected<void, std::string> DesktopShortcuts::unregister_all() {
    // chord_ is kept, so the shortcut can still be added to the desktop while no handler is set.
    handler_ = nullptr;
    return {};
}

}  // namespace pellix::shell
