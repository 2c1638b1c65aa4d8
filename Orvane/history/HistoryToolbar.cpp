/*
 * Builds two rows of controls once and then keeps them in step with the model through refresh.
 * User input goes the other way: each control's handler calls the model, and typing in the search
 * field also emits searchChanged. The handlers do not repaint the toolbar, so a new state shows
 * when refresh next runs. Because refresh may run often, it remembers the last look of the status,
 * audio and copy parts and rebuilds their style sheets, labels or icons only when that look
 * changes.
 */
#include "Orvane/history/HistoryToolbar.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "Orvane/history/HistoryModel.h"
#include "Orvane/history/HistoryStyle.h"
#include "Orvane/history/SearchField.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/Font.h"
#include "Orvane/ui/IconProvider.h"
#include "Orvane/ui/MenuCheckStyle.h"
#include "Orvane/ui/SteadyWidth.h"

namespace orvane::history {
namespace {

// The fixed horizontal policy holds the label at the width of its text, so a narrow window takes
// room from the stretch or the search field instead of cutting it.
QLabel* fixedLabel(const QFont& font, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}

// A rounded-rectangle button of the toolbar: one line at its natural width.
QString chromeStyle(const QString& type, const QColor& text, const QColor& fill,
                    const QColor& border) {
    // `type` is the selector and fills %1 in both rules. Disabled text is given 0.4 of the
    // colour's own alpha, so an opaque label gets 0.4 and one at 0.5 gets 0.2. The fill and border
    // stay the same when disabled.
    return QStringLiteral(
               "%1 { color: %2; background: %3; border: 1px solid %4; "
               "border-radius: 7px; padding: 0px 10px; }"
               "%1:disabled { color: %5; }")
        .arg(type, ui::cssColor(text), ui::cssColor(fill), ui::cssColor(border),
             ui::cssColor(ui::withOpacity(text, text.alphaF() * 0.4)));
}

// A pull-down whose label carries its own "▾": the menu opens below the button, and no
// indicator takes room beside the label.
QPushButton* exportMenuButton(const QString& text, QMenu*& menu, QWidget* parent) {
    // Returns the button and hands the new menu back through `menu`, which the caller needs for
    // adding actions. The button is the menu's parent and deletes it.
    auto* button = new QPushButton(text, parent);
    button->setFont(ui::uiFont(11.5, QFont::DemiBold));
    button->setFixedHeight(28);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    menu = new QMenu(button);
    // `menu` is a reference, but the capture copies the pointer it refers to, so the handler does
    // not depend on the caller's variable. That is why the menu has to be assigned before this
    // connect.
    QObject::connect(button, &QPushButton::clicked, menu, [button, menu] {
        // The point (0, height) is the button's lower left corner, so with the height of 28 the
        // menu opens directly under it. popup returns at once and does not block the click
        // handler.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    return button;
}

}  // namespace

HistoryToolbar::HistoryToolbar(HistoryModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("historyToolbar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#historyToolbar { background: %1; }")
                      .arg(ui::cssColor(palette::chromeBg())));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(16, 12, 16, 12);
    rows->setSpacing(10);
    rows->addWidget(makeRow1());
    rows->addWidget(makeRow2());
    // Has to come after both rows, since it writes to widgets that makeRow1 and makeRow2 create.
    refresh();
}

// Creates the status pill, the line count, the audio pill and the start/stop button. The texts,
// and the colours that depend on the session, are left to refresh.
QWidget* HistoryToolbar::makeRow1() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    statusPill_ = new QFrame(row);
    // QLabel is itself a QFrame, so a style for plain "QFrame" would also draw the pill's border
    // round the dot and the text inside. Selecting by object name limits it to the pill; the audio
    // pill and the search box do the same.
    statusPill_->setObjectName(QStringLiteral("statusPill"));
    statusPill_->setFixedHeight(26);
    statusPill_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* status = new QHBoxLayout(statusPill_);
    status->setContentsMargins(10, 0, 10, 0);
    status->setSpacing(6);
    statusDot_ = new QLabel(statusPill_);
    statusDot_->setFixedSize(7, 7);
    status->addWidget(statusDot_);
    statusLabel_ = fixedLabel(ui::uiFont(11.5, QFont::DemiBold), statusPill_);
    status->addWidget(statusLabel_);
    layout->addWidget(statusPill_, 0, Qt::AlignVCenter);

