#pragma once
// "Export Failed" as a modal Qt warning box with one OK button. GUI thread only.

#include <QMessageBox>
#include <memory>

#include "Orvane/shell/ExportCommands.h"

namespace orvane::shell {

class QtExportAlert final : public ExportAlert {
  public:
    void showExportFailed(const Error& error) override;

    // The box for `error`, not yet shown; exposed for tests. The caller owns it.
    static std::unique_ptr<QMessageBox> makeBox(const Error& error);
};

}  // namespace orvane::shell
