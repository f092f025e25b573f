#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <vector>

namespace pellix::shell {

class Bridge;
class ShellWindow;

// The windows by label, each with the bridge of its page. Main thread only.
class WindowRegistry {
  public:
    void add(ShellWindow* window, Bridge* bridge);

    // The window with this label, or null.
    ShellWindow* window(const QString& label) const;

    // Every window, in creation order.
    std::vector<ShellWindow*> windows() const;

    // Delivers an event to the page of the labelled window, or to every page when the label
    // is empty.
    void sendEvent(const QString& name, const nlohmann::json& payload,
                   const QString& targetLabel = {}) const;

  private:
    struct Entry {
        QPointer<ShellWindow> window;
        QPointer<Bridge> bridge;
    };
    std::vector<Entry> entries_;
};

}  // namespace pellix::shell
