/*
 * Stores each window's geometry and state in one JSON object keyed by label, and applies an entry
 * to a window on request. The quick pane is left out in both directions. restore() reads the file
 * anew on each call and leaves the window untouched whenever it returns false.
 */
#include "windows/window_state.h"

#include "services/quick_pane.h"
#include "windows/shell_window.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>

#include <nlohmann/json.hpp>

namespace pellix::shell {
namespace {

bool isExcluded(const ShellWindow& window) {
    return window.label().toStdString() == kQuickPaneLabel;
}

}  // namespace

WindowStateStore::WindowStateStore(QString configDir) : dir_(std::move(configDir)) {}

QString WindowStateStore::filePath() const {
    return QDir(dir_).filePath(QStringLiteral(".window-state.json"));
}

std::expected<void, std::string> WindowStateStore::save(
    const std::vector<ShellWindow*>& windows) const {
    // Built from nothing on each save, so a window missing from the list loses its earlier entry.
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const ShellWindow* window : windows) {
        if (isExcluded(*window))
            continue;
        // A maximised or fullscreen window keeps the geometry it returns to.
        const QRect normal = window->isMaximized() || window->isFullScreen()
                                 ? window->normalGeometry()
                                 : window->geometry();
        doc[window->label().toStdString()] = {
            {"x", normal.x()},
            {"y", normal.y()},
            {"width", normal.width()},
            {"height", normal.height()},
            {"maximized", window->isMaximized()},
            {"visible", window->isVisible()},
            {"decorated", !(window->windowFlags() & Qt::FramelessWindowHint)},
            {"fullscreen", window->isFullScreen()},
        };
    }
    if (!QDir().mkpath(dir_))
        return std::unexpected("cannot create " + dir_.toStdString());
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failed save
    // keeps the previous state. commit() also reports errors from write().
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(file.errorString().toStdString());
    file.write(QByteArray::fromStdString(doc.dump(2)));
    if (!file.commit())
        return std::unexpected(file.errorString().toStdString());
    return {};
}

bool WindowStateStore::restore(ShellWindow& window) const {
    if (isExcluded(window))
        return false;
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // With exceptions turned off, broken JSON gives a discarded value and the window keeps its
    // built-in geometry.
    const auto doc = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return false;
    const auto it = doc.find(window.label().toStdString());
    if (it == doc.end() || !it->is_object())
        return false;
    const auto& state = *it;
    // A missing or non-integer field falls back to the window's current value, field by field.
    const auto number = [&state](const char* key, int fallback) {
        auto value = state.find(key);
        return value != state.end() && value->is_number_integer() ? value->get<int>() : fallback;
    };
    // A saved 300x200 with a minimum of 400x150 becomes 400x200.
    const QSize size = QSize(number("width", window.width()), number("height", window.height()))
                           .expandedTo(window.minimumSize());
    // The centre decides: a window at x 1900 and 800 wide has its centre at 2299, off a lone
    // 1920-wide screen, so it is centred.
    const QPoint position(number("x", window.x()), number("y", window.y()));
    // A position on a monitor that is gone would hide the window: centre it instead.
    if (QGuiApplication::screenAt(QRect(position, size).center())) {
        window.setGeometry(QRect(position, size));
    } else {
        // The size comes first because centring uses it.
        window.resize(size);
        window.centreOnPrimaryScreen();
    }
    // Set after the geometry, so that leaving the maximised or fullscreen state returns to the
    // restored rectangle.
    if (state.value("maximized", false))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    if (state.value("fullscreen", false))
        window.setWindowState(window.windowState() | Qt::WindowFullScreen);
    return true;
}

}  // namespace pellix::shell
