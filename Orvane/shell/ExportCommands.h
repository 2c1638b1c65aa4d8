#pragma once
// The four export commands of the shell: propose a file name, ask where to save, write the
// transcript or the meeting audio there, report the outcome as "feature_export" and show
// "Export Failed" on an error. Main queue only. The dialogs sit behind SaveDialog and
// ExportAlert so the rules run without a display.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/recording/RecordingFailure.h"
#include "platform/base/Error.h"

namespace orvane {
class SessionController;
class Telemetry;
}  // namespace orvane

namespace orvane::shell {

enum class ExportKind { markdown, docx, audioM4A, audioWAV };

// What one command proposes and reports.
struct ExportSpec {
    const char* prefix;     // of the proposed file name
    const char* extension;  // without the dot
    const char* format;     // "format" of "feature_export"
    const char* typeName;   // the dialog's name for the only allowed file type
    const char* mimeType;
};
const ExportSpec& exportSpec(ExportKind kind);

struct SaveRequest {
    std::string suggestedName;
    std::string extension;
    std::string typeName;
    std::string mimeType;
};

// A modal save dialog. Gives the chosen location, or none when the user cancels.
class SaveDialog {
  public:
    virtual ~SaveDialog() = default;
    virtual std::optional<std::filesystem::path> run(const SaveRequest& request) = 0;
};

// The modal "Export Failed" warning with the error's description, and the warning that an audio
// export holds less than the meeting; each returns once dismissed.
class ExportAlert {
  public:
    static constexpr const char* kTitle = "Export Failed";
    static constexpr const char* kIncompleteTitle = "Exported Audio Incomplete";
    virtual ~ExportAlert() = default;
    virtual void showExportFailed(const Error& error) = 0;
    virtual void showAudioIncomplete(const std::string& message) = 0;
};

class ExportCommands final : public std::enable_shared_from_this<ExportCommands> {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The caller owns the result; it shares the controller, the telemetry and both dialogs.
    static std::shared_ptr<ExportCommands> create(std::shared_ptr<SessionController> controller,
                                                  std::shared_ptr<Telemetry> telemetry,
                                                  std::shared_ptr<SaveDialog> dialog,
                                                  std::shared_ptr<ExportAlert> alert,
                                                  Clock now = std::chrono::system_clock::now);

    // Runs one export for the caller `source` ("menubar", "hud_menu", "history_window", ...).
    // The M4A export finishes later on the main queue; the others before this returns. An audio
    // export written while the recording had stopped on its own is followed by the warning.
    void run(ExportKind kind, const std::string& source);

    // "The exported audio is incomplete: the recording stopped at 41:07 (<reason>)."
    static std::string incompleteAudioText(const RecordingFailure& failure);

  private:
    ExportCommands() = default;
    void finish(ExportKind kind, const std::string& source, const std::optional<Error>& error,
                const std::optional<RecordingFailure>& incomplete = std::nullopt);

    std::shared_ptr<SessionController> controller_;
    std::shared_ptr<Telemetry> telemetry_;
    std::shared_ptr<SaveDialog> dialog_;
    std::shared_ptr<ExportAlert> alert_;
    Clock now_;
};

}  // namespace orvane::shell
