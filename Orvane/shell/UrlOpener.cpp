/*
 * Sends a link either to a desktop settings program or to the browser, and reports failure as a
 * plain bool. openURLOrExplain() wraps openURL() and turns false into an alert worded by
 * openFailure(). Both functions test for the same sound-settings link, so a new special link needs
 * a branch in each.
 */
#include "Orvane/shell/UrlOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "Orvane/session/SessionController.h"
#include "Orvane/shell/ClearOfBar.h"
#include "Orvane/ui/AlertDialog.h"

namespace orvane::shell {

namespace {

bool onPath(const std::string& program) {
    return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

}  // namespace

const std::vector<std::vector<std::string>>& soundSettingsCommands() {
    // Order is preference: pavucontrol comes last as the general fallback.
    static const std::vector<std::vector<std::string>> commands = {
        {"gnome-control-center", "sound"},     // GNOME
        {"systemsettings", "kcm_pulseaudio"},  // KDE Plasma
        {"xfce4-settings-manager", "--dialog", "pavucontrol"},
        {"pavucontrol"},  // any desktop with PulseAudio or PipeWire
    };
    return commands;
}

std::vector<std::string> firstInstalledCommand(
    const std::vector<std::vector<std::string>>& commands,
    bool (*isInstalled)(const std::string& program)) {
    for (const auto& command : commands) {
        // An empty command is skipped because front() needs an element. Only the program is looked
        // up, not its arguments.
        if (!command.empty() && isInstalled(command.front())) {
            return command;
        }
    }
    return {};
}

bool openURL(const std::string& url) {
    // Handled before the scheme check below, which would refuse this link.
    if (url == SessionController::kAudioPrivacyURL) {
        const auto command = firstInstalledCommand(soundSettingsCommands(), onPath);
        if (command.empty()) {
            return false;
        }
        QStringList arguments;
        // Starts at 1 because element 0 is the program: {"systemsettings", "kcm_pulseaudio"}
        // passes one argument.
        for (std::size_t i = 1; i < command.size(); ++i) {
            arguments << QString::fromStdString(command[i]);
        }
        // An argument vector, never a shell.
        return QProcess::startDetached(QString::fromStdString(command.front()), arguments);
    }
    const QUrl link(QString::fromStdString(url), QUrl::StrictMode);
    if (!link.isValid() || (link.scheme() != "https" && link.scheme() != "http")) {
        return false;
    }
    return QDesktopServices::openUrl(link);
}

OpenFailure openFailure(const std::string& url) {
    if (url == SessionController::kAudioPrivacyURL) {
        return {"No Sound Settings Found",
                "No sound settings program was found. Install pavucontrol (or your desktop's "
                "sound settings) to allow recording of the sound output."};
    }
    return {"Cannot Open Link", "Orvane cannot open this link:\n" + url};
}

void openURLOrExplain(const std::string& url) {
    if (openURL(url)) {
        return;
    }
    const OpenFailure failure = openFailure(url);
    // On the heap because open() returns at once and the alert outlives this call; with
    // WA_DeleteOnClose it frees itself when closed.
    auto* alert = new ui::AlertDialog(QString::fromStdString(failure.title),
                                      QString::fromStdString(failure.message));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setObjectName(QStringLiteral("openFailedAlert"));
    keepClearOfFloatingBar(*alert);
    alert->open();
}

}  // namespace orvane::shell
