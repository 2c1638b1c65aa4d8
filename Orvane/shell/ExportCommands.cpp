/*
 * Carries an export from the chosen kind to its reported outcome. The kind selects a constant
 * spec, which fills the save dialog; the chosen path then goes to the atomic file writer or to one
 * of the controller's export methods. A cancelled dialog is reported by run() itself, a finished
 * write by finish(). Markdown, DOCX and WAV reach finish() before run() returns, while M4A gets
 * there through a completion callback.
 */
#include "Orvane/shell/ExportCommands.h"

#include "Orvane/session/RecordedDuration.h"
#include "Orvane/session/SessionController.h"
#include "Orvane/shell/DefaultFilename.h"
#include "core/telemetry/Telemetry.h"
#include "platform/files/PrivateFiles.h"

namespace orvane::shell {

namespace {

constexpr ExportSpec kMarkdown{"Orvane-Transcript", "md", "md", "Markdown", "text/markdown"};
constexpr ExportSpec kDocx{"Orvane-Transcript", "docx", "docx", "Word Document",
                           "application/"
                           "vnd.openxmlformats-officedocument.wordprocessingml.document"};
constexpr ExportSpec kM4A{"Orvane-Audio", "m4a", "m4a", "MPEG-4 Audio", "audio/mp4"};
constexpr ExportSpec kWAV{"Orvane-Audio", "wav", "wav", "WAV Audio", "audio/wav"};

// Exports are the user's own files: readable as any new file of theirs would be.
constexpr mode_t kExportFileMode = 0644;

// Converts to the form finish() takes, where an empty optional means success; error() is read only
// on a failed status.
std::optional<Error> errorOf(const Status& status) {
    if (status.ok()) {
        return std::nullopt;
    }
    return status.error();
}

}  // namespace

// The specs have static storage, so run() can keep the reference while the dialog's event loop is
// running.
const ExportSpec& exportSpec(ExportKind kind) {
    switch (kind) {
        case ExportKind::markdown:
            return kMarkdown;
        case ExportKind::docx:
            return kDocx;
        case ExportKind::audioM4A:
            return kM4A;
        case ExportKind::audioWAV:
            // Leaves the switch for the final return, which gives the function a result even for a
            // value outside the enum.
            break;
    }
    return kWAV;
}

std::shared_ptr<ExportCommands> ExportCommands::create(
    std::shared_ptr<SessionController> controller, std::shared_ptr<Telemetry> telemetry,
    std::shared_ptr<SaveDialog> dialog, std::shared_ptr<ExportAlert> alert, Clock now) {
    // The constructor is private, so std::make_shared cannot call it. A shared_ptr has to own the
    // object, because run() relies on weak_from_this() for the M4A callback.
    std::shared_ptr<ExportCommands> commands(new ExportCommands());
    commands->controller_ = std::move(controller);
    commands->telemetry_ = std::move(telemetry);
    commands->dialog_ = std::move(dialog);
    commands->alert_ = std::move(alert);
    commands->now_ = std::move(now);
    return commands;
}

void ExportCommands::run(ExportKind kind, const std::string& source) {
    const ExportSpec& spec = exportSpec(kind);
    SaveRequest request{defaultFilename(spec.prefix, spec.extension, now_()), spec.extension,
                        spec.typeName, spec.mimeType};
    // The dialog runs a nested event loop: read the session only once it has closed.
    std::optional<std::filesystem::path> location = dialog_->run(request);
    // An empty path counts as a cancel too, so no writer is handed one.
    if (!location || location->empty()) {
        telemetry_->track(TelemetryEventName::featureExport,
                          {{"format", TelemetryValue::string(spec.format)},
                           {"source", TelemetryValue::string(source)},
                           {"result", TelemetryValue::string("cancelled")}});
        return;
    }
    switch (kind) {
        case ExportKind::markdown:
            // The text exports pass no recording failure, so a recording that stopped early brings
            // up no audio warning here.
            finish(kind, source,
                   errorOf(files::writeFileAtomically(*location, controller_->exportMarkdownText(),
                                                      kExportFileMode)));
            return;
        case ExportKind::docx:
            finish(kind, source, errorOf(controller_->writeDocx(*location)));
            return;
        case ExportKind::audioWAV: {
            // A separate statement fixes the order: the failure is read after the export. As two
            // arguments of one call, they could be evaluated in either order.
            const Status exported = controller_->exportAudioWAV(*location);
            finish(kind, source, errorOf(exported), controller_->recordingFailure());
            return;
        }
        case ExportKind::audioM4A:
            // The pending export must not keep this object alive; if it is gone by then, the
            // outcome is neither tracked nor shown.
            std::weak_ptr<ExportCommands> weak = weak_from_this();
            // Read again once the export has taken its snapshot of the chunks, which is before
            // it returns; the outcome normally comes later on the main queue.
            auto incomplete =
                std::make_shared<std::optional<RecordingFailure>>(controller_->recordingFailure());
            // The callback and this call share the optional: a callback run before
            // exportAudioM4A() returns sees the first reading, a later one sees the second.
            controller_->exportAudioM4A(*location, [weak, kind, source, incomplete](Status status) {
                if (auto self = weak.lock()) {
                    self->finish(kind, source, errorOf(status), *incomplete);
                }
            });
            *incomplete = controller_->recordingFailure();
            return;
    }
}

std::string ExportCommands::incompleteAudioText(const RecordingFailure& failure) {
    return "The exported audio is incomplete: the recording stopped at " +
           formatRecordedDuration(failure.atSeconds) + " (" + failure.reason + ").";
}

void ExportCommands::finish(ExportKind kind, const std::string& source,
                            const std::optional<Error>& error,
                            const std::optional<RecordingFailure>& incomplete) {
    // Tracked before any alert, since the alerts are modal and would hold the event back until
    // dismissed. Incomplete audio still counts as "ok" here.
    telemetry_->track(TelemetryEventName::featureExport,
                      {{"format", TelemetryValue::string(exportSpec(kind).format)},
                       {"source", TelemetryValue::string(source)},
                       {"result", TelemetryValue::string(error ? "err" : "ok")}});
    // An error takes precedence: a failed export of a stopped recording shows one alert, not two.
    if (error) {
        alert_->showExportFailed(*error);
    } else if (incomplete) {
        alert_->showAudioIncomplete(incompleteAudioText(*incomplete));
    }
}

}  // namespace orvane::shell
