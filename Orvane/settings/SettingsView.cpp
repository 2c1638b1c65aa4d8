/*
 * Lays out the settings content and keeps it in step with the controller. A click on a tab button
 * only writes the selected tab to the controller; the change then arrives through the bridge at
 * propertyChanged(), which has the buttons restyled and the page switched. Other properties take
 * the same way to the part that shows them. The three tabs are built at once and live as long as
 * the view, so choosing a tab merely changes visibility. The constructor ends by filling the first
 * display itself, without waiting for a change to be reported.
 */
#include "Orvane/settings/SettingsView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Orvane/session/SessionController.h"
#include "Orvane/settings/GeneralTab.h"
#include "Orvane/settings/PrivacyTab.h"
#include "Orvane/settings/SettingsBlocks.h"
#include "Orvane/settings/SettingsStyle.h"
#include "Orvane/settings/SettingsTabTable.h"
#include "Orvane/settings/TranslationTab.h"
#include "Orvane/ui/ControllerBridge.h"
#include "Orvane/ui/LabelText.h"

namespace orvane::settings {

namespace {

// The unselected style has a transparent border rather than none, so the border takes the same
// room in both states.
QString tabButtonStyle(bool selected) {
    return QStringLiteral(
               "QPushButton { color: %1; background: %2; border: 1px solid %3; "
               "border-radius: 7px; padding: 0 11px; }")
        .arg(css(selected ? palette::textPrimary() : palette::textSecondary()),
             css(selected ? palette::white(0.10) : QColor(Qt::transparent)),
             css(selected ? palette::white(0.14) : QColor(Qt::transparent)));
}

QWidget* makeFilled(const QColor& color, const char* name) {
    auto* widget = new QFrame;
    widget->setObjectName(QString::fromLatin1(name));
    // The name serves as object name and as selector, so the fill stays on this frame and does not
    // spread to widgets placed inside it.
    widget->setStyleSheet(QStringLiteral("#%1 { background: %2; border: none; }")
                              .arg(QString::fromLatin1(name), css(color)));
    return widget;
}

}  // namespace

SettingsView::SettingsView(std::shared_ptr<SessionController> controller,
                           std::function<void(const std::string& url)> openURL, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
    setFixedSize(610, 460);
    setAutoFillBackground(true);
    QPalette colours = palette();
    // Before ::, lookup considers only namespaces and types, so palette::winBg() reaches the
    // namespace although palette() alone is QWidget's member function.
    colours.setColor(QPalette::Window, palette::winBg());
    setPalette(colours);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeTabBar());
    QWidget* hairline = makeFilled(palette::white(0.06), "hairline");
    hairline->setFixedHeight(1);
    layout->addWidget(hairline);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingsContent"));
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(18, 18, 18, 18);
    stack->setSpacing(14);
    preferencesProblem_ =
        plainText(QString(), settingsFont(11, QFont::DemiBold), palette::failureText(), true);
    preferencesProblem_->setObjectName(QStringLiteral("preferencesProblem"));
    stack->addWidget(preferencesProblem_);
    // openURL is moved into its one user and must not be called here afterwards.
    generalTab_ = new GeneralTab(controller_, std::move(openURL));
    translationTab_ = new TranslationTab(controller_);
    privacyTab_ = new PrivacyTab(controller_);
    // Only the selected tab is visible; hidden tabs take no room, so the area scrolls by the
    // shown content alone and every tab keeps its state.
    stack->addWidget(generalTab_);
    stack->addWidget(translationTab_);
    stack->addWidget(privacyTab_);
    stack->addStretch(1);

    scrollArea_ = new QScrollArea;
    scrollArea_->setObjectName(QStringLiteral("settingsScrollArea"));
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content follows the viewport's width, so texts wrap instead of running out sideways,
    // where no scroll bar is offered.
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setWidget(content);
    scrollArea_->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which switches the content's automatic background on. With both
    // fills off the view's own window colour shows through.
    content->setAutoFillBackground(false);
    layout->addWidget(scrollArea_, 1);

    // At once: a change made elsewhere shows before the caller goes on.
    bridge_ = std::make_unique<ui::ControllerBridge>(controller_);
    // The tabs, the buttons and the notice label exist before this connection is made, since
    // propertyChanged() and what it calls use them without a null check.
    connect(bridge_.get(), &ui::ControllerBridge::changed, this, &SettingsView::propertyChanged);
    showSelectedTab();
    showPreferencesProblem();
}

void SettingsView::showPreferencesProblem() {
    const auto& problem = controller_->preferencesProblem();
    // Without a problem the label is emptied and hidden, so the layout gives it no room above the
    // tab.
    preferencesProblem_->setText(problem ? QString::fromStdString(*problem) : QString());
    preferencesProblem_->setVisible(problem.has_value());
}

// Defined here, where ControllerBridge is a complete type: the header only declares it, and
// unique_ptr needs the whole type to delete the bridge.
SettingsView::~SettingsView() = default;

QWidget* SettingsView::makeTabBar() {
    QWidget* bar = makeFilled(palette::chromeBg(), "settingsTabBar");
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(6);
    for (std::size_t i = 0; i < kSettingsTabs.size(); ++i) {
        const SettingsTabEntry& entry = kSettingsTabs[i];
        auto* button = new QPushButton(ui::labelText(QString::fromUtf8(entry.label)));
        button->setObjectName(QStringLiteral("settingsTab_%1").arg(i));
        button->setFixedHeight(28);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this,
                [this, tab = entry.tab] { controller_->setSelectedSettingsTab(tab); });
        layout->addWidget(button);
        // tabButtons_ holds three pointers, as many as kSettingsTabs has entries. The array must
        // grow with the table, or this write runs past its end.
        tabButtons_[i] = button;
    }
    layout->addStretch(1);
    return bar;
}

void SettingsView::propertyChanged(SessionProperty property) {
    switch (property) {
        case SessionProperty::selectedSettingsTab:
            showSelectedTab();
            break;
        case SessionProperty::sourceLocaleID:
        case SessionProperty::targetLocaleID:
        case SessionProperty::fontSize:
        case SessionProperty::speechRate:
        case SessionProperty::clickThrough:
            generalTab_->refresh();
            break;
        case SessionProperty::translationConfig:
            translationTab_->refresh();
            break;
        case SessionProperty::telemetryEnabled:
            privacyTab_->refresh();
            break;
        case SessionProperty::preferencesProblem:
            showPreferencesProblem();
            break;
        default:
            break;
    }
}

void SettingsView::showSelectedTab() {
    const SettingsTab selected = controller_->selectedSettingsTab();
    for (std::size_t i = 0; i < kSettingsTabs.size(); ++i) {
        const bool isSelected = kSettingsTabs[i].tab == selected;
        QPushButton* button = tabButtons_[i];
        button->setFont(settingsFont(11.5, isSelected ? QFont::DemiBold : QFont::Medium));
        button->setStyleSheet(tabButtonStyle(isSelected));
        // The look comes from tabButtonStyle(), whose rules do not refer to this property; it
        // records the state on the button.
        button->setProperty("selected", isSelected);
    }
    // One value decides all three, so at most one tab is visible.
    generalTab_->setVisible(selected == SettingsTab::general);
    translationTab_->setVisible(selected == SettingsTab::translation);
    privacyTab_->setVisible(selected == SettingsTab::privacy);
}

}  // namespace orvane::settings
