#include "Orvane/shell/QtExportAlert.h"

namespace orvane::shell {

std::unique_ptr<ui::AlertDialog> QtExportAlert::makeBox(const Error& error) {
    return std::make_unique<ui::AlertDialog>(kTitle,
                                             QString::fromStdString(error.localizedDescription()));
}

void QtExportAlert::showExportFailed(const Error& error) {
    makeBox(error)->exec();
}

}  // namespace orvane::shell
