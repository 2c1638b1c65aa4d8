/*
 * Builds the row of buttons once and afterwards restyles it from snapshots. Clicks go out through
 * the actions object and change nothing here; the buttons look different only when sync is called
 * with a new snapshot. The last snapshot is kept so that the export menu can refresh its items at
 * the moment it opens. Hovering over the quit button takes the same round trip: the signal goes
 * out, and the hover state comes back as an argument of sync.
 */
#include "Orvane/bar/SubtitleToolbar.h"

#include <QHBoxLayout>
#include <QMenu>

#include "Orvane/bar/BarPalette.h"
#include "Orvane/bar/DragGripDots.h"
#include "Orvane/bar/HudButton.h"
#include "Orvane/bar/StatusPill.h"
#include "Orvane/bar/WindowDragArea.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/Font.h"
#include "Orvane/ui/LabelText.h"

namespace orvane::bar {

namespace {

constexpr double kRowHeight = 44;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// An expanding strip that moves the window when dragged, so the empty stretches between the button
// groups work as handles. The minimum width keeps the groups apart when the bar is narrow.
WindowDragArea* dragGap(QWidget* parent) {
    auto* gap = new WindowDragArea(parent);
    gap->setMinimumWidth(2);
    gap->setMaximumHeight(28);
    gap->setFixedHeight(28);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return gap;
}

// The shared square look of the icon-only buttons. Callers change single fields of the returned
// copy, as the quit button does with its size and fill.
HudButtonLook iconLook(const QString& symbol, const QColor& fg) {
    HudButtonLook look;
    look.symbol = symbol;
    look.symbolSize = 12.5;
    look.symbolColor = fg;
    look.fill = ui::white(0.06);
    look.radius = 8;
    look.width = 28;
    look.height = 28;
    look.paddingH = 0;
    return look;
}

// Only colours depend on `active`; the caller picks the symbol for the state beforehand. The
// inactive colours are the same for each toggle, while the active ones are passed in.
HudButtonLook toggleLook(const QString& symbol, const QString& label, bool active,
                         const QColor& activeBg, const QColor& activeStroke,
                         const QColor& activeFg) {
    const BarPalette& p = BarPalette::shared();
    HudButtonLook look;
    look.symbol = symbol;
    look.symbolSize = 11;
    look.symbolColor = active ? activeFg : p.textSecondary;
    look.text = label;
    look.font = ui::uiFont(11.5, QFont::DemiBold);
    look.textColor = active ? activeFg : p.softLabel;
    look.fill = active ? activeBg : ui::white(0.055);
    look.stroke = active ? activeStroke : ui::white(0.08);
    return look;
}

}  // namespace

SubtitleToolbar::SubtitleToolbar(BarActions& actions, QWidget* parent)
    : QWidget(parent), actions_(actions) {
    const BarPalette& p = BarPalette::shared();
    setFixedHeight(static_cast<int>(kRowHeight));
    // The row's natural width is ignored, so the buttons do not stop a parent layout from making
    // the bar narrower.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    row_ = new QHBoxLayout(this);
    row_->setSpacing(6);
    row_->setContentsMargins(11, 0, 11, 0);

    grip_ = new WindowDragArea(this);
    grip_->setToolTip("Drag to move floating subtitle bar");
    auto* gripRow = new QHBoxLayout(grip_);
    gripRow->setContentsMargins(0, 0, 0, 0);
    gripRow->setSpacing(6);
    gripRow->addWidget(new DragGripDots(grip_));
    // The pill is a child of the grip and lets mouse events through, so a press on it starts a
    // drag like the rest of the grip.
    pill_ = new StatusPill(grip_);
    gripRow->addWidget(pill_);
    row_->addWidget(grip_);

    pair_ = new HudButton(this);
    pair_->setToolTip("Swap meeting language and your language");
    connect(pair_, &HudButton::clicked, this, [this] { actions_.swapLanguages(); });
    row_->addWidget(pair_);

    // This gap and the one after the middle group have the same stretch, so they share the spare
    // width and the middle group floats between the two sides.
    row_->addWidget(dragGap(this), 1);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(6);
    startStop_ = new HudButton(this);
    connect(startStop_, &HudButton::clicked, this, [this] { actions_.startOrStop(); });
    earbud_ = new HudButton(this);
    earbud_->setToolTip(
        "Whisper translated meeting lines into your earbuds (auto-excluded from capture)");
    connect(earbud_, &HudButton::clicked, this, [this] { actions_.toggleEarbud(); });
    myMic_ = new HudButton(this);
    myMic_->setToolTip("Show instant reverse-translated phrasing as you speak");
    connect(myMic_, &HudButton::clicked, this, [this] { actions_.toggleMyMic(); });
    middle->addWidget(startStop_);
    middle->addWidget(earbud_);
    middle->addWidget(myMic_);
    row_->addLayout(middle);

    row_->addWidget(dragGap(this), 1);

    auto* trailing = new QHBoxLayout;
    trailing->setSpacing(5);
    history_ = new HudButton(this);
    history_->setToolTip("Open full Transcript & Audio History window (Ctrl+L)");
    connect(history_, &HudButton::clicked, this, [this] { actions_.openHistory(); });
    export_ = new HudButton(this);
    export_->setToolTip("Export bilingual transcript or recorded meeting audio");
    export_->setLook(iconLook("square.and.arrow.up", p.softLabel));
    buildMenu();
    connect(export_, &HudButton::clicked, this,
            [this] { menu_->popup(export_->mapToGlobal(QPoint(0, export_->height()))); });
    settings_ = new HudButton(this);
    settings_->setToolTip("Open Orvane Settings (Ctrl+,)");
    settings_->setLook(iconLook("gearshape", p.softLabel));
    connect(settings_, &HudButton::clicked, this, [this] { actions_.openSettings(); });
    auto* divider = new QWidget(this);
    divider->setFixedSize(1, 16);
    // A plain QWidget paints no background by itself; with this it fills its one-pixel width with
    // the palette's Window colour set below.
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, ui::white(0.11));
    divider->setPalette(dividerPalette);
    hide_ = new HudButton(this);
    // Writes the tooltip through hide_, so it can only run once that button exists. The tray
    // wording is the starting state until a caller says otherwise.
    setHideRestoresFromTaskBar(false);
    hide_->setLook(iconLook("minus", p.textSecondary));
    connect(hide_, &HudButton::clicked, this, [this] { actions_.hideBar(); });
    quit_ = new HudButton(this);
    quit_->setToolTip("Quit Orvane (Ctrl+Q)");
    connect(quit_, &HudButton::clicked, this, [this] { actions_.quitApp(); });
    // Only passes the hover on. The red look appears when the receiver calls sync with
    // `hoveringQuit` set.
    connect(quit_, &HudButton::hoverChanged, this, &SubtitleToolbar::quitHoverChanged);

