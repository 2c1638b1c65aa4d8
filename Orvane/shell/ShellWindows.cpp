#include "Orvane/shell/ShellWindows.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Orvane/history/TranscriptHistoryWindow.h"
#include "Orvane/settings/SettingsWindow.h"
#include "Orvane/shell/UrlOpener.h"

namespace orvane::shell {

namespace {

// Stands in for a window whose class is not part of this build yet: a plain dark frame that
// names what will be there.
std::unique_ptr<QWidget> pendingWindow(const char* what, Qt::WindowFlags flags = {}) {
    auto window = std::make_unique<QWidget>(nullptr, flags);
    auto* layout = new QVBoxLayout(window.get());
    auto* label = new QLabel(QString::fromUtf8(what), window.get());
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return window;
}

}  // namespace

ShellWindowFactories applicationWindowFactories() {
    ShellWindowFactories factories;
    factories.makePanel = [](std::shared_ptr<SessionController>) {
        auto panel =
            pendingWindow("Orvane", Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        panel->resize(720, 120);
        return panel;
    };
    factories.makeSettingsWindow = [](std::shared_ptr<SessionController> controller) {
        return std::make_unique<settings::SettingsWindow>(
            std::move(controller), [](const std::string& url) { openURL(url); });
    };
    factories.makeHistoryWindow = [](std::shared_ptr<SessionController> controller) {
        return std::make_unique<TranscriptHistoryWindow>(std::move(controller));
    };
    return factories;
}

}  // namespace orvane::shell