    countLabel_ = fixedLabel(ui::uiFont(12, QFont::Medium), row);
    countLabel_->setStyleSheet(
        QStringLiteral("color: %1;").arg(ui::cssColor(palette::textSecondary())));
    layout->addWidget(countLabel_, 0, Qt::AlignVCenter);

    auto* audioPill = new QFrame(row);
    audioPill->setObjectName(QStringLiteral("audioPill"));
    // Twice the radius of 13 in the style below, which gives the pill its round ends.
    audioPill->setFixedHeight(26);
    audioPill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    audioPill->setStyleSheet(QStringLiteral("QFrame#audioPill { background: %1; border-radius: "
                                            "13px; }")
                                 .arg(ui::cssColor(ui::white(0.055))));
    auto* audio = new QHBoxLayout(audioPill);
    audio->setContentsMargins(10, 0, 10, 0);
    audio->setSpacing(6);
    auto* waveform = symbolLabel(QStringLiteral("waveform"), 11, palette::skyBlue(), audioPill);
    audio->addWidget(waveform);
    audioLabel_ = fixedLabel(ui::uiFont(11.5, QFont::DemiBold, true), audioPill);
    audio->addWidget(audioLabel_);
    layout->addWidget(audioPill, 0, Qt::AlignVCenter);

    // Takes all spare width, which pushes the start/stop button to the right edge.
    layout->addStretch(1);

