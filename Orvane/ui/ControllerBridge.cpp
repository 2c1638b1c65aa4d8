#include "Orvane/ui/ControllerBridge.h"

#include <QMetaObject>

namespace orvane::ui {

ControllerBridge::ControllerBridge(std::shared_ptr<SessionController> controller, QObject* parent)
    : QObject(parent), controller_(std::move(controller)) {
    qRegisterMetaType<orvane::SessionProperty>();
    subscription_ = controller_->subscribe([this](SessionProperty property) { relay(property); });
}

void ControllerBridge::relay(SessionProperty property) {
    pending_.insert(property);
    emit changed(property);
    emitNamed(property);
    if (!flushScheduled_) {
        flushScheduled_ = true;
        QMetaObject::invokeMethod(this, &ControllerBridge::flush, Qt::QueuedConnection);
    }
}

void ControllerBridge::flush() {
    flushScheduled_ = false;
    emit refreshNeeded();
    pending_.clear();
}

void ControllerBridge::emitNamed(SessionProperty property) {
    switch (property) {
        case SessionProperty::isRunning:
            emit isRunningChanged();
            break;
        case SessionProperty::audioActive:
            emit audioActiveChanged();
            break;
        case SessionProperty::selectedSettingsTab:
            emit selectedSettingsTabChanged();
            break;
        case SessionProperty::earbudVoiceEnabled:
            emit earbudVoiceEnabledChanged();
            break;
        case SessionProperty::myMicEnabled:
            emit myMicEnabledChanged();
            break;
        case SessionProperty::clickThrough:
            emit clickThroughChanged();
            break;
        case SessionProperty::sourceLocaleID:
            emit sourceLocaleIDChanged();
            break;
        case SessionProperty::targetLocaleID:
            emit targetLocaleIDChanged();
            break;
        case SessionProperty::translationConfig:
            emit translationConfigChanged();
            break;
        case SessionProperty::fontSize:
            emit fontSizeChanged();
            break;
        case SessionProperty::speechRate:
            emit speechRateChanged();
            break;
        case SessionProperty::telemetryEnabled:
            emit telemetryEnabledChanged();
            break;
        case SessionProperty::currentOriginal:
            emit currentOriginalChanged();
            break;
        case SessionProperty::currentTranslated:
            emit currentTranslatedChanged();
            break;
        case SessionProperty::myMicOriginal:
            emit myMicOriginalChanged();
            break;
        case SessionProperty::myMicPrompt:
            emit myMicPromptChanged();
            break;
        case SessionProperty::statusMessage:
            emit statusMessageChanged();
            break;
        case SessionProperty::needsAudioPermissionHint:
            emit needsAudioPermissionHintChanged();
            break;
        case SessionProperty::needsAPIKeyHint:
            emit needsAPIKeyHintChanged();
            break;
        case SessionProperty::segments:
            emit segmentsChanged();
            break;
        case SessionProperty::recordedAudioSeconds:
            emit recordedAudioSecondsChanged();
            break;
        case SessionProperty::hasRecordedAudio:
            emit hasRecordedAudioChanged();
            break;
    }
}

}  // namespace orvane::ui
