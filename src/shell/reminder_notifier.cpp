/*
 * Links the core scheduler to a Qt timer and to native notifications. start() creates the
 * scheduler, which sets its next wake-up through the `arm` callback; the timeout calls check()
 * again, and due reminders reach show(). A pressed button comes back as an action id that selects
 * the callback.
 */
#include "reminder_notifier.h"

#include "log.h"
#include "services/notification.h"

namespace pellix::shell {
namespace {

constexpr std::string_view kTarget = "pellix::reminders";
constexpr std::string_view kOpen = "open";
constexpr std::string_view kComplete = "complete";

}  // namespace

ReminderNotifier::ReminderNotifier(Platform& platform, VaultManager& vault, Act open, Act complete,
                                   QObject* parent)
    : QObject(parent),
      platform_(platform),
      vault_(vault),
      open_(std::move(open)),
      complete_(std::move(complete)) {
    // One wake-up is pending at most: arming again restarts the timer with the new delay.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { scheduler_->check(); });
}

ReminderNotifier::~ReminderNotifier() = default;

void ReminderNotifier::start(ReminderLabels labels) {
    labels_ = std::move(labels);
    // The labels are already replaced here, so later notifications use them. After a failed
    // directory lookup `scheduler_` is still null, so another call tries again.
    if (scheduler_)
        return;
    auto dir = platform_.app_data_dir();
    if (!dir) {
        log::error(kTarget, "No reminders: no application data directory: {}", dir.error());
        return;
    }
    scheduler_ = std::make_unique<ReminderScheduler>(
        vault_, *dir / "reminders-shown.json",
        ReminderSeams{
            .now = [] { return std::chrono::system_clock::now(); },
            .arm = [this](std::chrono::milliseconds delay) { timer_.start(delay); },
        },
        [this](const DueReminder& reminder) { show(reminder); });
    scheduler_->check();
}

void ReminderNotifier::show(const DueReminder& reminder) {
    const std::vector<NotificationAction> actions{{std::string(kOpen), labels_.open},
                                                  {std::string(kComplete), labels_.complete}};
    // The callback holds its own copy of the reminder, because the user may choose after show()
    // has returned. Other action ids are ignored.
    auto sent = send_native_notification(platform_, reminder.title, "", actions,
                                         [this, reminder](std::string_view action) {
                                             if (action == kOpen)
                                                 open_(reminder);
                                             else if (action == kComplete)
                                                 complete_(reminder);
                                         });
    if (!sent)
        log::warn(kTarget, "{}", sent.error());
}

}  // namespace pellix::shell