    startStop_ = new QPushButton(row);
    startStop_->setFont(ui::uiFont(11.5, QFont::Bold));
    startStop_->setFixedHeight(28);
    startStop_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    startStop_->setCursor(Qt::PointingHandCursor);
    connect(startStop_, &QPushButton::clicked, this, [this] { model_.startStop(); });
    layout->addWidget(startStop_, 0, Qt::AlignVCenter);
    return row;
}

// The search box is the only item here with a stretch factor, so it absorbs changes of the
// window's width while the check box and the buttons keep theirs.
QWidget* HistoryToolbar::makeRow2() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* searchBox = new QFrame(row);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    searchBox->setFixedHeight(28);
    searchBox->setStyleSheet(
        QStringLiteral("QFrame#searchBox { background: %1; border: 1px solid "
                       "%2; border-radius: 7px; }")
            .arg(ui::cssColor(palette::inputBg()), ui::cssColor(ui::white(0.1))));
    auto* box = new QHBoxLayout(searchBox);
    box->setContentsMargins(10, 0, 10, 0);
    box->setSpacing(6);
    auto* glass =
        symbolLabel(QStringLiteral("magnifyingglass"), 12, palette::textMuted(), searchBox);
    box->addWidget(glass);
    search_ = new SearchField(searchBox);
    // The frame and the background come from searchBox, which also holds the magnifying glass; the
    // field itself stays bare and transparent.
    search_->setFrame(false);
    search_->setFont(ui::uiFont(12));
    search_->setPlaceholderText(QStringLiteral("Search original or translated transcript…"));
    // The field has no text label beside it, so the placeholder doubles as its name for screen
    // readers.
    search_->setAccessibleName(search_->placeholderText());
    search_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; "
                                          "border: none; }")
                               .arg(ui::cssColor(palette::textPrimary())));
    // Only the user's typing writes the search; Return only reports it.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The model gets the text before the signal goes out, so a listener that asks it for
        // filteredSegments() gets the result of the new search.
        model_.setSearchText(text.toStdString());
        emit searchChanged();
    });
    connect(search_, &QLineEdit::returnPressed, this, [this] { model_.submitSearch(); });
    box->addWidget(search_, 1);
    layout->addWidget(searchBox, 1);

    autoScroll_ = new QCheckBox(QStringLiteral("Auto-scroll"), row);
    autoScroll_->setFont(ui::uiFont(11.5));
    // Copies the palette, changes one role and sets it back, so the check box keeps its other
    // colours.
    QPalette autoScrollColors = autoScroll_->palette();
    autoScrollColors.setColor(QPalette::WindowText, palette::textSecondary());
    autoScroll_->setPalette(autoScrollColors);
    // The style's own box is nearly invisible on the dark toolbar.
    ui::useLegibleCheckBox(*autoScroll_);
    autoScroll_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // clicked is emitted for the user's action but not for setChecked, so the correction made in
    // refresh does not come back here as input.
    connect(autoScroll_, &QCheckBox::clicked, this, [this](bool on) { model_.setAutoScroll(on); });
    layout->addWidget(autoScroll_);

    copyAll_ = new QPushButton(row);
    copyAll_->setFont(ui::uiFont(11.5, QFont::DemiBold));
    copyAll_->setFixedHeight(28);
    copyAll_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    copyAll_->setStyleSheet(chromeStyle(QStringLiteral("QPushButton"), palette::lightLabel(),
                                        ui::white(0.06), ui::white(0.09)));
    // As wide as its wider label, so the search field keeps its width when "Copied" shows (the
    // two symbols are of one size).
    ui::IconProvider::apply(*copyAll_, QStringLiteral("doc.on.doc"), 11, palette::lightLabel());
    ui::keepWidthOfWidestLabel(*copyAll_, {QStringLiteral("Copy All"), QStringLiteral("Copied")});
    // The handler leaves the label alone; "Copied" appears when refresh reads copiedBanner().
    connect(copyAll_, &QPushButton::clicked, this, [this] { model_.copyAll(); });
    layout->addWidget(copyAll_);

    // This call also sets exportTextMenu_, so it must come before the addAction calls.
    exportText_ = exportMenuButton(QStringLiteral("Export Text ▾"), exportTextMenu_, row);
    exportText_->setStyleSheet(chromeStyle(QStringLiteral("QPushButton"), palette::lightLabel(),
                                           ui::white(0.06), ui::white(0.09)));
    ui::IconProvider::apply(*exportText_, QStringLiteral("doc.text"), 11, palette::lightLabel());
    exportTextMenu_->addAction(QStringLiteral("Markdown (.md)…"), this,
                               [this] { model_.requestExport(HistoryExport::markdown); });
    exportTextMenu_->addAction(QStringLiteral("Word Document (.docx)…"), this,
                               [this] { model_.requestExport(HistoryExport::docx); });
    layout->addWidget(exportText_);

    // No style or icon is set here, unlike for the text export, because both depend on whether
    // audio exists; refresh supplies them.
    exportAudio_ = exportMenuButton(QStringLiteral("Export Audio ▾"), exportAudioMenu_, row);
    exportAudioMenu_->addAction(QStringLiteral("Compressed Audio (.m4a)…"), this,
                                [this] { model_.requestExport(HistoryExport::audioM4A); });
    exportAudioMenu_->addAction(QStringLiteral("Uncompressed WAV (.wav)…"), this,
                                [this] { model_.requestExport(HistoryExport::audioWAV); });
    layout->addWidget(exportAudio_);
    return row;
}