    trailing->addWidget(history_);
    trailing->addWidget(export_);
    trailing->addWidget(settings_);
    trailing->addSpacing(1);
    trailing->addWidget(divider);
    trailing->addSpacing(1);
    trailing->addWidget(hide_);
    trailing->addWidget(quit_);
    row_->addLayout(trailing);

    // Gives the buttons that are styled only in sync a look before the first real snapshot, using
    // the default snapshot and a bar width of 840.
    sync(last_, false, 840);
}

void SubtitleToolbar::setHideRestoresFromTaskBar(bool taskBar) {
    hide_->setToolTip(
        taskBar ? "Minimize floating bar (restore it from the task bar, or open Orvane again)"
                : "Hide floating bar (reopen from the tray icon's menu)");
}

// Walks the slots of menuActions_ and casts each index to an ExportItem, so the enum's values must
// run from 0 without gaps and match the array's size. exportAction and syncMenu rely on the same
// index. The item is captured by value, since the loop variable is gone by the time of a click.
void SubtitleToolbar::buildMenu() {
    menu_ = new QMenu(this);
    for (int index = 0; index < static_cast<int>(menuActions_.size()); ++index) {
        const auto item = static_cast<ExportItem>(index);
        QAction* action = menu_->addAction(ui::labelText(exportItemText(item)), this,
                                           [this, item] { actions_.exportMenuItem(item); });
        menuActions_[index] = action;
        if (dividerAfter(item)) {
            menu_->addSeparator();
        }
    }
    // Works out the enabled states again just before the menu appears, from the last snapshot
    // given to sync.
    connect(menu_, &QMenu::aboutToShow, this, [this] { syncMenu(last_); });
}

