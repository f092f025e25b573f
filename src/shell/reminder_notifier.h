#pragma once

#include "platform.h"
#include "services/reminder_scheduler.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace pellix::shell {

// The button labels of a reminder's notification, from the page's string table.
struct ReminderLabels {
    std::string open;
    std::string complete;
};

// Runs the core's reminder scheduler on a main-thread timer and shows each due reminder as a
// notification with the buttons Open and Complete, whose choice goes to `open` or `complete`.
class ReminderNotifier : public QObject {
    Q_OBJECT
  public:
    using Act = std::function<void(const DueReminder& reminder)>;

    ReminderNotifier(Platform& platform, VaultManager& vault, Act open, Act complete,
                     QObject* parent = nullptr);
    ~ReminderNotifier() override;

    // Starts following the vault once the main page gives the labels; later calls only change
    // them.
    void start(ReminderLabels labels);

  private:
    void show(const DueReminder& reminder);

    Platform& platform_;
    VaultManager& vault_;
    Act open_;
    Act complete_;
    ReminderLabels labels_;
    QTimer timer_;
    std::unique_ptr<ReminderScheduler> scheduler_;
};

}  // namespace pellix::shell
