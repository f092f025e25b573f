#pragma once

#include <QObject>

class QSocketNotifier;

namespace pellix::shell {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so that the program
// closes normally (saving window geometry and ending the web engine's helper processes)
// instead of dying with the helpers left behind.
class QuitSignals : public QObject {
    Q_OBJECT
  public:
    explicit QuitSignals(QObject* parent);
    ~QuitSignals() override;

  signals:
    void received(int signalNumber);

  private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace pellix::shell