void SubtitleToolbar::syncMenu(const BarSnapshot& snapshot) {
    for (int index = 0; index < static_cast<int>(menuActions_.size()); ++index) {
        menuActions_[index]->setEnabled(
            exportItemEnabled(static_cast<ExportItem>(index), snapshot));
    }
}

void SubtitleToolbar::sync(const BarSnapshot& s, bool hoveringQuit, double barWidth) {
    const BarPalette& p = BarPalette::shared();
    // Kept for the menu, which can open long after this call. The constructor passes last_ itself,
    // which makes this a harmless self-assignment.
    last_ = s;
    // The cast drops any fraction, so a padding of 11.5 becomes 11 on both sides.
    const int padding = static_cast<int>(toolbarPadding(barWidth));
    row_->setContentsMargins(padding, 0, padding, 0);

    pill_->setRunning(s.isRunning);
    pill_->setStarting(s.isStarting);

    // Each look is built from scratch rather than edited, so nothing from the previous state can
    // linger.
    HudButtonLook pair;
    pair.text = q(languagePairText(s));
    pair.font = ui::uiFont(11, QFont::DemiBold, true);
    pair.textColor = p.softLabel;
    pair.fill = ui::white(0.05);
    pair.stroke = ui::white(0.08);
    pair.paddingH = 9;
    pair_->setLook(pair);

    HudButtonLook startStop;
    // Decided once, so that symbol, label, text colour and fill cannot disagree. The click handler
    // calls the same startOrStop in both cases.
    const bool stops = offersStop(s);
    const QColor fg = stops ? QColor(Qt::white) : p.emeraldDark;
    startStop.symbol = q(startStopSymbol(stops));
    startStop.symbolSize = 9.5;
    startStop.symbolColor = fg;
    startStop.text = q(startStopText(stops));
    startStop.font = ui::uiFont(11.5, QFont::Bold);
    startStop.textColor = fg;
    startStop.fill = stops ? p.crimson : p.emerald;
    startStop.paddingH = 12;
    startStop_->setLook(startStop);

    earbud_->setLook(toggleLook(q(earbudSymbol(s.earbudVoiceEnabled)), "Earbud",
                                s.earbudVoiceEnabled, p.skyBg, p.skyStroke, p.skyFg));
    myMic_->setLook(toggleLook(q(myMicSymbol(s.myMicEnabled)), "My Mic", s.myMicEnabled, p.amberBg,
                               p.amberStroke, p.amberFg));

    HudButtonLook history = iconLook("sidebar.right", p.lightLabel);
    // The badge is set only when there are segments; as the look starts fresh, it goes away once
    // there are none.
    if (s.hasSegments) {
        history.badge = p.emerald;
    }
    history_->setLook(history);

    // Starts from the common icon look and then overrides the symbol size and the fill, so the
    // override has to come after iconLook.
    HudButtonLook quit = iconLook("xmark", hoveringQuit ? QColor(Qt::white) : p.softLabel);
    quit.symbolSize = 11.5;
    quit.fill = hoveringQuit ? p.crimson : ui::white(0.06);
    quit_->setLook(quit);

    syncMenu(s);
}

}  // namespace orvane::bar
