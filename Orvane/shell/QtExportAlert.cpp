#include "Orvane/shell/QtExportAlert.h"

#include "Orvane/shell/ClearOfBar.h"
#include "platform/text/DisplayText.h"

namespace orvane::shell {
namespace {
// The description may quote zip and long paths; the box wraps, so it may run past one line.
constexpr std::size_t kAlertTextLimit = 1000;

// Every alert opens where the bar does not cover it.
void runClearOfBar(ui::AlertDialog& box) {
    keepClearOfFloatingBar(box);
    box.exec();
}
}  // namespace

std::unique_ptr<ui::AlertDialog> QtExportAlert::makeBox(const Error& error) {
    return makeBox(kTitle, error.localizedDescription());
}

std::unique_ptr<ui::AlertDialog> QtExportAlert::makeBox(const char* title,
                                                        const std::string& message) {
    return std::make_unique<ui::AlertDialog>(
        title, QString::fromStdString(displayLine(message, kAlertTextLimit)));
}

void QtExportAlert::showExportFailed(const Error& error) {
    runClearOfBar(*makeBox(error));
}

void QtExportAlert::showAudioIncomplete(const std::string& message) {
    runClearOfBar(*makeBox(kIncompleteTitle, message));
}

}  // namespace orvane::shell