// Reads the whole state from the model and can be called at any time; a repeated call with nothing
// changed rebuilds no style sheet.
void HistoryToolbar::refresh() {
    const SessionController& controller = model_.controller();

    const bool running = controller.isRunning();
    const bool starting = controller.isStarting();
    // 1 is running, 2 is starting and 0 is neither. Running wins if both are true, and a normal
    // start goes from 0 through 2 to 1.
    if (const int look = running ? 1 : starting ? 2 : 0; runningLook_ != look) {
        runningLook_ = look;
        statusDot_->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 3px;")
                .arg(ui::cssColor(running ? palette::emerald() : palette::textMuted())));
        statusLabel_->setText(running    ? QStringLiteral("Capturing Live")
                              : starting ? QStringLiteral("Starting…")
                                         : QStringLiteral("Paused"));
        statusLabel_->setStyleSheet(
            QStringLiteral("color: %1;")
                .arg(ui::cssColor(running ? palette::liveLabel() : palette::lightLabel())));
        statusPill_->setStyleSheet(
            QStringLiteral("QFrame#statusPill { background: %1; border: 1px solid %2; "
                           "border-radius: 13px; }")
                .arg(ui::cssColor(running ? ui::withOpacity(palette::liveGreen(), 0.14)
                                          : ui::white(0.06)),
                     ui::cssColor(running ? ui::withOpacity(palette::emerald(), 0.3)
                                          : ui::white(0.08))));
        // A start under way already offers "Stop", in line with HistoryModel::startStop, while the
        // pill still has its idle colours and reads "Starting…".
        const bool stops = running || starting;
        const QColor label = stops ? QColor(Qt::white) : palette::darkGreenLabel();
        startStop_->setText(stops ? QStringLiteral("Stop") : QStringLiteral("Start"));
        ui::IconProvider::apply(*startStop_,
                                stops ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"),
                                10, label);
        startStop_->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: none; "
                           "border-radius: 7px; padding: 0px 12px; }")
                .arg(ui::cssColor(label),
                     ui::cssColor(stops ? palette::crimson() : palette::emerald())));
    }

    // Counts the stored lines of the session, not those left by the search, so typing does not
    // change the number.
    countLabel_->setText(QString::fromStdString(segmentCountText(controller.segments().size())));

    const bool hasAudio = controller.hasRecordedAudio();
    // Set on each call because the duration can grow while audio stays present; the colours below
    // change only when audio appears or goes away.
    audioLabel_->setText(
        hasAudio ? QStringLiteral("Audio ") +
                       QString::fromStdString(controller.formattedRecordedAudioDuration())
                 : QStringLiteral("No Audio Yet"));
    if (audioLook_ != int(hasAudio)) {
        audioLook_ = int(hasAudio);
        audioLabel_->setStyleSheet(
            QStringLiteral("color: %1;")
                .arg(ui::cssColor(hasAudio ? palette::lightLabel() : palette::textMuted())));
        const QColor label = hasAudio ? palette::paleBlueLabel() : palette::textMuted();
        exportAudio_->setStyleSheet(
            chromeStyle(QStringLiteral("QPushButton"), label,
                        hasAudio ? ui::withOpacity(palette::audioBlue(), 0.16) : ui::white(0.04),
                        hasAudio ? ui::withOpacity(palette::skyBlue(), 0.35) : ui::white(0.07)));
        ui::IconProvider::apply(*exportAudio_, QStringLiteral("headphones"), 11, label);
    }

    const bool copied = model_.copiedBanner();
    // The look covers both the text and the symbol, so the two switch together.
    if (copiedLook_ != int(copied)) {
        copiedLook_ = int(copied);
        copyAll_->setText(copied ? QStringLiteral("Copied") : QStringLiteral("Copy All"));
        ui::IconProvider::apply(*copyAll_,
                                copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                                11, palette::lightLabel());
    }

    if (autoScroll_->isChecked() != model_.autoScroll()) {
        autoScroll_->setChecked(model_.autoScroll());
    }
    // Text and audio are enabled separately: a session with recorded audio but no stored or live
    // line offers Export Audio, while Copy All and Export Text stay disabled.
    const bool canUseText = model_.canUseText();
    copyAll_->setEnabled(canUseText);
    exportText_->setEnabled(canUseText);
    exportAudio_->setEnabled(model_.canExportAudio());
}

}  // namespace orvane::history
