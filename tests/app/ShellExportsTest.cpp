/*
 * Drives exports through the shell, from the delegate or the bar's controller slot to the save
 * dialog, the written file, the telemetry event and the alert. The fixture's fake dialog supplies
 * the path, so a test sets dialog->answer before it exports, and the fake alert collects what the
 * user would be told. Markdown, Word and WAV exports are finished when the call returns, while M4A
 * results arrive through the main queue, which the test has to run. Two tests use a small mounted
 * file system to get real out-of-space failures, and the last two check the Qt save dialog and
 * alert box themselves.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "Orvane/session/RecordedDuration.h"
#include "Orvane/session/adapters/RecorderAdapter.h"
#include "Orvane/shell/QtExportAlert.h"
#include "Orvane/shell/QtSaveDialog.h"
#include "Orvane/ui/Appearance.h"
#include "Orvane/ui/IconProvider.h"
#include "platform/files/PrivateFiles.h"
#include "tests/app/ShellFixture.h"
#include "tests/app/ShownText.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane;
using namespace orvane::shell;
using namespace orvane::testing;

namespace {

class ShellExports : public ShellFixture {};

// Counts direct entries, hidden ones included, so a leftover temporary file changes the result. It
// does not descend into subfolders, and it throws if the folder cannot be read.
std::size_t entriesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

}  // namespace

TEST_F(ShellExports, cancellingAnyDialogReportsCancelledAndWritesNothing) {
    launch();
    struct Case {
        ExportKind kind;
        const char* format;
        const char* prefix;
    };
    const Case cases[] = {{ExportKind::markdown, "md", "Orvane-Transcript-"},
                          {ExportKind::docx, "docx", "Orvane-Transcript-"},
                          {ExportKind::audioM4A, "m4a", "Orvane-Audio-"},
                          {ExportKind::audioWAV, "wav", "Orvane-Audio-"}};
    for (const auto& c : cases) {
        // The requests start afresh for each case but the telemetry events pile up, so the event
        // check below compares with the count taken here.
        dialog->requests.clear();
        const std::size_t before = exportEvents().size();
        delegate->exportDocument(c.kind, "menubar");
        // The answer is still unset, so the dialog reports a cancel. Running the queue dry lets a
        // late second event show up in the count.
        main->runUntilIdle();
        ASSERT_EQ(dialog->requests.size(), 1u) << c.format;
        const SaveRequest& asked = dialog->requests[0];
        // rfind from position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(asked.suggestedName.rfind(c.prefix, 0), 0u) << asked.suggestedName;
        EXPECT_TRUE(asked.suggestedName.ends_with(std::string(".") + c.format));
        EXPECT_EQ(asked.extension, c.format);
        ASSERT_EQ(exportEvents().size(), before + 1) << c.format;
        EXPECT_EQ(exportEvents().back(), exportProps(c.format, "menubar", "cancelled"));
    }
    // A cancel is not a failure: nothing is shown, and the recorder is not even asked for the
    // audio.
    EXPECT_TRUE(alert->shown.empty());
    EXPECT_TRUE(recorder->exports.empty());
}

TEST_F(ShellExports, markdownIncludesTheLiveLineAndComesFromTheBarsSlot) {
    TemporaryFolder folder("orvane-shell-md");
    launch();
    controller->setCurrentOriginal("the live words");
    dialog->answer = folder.path() / "notes.md";
    // The live line is stamped when the text is made, so the export matches the text made
    // just before or just after it (a second may turn in between).
    std::string before = controller->exportMarkdownText();
    controller->onRequestExportMarkdown("hud_menu");
    std::string after = controller->exportMarkdownText();
    auto written = files::readWholeFile(folder.path() / "notes.md");
    ASSERT_TRUE(written.ok());
    EXPECT_TRUE(written.value() == before || written.value() == after) << written.value();
    EXPECT_NE(written.value().find("the live words"), std::string::npos);
    EXPECT_EQ(exportEvents(), std::vector{exportProps("md", "hud_menu", "ok")});
    // A single entry means that writing left no temporary file beside notes.md.
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST_F(ShellExports, aFailedWriteShowsTheFileSystemErrorAndLeavesNothing) {
    TemporaryFolder folder("orvane-shell-md-fail");
    launch();
    // A regular file where the folder should be fails for every user, root included.
    ASSERT_TRUE(files::writeFileAtomically(folder.path() / "plain", "x").ok());
    dialog->answer = folder.path() / "plain" / "notes.md";
    controller->onRequestExportMarkdown("menubar");
    ASSERT_EQ(alert->shown.size(), 1u);
    EXPECT_FALSE(alert->shown[0].localizedDescription().empty());
    EXPECT_EQ(exportEvents(), std::vector{exportProps("md", "menubar", "err")});
    // The one entry is "plain" itself, so the failed export left nothing in the folder.
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST_F(ShellExports, wordExportWritesTheDocumentWithTheRealPacker) {
    TemporaryFolder folder("orvane-shell-docx");
    launch();
    controller->setCurrentOriginal("hello");
    dialog->answer = folder.path() / "notes.docx";
    delegate->exportDocument(ExportKind::docx, "history_window");
    // Only the presence of the packed file is checked, not its contents.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "notes.docx"));
    EXPECT_EQ(exportEvents(), std::vector{exportProps("docx", "history_window", "ok")});
}

TEST_F(ShellExports, audioExportsWithNothingRecordedShowTheRecordersReason) {
    TemporaryFolder folder("orvane-shell-audio");
    SessionDependencies services = fakeServices();
    // The real recorder replaces the fake one, and beginRecording() is not called, so both exports
    // below fail for lack of audio.
    auto real = std::make_shared<RecorderAdapter>(SessionAudioRecorder::create());
    services.recorder = real;
    launch(services);

    dialog->answer = folder.path() / "meeting.wav";
    delegate->exportDocument(ExportKind::audioWAV, "menubar");
    ASSERT_EQ(alert->shown.size(), 1u);
    EXPECT_EQ(alert->shown[0].localizedDescription(), "No meeting audio has been recorded yet.");
    EXPECT_EQ(exportEvents(), std::vector{exportProps("wav", "menubar", "err")});

    // The M4A export finishes later, on the main queue; only then come the event and the alert.
    dialog->answer = folder.path() / "meeting.m4a";
    delegate->exportDocument(ExportKind::audioM4A, "hud_menu");
    // The one event is still that of the WAV export; the M4A export has not reported yet.
    EXPECT_EQ(exportEvents().size(), 1u);
    ASSERT_TRUE(main->runUntil([&] { return exportEvents().size() == 2; }));
    EXPECT_EQ(exportEvents().back(), exportProps("m4a", "hud_menu", "err"));
    ASSERT_EQ(alert->shown.size(), 2u);
    EXPECT_EQ(alert->shown[1].localizedDescription(), "No meeting audio has been recorded yet.");
    EXPECT_EQ(entriesIn(folder.path()), 0u);
    real->cleanup();
}

TEST_F(ShellExports, anAudioExportOfARecordingThatStoppedOnItsOwnWarnsAfterWriting) {
    // Regression: with the disk full, the recording stopped and a later export "succeeded"
    // with half the meeting, saying nothing.
    SmallFileSystem disk(256 * 1024);
    // Without the small mounted disk the recording could not run out of space, so the test is
    // skipped.
    ORVANE_SKIP_UNLESS_MOUNTED(disk);
    TemporaryFolder folder("orvane-shell-incomplete");
    SessionDependencies services = fakeServices();
    auto real = std::make_shared<RecorderAdapter>(SessionAudioRecorder::createIn(disk.path()));
    services.recorder = real;
    launch(services);
    real->beginRecording();
    // One buffer is 4800 frames at 48 kHz, or 0.1 s. The size given below comes to 2 bytes a
    // frame: 4800 x 2 x 40 = 384,000 bytes against the disk's 262,144. The samples are not filled
    // in, as only the length matters here.
    auto buffer = audio::PcmBuffer::create({48000, 1, audio::CommonFormat::float32, false}, 4800);
    buffer->setFrameLength(4800);
    for (int i = 0; i < 40; ++i) {  // 4 s, 384 KB: more than the disk holds
        real->append(*buffer);
    }
    // The expected warning is built from the recorder's own failure, so the test does not depend
    // on the exact second at which the disk filled up.
    const auto failure = real->recordingFailure();
    ASSERT_TRUE(failure.has_value());
    const std::string warning = "The exported audio is incomplete: the recording stopped at " +
                                formatRecordedDuration(failure->atSeconds) + " (" +
                                failure->reason + ").";
    EXPECT_NE(warning.find("No space left on device"), std::string::npos) << warning;

    // The exports go to an ordinary folder, not to the full disk, so the writing itself succeeds.
    dialog->answer = folder.path() / "meeting.wav";
    delegate->exportDocument(ExportKind::audioWAV, "menubar");
    dialog->answer = folder.path() / "meeting.m4a";
    delegate->exportDocument(ExportKind::audioM4A, "menubar");
    ASSERT_TRUE(main->runUntil([&] { return exportEvents().size() == 2; }));
    // An incomplete export still counts as "ok", because its file was written; the missing audio
    // is reported by the warning alone. The WAV event comes first since that export ends within
    // its call.
    EXPECT_EQ(exportEvents(), (std::vector{exportProps("wav", "menubar", "ok"),
                                           exportProps("m4a", "menubar", "ok")}));
    EXPECT_TRUE(alert->shown.empty());
    // The warning appears once for each export, and through the separate incomplete message rather
    // than as a failure.
    EXPECT_EQ(alert->incomplete, (std::vector<std::string>{warning, warning}));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "meeting.wav"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "meeting.m4a"));

    // Once the transcript is cleared the recording starts over whole: no warning.
    controller->clearTranscript();
    // Recording goes on without another beginRecording(). This buffer gives the restarted
    // recording 0.1 s of audio to export.
    real->append(*buffer);
    dialog->answer = folder.path() / "again.wav";
    delegate->exportDocument(ExportKind::audioWAV, "menubar");
    // Still the two warnings from before, so the third export added none.
    EXPECT_EQ(alert->incomplete.size(), 2u);
    real->cleanup();
}

TEST_F(ShellExports, everyExportErrorNamesTheChosenFileNeverAHiddenOne) {
    // Regression: a failed export named the hidden ".<name>.<uuid>.part" file or the Word
    // export's working folder.
    SmallFileSystem disk(64 * 1024);
    ORVANE_SKIP_UNLESS_MOUNTED(disk);
    SessionDependencies services = fakeServices();
    // Unlike the test above, the recorder is not given the small disk for its own files, so only
    // the exports meet the full one.
    auto real = std::make_shared<RecorderAdapter>(SessionAudioRecorder::create());
    services.recorder = real;
    launch(services);
    real->beginRecording();
    auto buffer = audio::PcmBuffer::create({48000, 1, audio::CommonFormat::float32, false}, 4800);
    buffer->setFrameLength(4800);
    for (int i = 0; i < 10; ++i) {
        real->append(*buffer);
    }
    controller->setCurrentOriginal("the words of the meeting");
    // The disk is filled only after the audio and the transcript are in place, so each export has
    // something to write and fails for want of space.
    disk.fill();
    const struct {
        ExportKind kind;
        const char* name;
    } cases[] = {{ExportKind::markdown, "notes.md"},
                 {ExportKind::docx, "notes.docx"},
                 {ExportKind::audioWAV, "meeting.wav"},
                 {ExportKind::audioM4A, "meeting.m4a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = alert->shown.size();
        dialog->answer = disk.path() / c.name;
        delegate->exportDocument(c.kind, "menubar");
        // The wait serves all four kinds: the condition already holds for exports that fail within
        // the call, while M4A needs the queue to run.
        ASSERT_TRUE(main->runUntil([&] { return alert->shown.size() == before + 1; }));
        const std::string& text = alert->shown.back().localizedDescription();
        EXPECT_NE(text.find((disk.path() / c.name).string()), std::string::npos) << text;
        EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
        // The last entry, "/.", matches a hidden name anywhere in a path. The message holds the
        // disk's own path too, so the disk must not be mounted below a hidden folder.
        for (const std::string hidden : {".part", "orvane-docx-", "chunk-", "/."}) {
            EXPECT_EQ(text.find(hidden), std::string::npos) << text;
        }
    }
    EXPECT_EQ(entriesIn(disk.path()), 1u);  // the filler only
    real->cleanup();
}

TEST(ShellExportDialogs, saveDialogProposesTheNameAndKeepsTheExtension) {
    QFileDialog dialog;
    // Only the set-up is tested. The dialog is not run, so nothing waits for a user.
    QtSaveDialog::configure(dialog,
                            {"Orvane-Audio-2026-03-05-0907.wav", "wav", "WAV Audio", "audio/wav"});
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    // Qt adds the default suffix to a typed name that has none, so "meeting" would be saved as
    // "meeting.wav".
    EXPECT_EQ(dialog.defaultSuffix(), "wav");
    EXPECT_EQ(dialog.nameFilters(), QStringList{"WAV Audio (*.wav)"});
    ASSERT_FALSE(dialog.selectedFiles().isEmpty());
    // Qt returns full paths, and the folder depends on where the test runs, so only the end is
    // compared.
    EXPECT_TRUE(dialog.selectedFiles().first().endsWith("/Orvane-Audio-2026-03-05-0907.wav"));
}

TEST(ShellExportDialogs, alertShowsTheDescriptionAsPlainTextOnOneLineWhileItFits) {
    auto box = QtExportAlert::makeBox(Error{"Test", 1, "Could not open <b>x</b>.md"});
    EXPECT_EQ(box->titleLabel().text(), "Export Failed");
    EXPECT_EQ(box->messageLabel().text(), "Could not open <b>x</b>.md");
    // Plain text keeps a file name such as <b>x</b>.md readable as it is; as rich text the tags
    // would vanish and the name would turn bold.
    EXPECT_EQ(box->messageLabel().textFormat(), Qt::PlainText);
    EXPECT_EQ(box->findChildren<QPushButton*>().size(), 1);
    EXPECT_EQ(shownText(box->okButton().text()), "OK");
    // The application's own symbol on its dark ground, not the style's classic icon.
    ASSERT_NE(box->findChild<QLabel*>(), nullptr);
    bool hasOurSymbol = false;
    for (const QLabel* label : box->findChildren<QLabel*>()) {
        hasOurSymbol |= ui::IconProvider::symbolOf(*label) == "exclamationmark.triangle.fill";
    }
    EXPECT_TRUE(hasOurSymbol);
    EXPECT_EQ(box->palette().color(QPalette::Window), ui::darkPalette().color(QPalette::Window));

    // zip's messages and file names are outside bytes: valid, printable text only.
    auto outside = QtExportAlert::makeBox(
        Error{"Test", 1, "Failed to package .docx archive. zip error: \x1b]0;x\a name \xff\n"});
    // The escape, bell and closing newline characters are dropped, while the byte 0xFF, which is
    // not valid UTF-8, becomes the replacement character U+FFFD.
    EXPECT_EQ(outside->messageLabel().text(),
              "Failed to package .docx archive. zip error: ]0;x name \uFFFD");

    const QString path =
        "Could not write /home/someone/Documents/Meetings/"
        "Orvane-Transcript-2026-03-05-0907.docx: Permission denied";
    auto wide = QtExportAlert::makeBox(Error{"Test", 1, path.toStdString()});
    // The box has to be shown first, since the label gets its final size from the layout.
    wide->show();
    QLabel& message = wide->messageLabel();
    // The checks below make sense only if the path fits on one line in the font in use, so the
    // test stops here if it does not.
    ASSERT_LE(message.fontMetrics().horizontalAdvance(path), ui::AlertDialog::kMaxMessageWidth);
    EXPECT_GE(message.width(), message.fontMetrics().horizontalAdvance(path));
    // A height below two line spacings means that the text was not wrapped.
    EXPECT_LT(message.height(), 2 * message.fontMetrics().lineSpacing());
}
