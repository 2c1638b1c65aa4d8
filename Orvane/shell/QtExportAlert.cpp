#include "Orvane/shell/QtExportAlert.h"

#include <QLabel>

namespace orvane::shell {

std::unique_ptr<QMessageBox> QtExportAlert::makeBox(const Error& error) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, kTitle, kTitle, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(QString::fromStdString(error.localizedDescription()));
    // The description can hold file names: never let it be read as markup.
    if (auto* informative = box->findChild<QLabel*>("qt_msgbox_informativelabel")) {
        informative->setTextFormat(Qt::PlainText);
    }
    return box;
}

void QtExportAlert::showExportFailed(const Error& error) {
    makeBox(error)->exec();
}

}  // namespace orvane::shell
