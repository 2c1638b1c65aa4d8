/*
 * Stacks the toolbar, the transcript list and the footer over one shared HistoryModel and keeps
 * them in step with the session. Session changes arrive through the ControllerBridge at
 * sessionChanged, which updates only the parts that the changed property affects. Search edits go
 * from the toolbar straight to the list, and the model's copied banner goes back to the toolbar.
 * Lines are synced into the list before it is told to follow them.
 */
#include "Orvane/history/TranscriptHistoryWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QVBoxLayout>

#include "Orvane/history/HistoryFooter.h"
#include "Orvane/history/HistoryModel.h"
#include "Orvane/history/HistoryStyle.h"
#include "Orvane/history/HistoryToolbar.h"
#include "Orvane/history/QtClipboard.h"
#include "Orvane/history/TranscriptList.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/ControllerBridge.h"
#include "Orvane/ui/Font.h"
#include "Orvane/ui/IconProvider.h"

namespace orvane {
namespace {

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(ui::cssColor(ui::white(0.06))));
    return line;
}

}  // namespace

TranscriptHistoryWindow::TranscriptHistoryWindow(std::shared_ptr<SessionController> controller,
                                                 QWidget* parent)
    : TranscriptHistoryWindow(std::move(controller), std::make_shared<history::QtClipboard>(),
                              parent) {}

// Members are initialised in the order of their declaration, so controller_ is filled before
// model_ and lastSegmentCount_ use it; the parameter of nearly the same name is already moved from
// by then. Starting lastSegmentCount_ at the present count means that lines which exist already
// are not taken for new ones at the first change.
TranscriptHistoryWindow::TranscriptHistoryWindow(std::shared_ptr<SessionController> controller,
                                                 std::shared_ptr<history::Clipboard> clipboard,
                                                 QWidget* parent)
    : QWidget(parent, Qt::Window),
      controller_(std::move(controller)),
      model_(std::make_unique<history::HistoryModel>(controller_, std::move(clipboard))),
      lastSegmentCount_(controller_->segments().size()) {
    setWindowTitle(QStringLiteral("Orvane — Transcript & Audio History"));
    resize(kWidth, kHeight);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    QPalette background = palette();
    background.setColor(QPalette::Window, history::palette::winBg());
    setPalette(background);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    toolbar_ = new history::HistoryToolbar(*model_, this);
    column->addWidget(toolbar_);
    column->addWidget(divider(this));
    list_ = new history::TranscriptList(*model_, this);
    // The only stretch in the column: the list takes the height that the toolbar, dividers and
    // footer leave.
    column->addWidget(list_, 1);
    column->addWidget(divider(this));
    footer_ = new history::HistoryFooter(*model_, this);
    column->addWidget(footer_);

    connect(toolbar_, &history::HistoryToolbar::searchChanged, this, [this] { list_->sync(); });
    model_->onCopiedBannerChanged = [this] { toolbar_->refresh(); };
    // At once: the list follows each line as it is assigned.
    bridge_ = std::make_unique<ui::ControllerBridge>(controller_);
    // Connected last, when the toolbar, list and footer that sessionChanged uses exist. bridge_ is
    // also the last member declared and so the first destroyed, which ends these calls before
    // model_ goes.
    connect(bridge_.get(), &ui::ControllerBridge::changed, this,
            &TranscriptHistoryWindow::sessionChanged);
}

// Defined here because the header only forward-declares HistoryModel and ControllerBridge, and
// unique_ptr needs the complete types to delete them.
TranscriptHistoryWindow::~TranscriptHistoryWindow() = default;

void TranscriptHistoryWindow::present() {
    // Only the first call centres the window; later ones leave it where the user put it. The
    // available geometry leaves out space reserved for taskbars and docks.
    if (!centred_) {
        centred_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // Only the minimised bit is cleared, so a maximised window stays maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);  // opening it brings it back
    show();
    raise();
    activateWindow();
}

void TranscriptHistoryWindow::closeEvent(QCloseEvent* event) {
    event->accept();  // hidden, never destroyed: the shell keeps this window
    emit closed();
}

void TranscriptHistoryWindow::sessionChanged(SessionProperty property) {
    switch (property) {
        case SessionProperty::segments: {
            // The sync comes before follow, which has to find the target card among the rows.
            list_->sync();
            refreshChrome();
            const std::size_t count = controller_->segments().size();
            // A change that leaves the count as it was redraws the list without scrolling. Any
            // other count triggers follow, a drop from 12 to 0 included; the model then decides
            // whether there is anything to scroll to.
            if (count != lastSegmentCount_) {
                lastSegmentCount_ = count;
                list_->follow(history::ScrollTrigger::segmentCountChanged);
            }
            break;
        }
        // A growing translation can make the live card taller, so the list follows it; the toolbar
        // and footer are not redrawn for it.
        case SessionProperty::currentTranslated:
            list_->syncLive();
            list_->follow(history::ScrollTrigger::translationChanged);
            break;
        case SessionProperty::currentOriginal:
        // Starting or stopping matters to the list as well: syncLive also chooses the empty state
        // again, which depends on whether the session runs.
        case SessionProperty::isRunning:
            list_->syncLive();
            refreshChrome();
            break;
        case SessionProperty::isLoadingSpeechModel:
        case SessionProperty::hasRecordedAudio:
        case SessionProperty::recordedAudioSeconds:
            refreshChrome();
            break;
        default:
            break;
    }
}

void TranscriptHistoryWindow::refreshChrome() {
    toolbar_->refresh();
    footer_->refresh();
}

}  // namespace orvane
