#include "Orvane/shell/QtExportAlert.h"

#include "Orvane/shell/ClearOfBar.h"
#include "platform/text/DisplayText.h"

namespace orvane::shell {
namespace {
// The description may quote zip and long paths; the box wraps, so it may run past one line.
constexpr std::size_t kAlertTextLimit = 1000;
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
    const auto box = makeBox(error);
    keepClearOfFloatingBar(*box);
    box->exec();
}

void QtExportAlert::showAudioIncomplete(const std::string& message) {
    makeBox(kIncompleteTitle, message)->exec();
}

}  // namespace orvane::shell
