#pragma once
// The export save dialog on Qt: a modal QFileDialog in save mode with the proposed name, one
// file type and its extension appended when the user leaves it out. GUI thread only.

#include <QFileDialog>

#include "Orvane/shell/ExportCommands.h"

namespace orvane::shell {

class QtSaveDialog final : public SaveDialog {
  public:
    std::optional<std::filesystem::path> run(const SaveRequest& request) override;

    // Sets `dialog` up for `request`; exposed so tests can look without running it.
    static void configure(QFileDialog& dialog, const SaveRequest& request);
};

}  // namespace orvane::shell
