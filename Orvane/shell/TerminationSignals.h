#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit on the GUI thread, so ending the
// process from the session manager or a terminal still saves the transcript, flushes usage
// events and deletes the recorded audio. Should the GUI thread not get through the quit in a
// few seconds, the process ends all the same.
//
// Create one on the main thread first thing, before the application and the start-up checks,
// and attach() it once the application exists.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace orvane::shell {

class TerminationSignals final : public QObject {
    Q_OBJECT

  public:
    // Catches the signals from now on; one that arrives before attach() waits for it.
    TerminationSignals();
    ~TerminationSignals() override;

    // `quit` runs on the GUI thread for each signal received, also one received before.
    void attach(std::function<void()> quit);
    // Whether a signal has arrived, for start-up steps that run before the event loop.
    bool received() const;

  private:
    std::function<void()> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool installed_ = false;
};

}  // namespace orvane::shell
