/*
 * Builds the bar from its rows and keeps them matched to the session controller. Everything shown
 * passes through refresh, which takes one snapshot, hands it to the rows, chooses tray and banner,
 * and finally works out the height needed. It runs at construction, after each settled burst of
 * controller changes, on resize and when the pointer enters or leaves the quit control. Clicks go
 * the other way, through the shared BarActions, and their effects come back as controller changes.
 * Mouse events on empty parts go to the window drag gesture.
 */
#include "Orvane/bar/FloatingSubtitleBarView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "Orvane/bar/BarBanners.h"
#include "Orvane/bar/BarPalette.h"
#include "Orvane/bar/HudButton.h"
#include "Orvane/bar/MyMicTray.h"
#include "Orvane/bar/SubtitleBody.h"
#include "Orvane/bar/SubtitleToolbar.h"
#include "Orvane/session/SessionController.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/ControllerBridge.h"

namespace orvane::bar {

namespace {
// The toolbar row and the hairline under it.
constexpr int kToolbarRows = 44 + 1;
}  // namespace

FloatingSubtitleBarView::FloatingSubtitleBarView(std::shared_ptr<SessionController> controller,
                                                 QWidget* parent)
    : QWidget(parent), controller_(controller), actions_(controller) {
    // Leaves the corners outside the painted rounded box see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QVBoxLayout(this);
    // The rows never resize the window themselves: the panel's minimum follows
    // rowsMinimumHeight().
    stack->setSizeConstraint(QLayout::SetNoConstraint);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    toolbar_ = new SubtitleToolbar(actions_, this);
    // The toolbar reports the hover, but the flag is kept here and handed back through sync, so
    // each refresh draws it the same way.
    connect(toolbar_, &SubtitleToolbar::quitHoverChanged, this, [this](bool hovering) {
        hoveringQuit_ = hovering;
        refresh();
    });
    auto* hairline = new QWidget(this);
    hairline->setFixedHeight(1);
    hairline->setAutoFillBackground(true);
    QPalette hairlinePalette = hairline->palette();
    hairlinePalette.setColor(QPalette::Window, BarPalette::shared().hairline);
    hairline->setPalette(hairlinePalette);
    body_ = new SubtitleBody(this);
    tray_ = new MyMicTray(this);
    missingKey_ = new MissingKeyBanner(this);
    connect(missingKey_, &MissingKeyBanner::clicked, this, [this] { actions_.configureKey(); });
    status_ = new StatusBanner(this);
    connect(&status_->audioSettingsButton(), &QAbstractButton::clicked, this,
            [this] { actions_.openAudioSettings(); });

    stack->addWidget(toolbar_);
    stack->addWidget(hairline);
    // The stretch of 1 gives spare height to the subtitles; the other rows have none.
    stack->addWidget(body_, 1);
    stack->addWidget(tray_);
    stack->addWidget(missingKey_);
    stack->addWidget(status_);

    // Moves the constructor's argument; controller_ and actions_ already hold their own shared
    // references.
    bridge_ = std::make_unique<ui::ControllerBridge>(std::move(controller));
    connect(bridge_.get(), &ui::ControllerBridge::settled, this, &FloatingSubtitleBarView::refresh);
    // Fills the rows for the first time without waiting for a change. All of them must exist by
    // now, as refresh uses them without checks.
    refresh();
}

// Defined here because the header just declares ControllerBridge, and unique_ptr needs the full
// type to delete it.
FloatingSubtitleBarView::~FloatingSubtitleBarView() = default;

void FloatingSubtitleBarView::setUrlOpener(std::function<void(const std::string&)> opener) {
    actions_.openURL = std::move(opener);
}

void FloatingSubtitleBarView::refresh() {
    const BarSnapshot snapshot = BarSnapshot::of(*controller_);
    const double barWidth = width();
    toolbar_->sync(snapshot, hoveringQuit_, barWidth);
    body_->sync(snapshot);

    const auto tray = trayContent(snapshot);
    // Without content the tray is hidden and keeps its old text, which is replaced before it
    // counts again.
    tray_->setVisible(tray.has_value());
    if (tray) {
        tray_->sync(*tray);
    }

    const Banner banner = bannerFor(snapshot);
    missingKey_->setVisible(banner == Banner::missingKey);
    missingKey_->setMessage(QString::fromStdString(missingKeyMessage(barWidth)));
    // Reported on every refresh, hidden or shown: BarActions needs both to notice the next change
    // to shown.
    actions_.missingKeyBannerVisible(banner == Banner::missingKey);
    status_->setVisible(banner == Banner::status);
    if (banner == Banner::status) {
        status_->sync(QString::fromStdString(snapshot.statusMessage),
                      snapshot.needsAudioPermissionHint);
    }
    // Comes last because it asks the rows for their heights, and the tray should have its new
    // content by then.
    fitRows(tray.has_value(), banner != Banner::none);
}

void FloatingSubtitleBarView::setMinimumHeightListener(std::function<void(int)> listener) {
    minimumHeightListener_ = std::move(listener);
    // Tells a new listener the present value at once, since fitRows reports changes alone and the
    // first one happened during construction.
    if (minimumHeightListener_) {
        minimumHeightListener_(rowsMinimumHeight_);
    }
}

void FloatingSubtitleBarView::fitRows(bool trayShown, bool bannerShown) {
    const int barWidth = width();
    // Both banners have the same height, so the missing-key banner is measured for either one.
    const int fixedRows = kToolbarRows + (bannerShown ? missingKey_->sizeHint().height() : 0) +
                          body_->oneLineHeight(barWidth);
    int needed = fixedRows;
    if (trayShown) {
        // A low bar keeps the prompt to one line before the subtitles lose theirs.
        const bool twoLines = fixedRows + tray_->heightWith(barWidth, 2) <= height();
        tray_->setPromptLines(twoLines ? 2 : 1);
        // The minimum counts one prompt line even when two are shown. If the fixed rows take 125
        // and the tray 60 or 78, the minimum is 185, and the second line appears from a height of
        // 203.
        needed += tray_->heightWith(barWidth, 1);
    }
    if (needed != rowsMinimumHeight_) {
        // Stored before the listener is called: if it resizes the panel, resizeEvent leads back
        // here, and the equal value then ends the round instead of calling it again.
        rowsMinimumHeight_ = needed;
        if (minimumHeightListener_) {
            minimumHeightListener_(needed);
        }
    }
}

void FloatingSubtitleBarView::paintEvent(QPaintEvent*) {
    const BarPalette& p = BarPalette::shared();
    QPainter painter(this);
    ui::paintRoundedBox(painter, QRectF(rect()), 16, p.hudFill, p.hudBorder);
}

void FloatingSubtitleBarView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The padding and the key banner's message follow the width.
    refresh();
}

void FloatingSubtitleBarView::mousePressEvent(QMouseEvent* event) {
    // The gesture sees press, move and release first; what it does not take goes on to the default
    // handling. All three must reach the same gesture_ object.
    if (!gesture_.press(*this, *event)) {
        QWidget::mousePressEvent(event);
    }
}

void FloatingSubtitleBarView::mouseMoveEvent(QMouseEvent* event) {
    if (!gesture_.move(*this, *event)) {
        QWidget::mouseMoveEvent(event);
    }
}

void FloatingSubtitleBarView::mouseReleaseEvent(QMouseEvent* event) {
    if (!gesture_.release(*this, *event)) {
        QWidget::mouseReleaseEvent(event);
    }
}

}  // namespace orvane::bar
