#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit on the GUI thread, so ending the
// process from the session manager or a terminal still saves the transcript, flushes usage
// events and deletes the recorded audio. Create one, on the GUI thread, after the application.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace orvane::shell {

class TerminationSignals final : public QObject {
    Q_OBJECT

  public:
    // `quit` runs on the GUI thread for each signal received.
    explicit TerminationSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~TerminationSignals() override;

  private:
    std::function<void()> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace orvane::shell
