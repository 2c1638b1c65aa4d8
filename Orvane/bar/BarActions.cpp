/*
 * Turns clicks on the subtitle bar into commands, property changes and usage events on one shared
 * session controller, which must not be null. Work that belongs to the surrounding application
 * goes through callback slots, and an empty slot is skipped. The visibility last reported for the
 * missing-key banner is remembered here, so that repeated redraws do not repeat its event.
 */
#include "Orvane/bar/BarActions.h"

#include "Orvane/session/SessionController.h"

namespace orvane::bar {

BarActions::BarActions(std::shared_ptr<SessionController> controller)
    : controller_(std::move(controller)) {}

void BarActions::hudControl(const char* action) {
    controller_->telemetry()->track(TelemetryEventName::featureHudControl,
                                    {{"action", TelemetryValue::string(action)}});
}

void BarActions::swapLanguages() {
    controller_->swapLanguages();
    hudControl("lang_swap");
}

void BarActions::startOrStop() {
    controller_->toggleSession();  // a start under way counts as a run to stop
}

void BarActions::toggleEarbud() {
    controller_->setEarbudVoiceEnabled(!controller_->earbudVoiceEnabled());
}

void BarActions::toggleMyMic() {
    controller_->setMyMicEnabled(!controller_->myMicEnabled());
}

void BarActions::openHistory() {
    if (controller_->onOpenHistory) {
        controller_->onOpenHistory("hud_button");
    }
}

void BarActions::exportMenuItem(ExportItem item) {
    auto& c = *controller_;
    // Runs an export slot if one is set, naming the menu as the place the request came from.
    const auto call = [](const std::function<void(const std::string&)>& slot) {
        if (slot) {
            slot("hud_menu");
        }
    };
    switch (item) {
        case ExportItem::openHistory:
            // Does not go through call, because this slot is told "export_menu" and not
            // "hud_menu".
            if (c.onOpenHistory) {
                c.onOpenHistory("export_menu");
            }
            break;
        case ExportItem::exportMarkdown:
            call(c.onRequestExportMarkdown);
            break;
        case ExportItem::exportDocx:
            call(c.onRequestExportDocx);
            break;
        case ExportItem::exportAudioM4A:
            // Checked again at the click: the menu's enabled state comes from a snapshot, which
            // may be older than the controller's present state.
            if (c.hasRecordedAudio()) {
                call(c.onRequestExportAudioM4A);
            }
            break;
        case ExportItem::exportAudioWAV:
            if (c.hasRecordedAudio()) {
                call(c.onRequestExportAudioWAV);
            }
            break;
        case ExportItem::increaseSize:
            // The step is clamped, so at 28 another increase sets 28 again; the event is sent all
            // the same.
            c.setFontSize(steppedFontSize(c.fontSize(), +1));
            hudControl("font_inc");
            break;
        case ExportItem::decreaseSize:
            c.setFontSize(steppedFontSize(c.fontSize(), -1));
            hudControl("font_dec");
            break;
        case ExportItem::clearSession:
            c.clearTranscript();
            hudControl("clear_session");
            break;
    }
}

void BarActions::openSettings() {
    // Set before the slot runs, so the controller already holds the right tab when settings open.
    // A missing key leads straight to the translation tab.
    controller_->setSelectedSettingsTab(controller_->needsAPIKeyHint() ? SettingsTab::translation
                                                                       : SettingsTab::general);
    if (controller_->onOpenSettings) {
        controller_->onOpenSettings();
    }
}

void BarActions::hideBar() {
    hudControl("hide_bar");
    if (controller_->onHideBar) {
        controller_->onHideBar();
    }
}

void BarActions::quitApp() {
    // Sent before the slot runs, because the application may be shutting down once it has.
    hudControl("quit_app");
    if (controller_->onQuitApp) {
        controller_->onQuitApp();
    }
}

void BarActions::missingKeyBannerVisible(bool visible) {
    // Counts changes from hidden to shown: the calls false, true, true, false, true send two
    // events, at the second and the fifth.
    if (visible && !missingKeyBannerShown_) {
        controller_->telemetry()->track(TelemetryEventName::ctaMissingKeyShown);
    }
    missingKeyBannerShown_ = visible;
}

void BarActions::configureKey() {
    controller_->telemetry()->track(TelemetryEventName::ctaMissingKeyClicked);
    controller_->setSelectedSettingsTab(SettingsTab::translation);
    if (controller_->onOpenSettings) {
        controller_->onOpenSettings();
    }
}

void BarActions::openAudioSettings() {
    if (openURL) {
        openURL(SessionController::kAudioPrivacyURL);
    }
}

}  // namespace orvane::bar
