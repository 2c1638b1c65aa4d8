/*
 * Asks for an export's target with a modal Qt file dialog that is configured first and placed
 * clear of the bar before exec() blocks; cancelling gives nullopt.
 */
#include "Orvane/shell/QtSaveDialog.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "Orvane/shell/ClearOfBar.h"

namespace orvane::shell {

void QtSaveDialog::configure(QFileDialog& dialog, const SaveRequest& request) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString extension = QString::fromStdString(request.extension);
    // The extension comes without its dot: "Markdown" and "md" give "Markdown (*.md)".
    dialog.setNameFilter(QString::fromStdString(request.typeName) + " (*." + extension + ")");
    dialog.setDefaultSuffix(extension);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    dialog.setDirectory(folder);
    // Qt resolves a bare name against the dialog's directory, so the folder is set first.
    dialog.selectFile(QString::fromStdString(request.suggestedName));
}

std::optional<std::filesystem::path> QtSaveDialog::run(const SaveRequest& request) {
    QFileDialog dialog;
    configure(dialog, request);
    keepClearOfFloatingBar(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) {
        return std::nullopt;
    }
    // encodeName gives the bytes the file system uses, which keeps non-ASCII names intact.
    return std::filesystem::path(QFile::encodeName(chosen.first()).toStdString());
}

}  // namespace orvane::shell
