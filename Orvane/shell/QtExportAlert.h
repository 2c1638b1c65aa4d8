#pragma once
// "Export Failed" as a modal alert in the application's look. GUI thread only.

#include <memory>

#include "Orvane/shell/ExportCommands.h"
#include "Orvane/ui/AlertDialog.h"

namespace orvane::shell {

class QtExportAlert final : public ExportAlert {
  public:
    void showExportFailed(const Error& error) override;
    void showAudioIncomplete(const std::string& message) override;

    // The alert for `error`, not yet shown; exposed for tests. The caller owns it.
    static std::unique_ptr<ui::AlertDialog> makeBox(const Error& error);
    // The same with another title and message.
    static std::unique_ptr<ui::AlertDialog> makeBox(const char* title, const std::string& message);
};

}  // namespace orvane::shell
