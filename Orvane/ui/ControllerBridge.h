#pragma once
// ControllerBridge: the session controller's change notifications as Qt signals. It subscribes
// to SessionController::subscribe and, after each assignment, emits changed(property) and the
// signal named after that property; refreshNeeded() follows once per burst of changes, on the
// next turn of the event loop, so a view that redraws on it redraws once however many
// properties changed together. GUI thread (the main queue) only.

#include <QObject>
#include <memory>
#include <set>

#include "Orvane/session/SessionController.h"
#include "Orvane/session/SessionProperty.h"

Q_DECLARE_METATYPE(orvane::SessionProperty)

namespace orvane::ui {

class ControllerBridge final : public QObject {
    Q_OBJECT

  public:
    explicit ControllerBridge(std::shared_ptr<SessionController> controller,
                              QObject* parent = nullptr);

    SessionController& controller() const { return *controller_; }
    const std::shared_ptr<SessionController>& sharedController() const { return controller_; }

    // The properties changed since the last refreshNeeded(), for views that redraw in part.
    const std::set<SessionProperty>& pendingChanges() const { return pending_; }

  signals:
    void changed(orvane::SessionProperty property);
    // Once after a burst of changes, on the next event-loop turn.
    void refreshNeeded();

    void isRunningChanged();
    void audioActiveChanged();
    void selectedSettingsTabChanged();
    void earbudVoiceEnabledChanged();
    void myMicEnabledChanged();
    void clickThroughChanged();
    void sourceLocaleIDChanged();
    void targetLocaleIDChanged();
    void translationConfigChanged();
    void fontSizeChanged();
    void speechRateChanged();
    void telemetryEnabledChanged();
    void currentOriginalChanged();
    void currentTranslatedChanged();
    void myMicOriginalChanged();
    void myMicPromptChanged();
    void statusMessageChanged();
    void needsAudioPermissionHintChanged();
    void needsAPIKeyHintChanged();
    void segmentsChanged();
    void recordedAudioSecondsChanged();
    void hasRecordedAudioChanged();

  private:
    void relay(SessionProperty property);
    void emitNamed(SessionProperty property);
    void flush();

    std::shared_ptr<SessionController> controller_;
    observe::Subscription subscription_;
    std::set<SessionProperty> pending_;
    bool flushScheduled_ = false;
};

}  // namespace orvane::ui
