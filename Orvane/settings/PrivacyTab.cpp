/*
 * Builds the privacy page from two cards, one with the telemetry switch and one with the guarantee
 * text, and keeps the switch in step with the controller. A flip by the user goes from the switch
 * through setTelemetryFromSwitch() to the controller; a change made elsewhere comes back through
 * refresh(), which touches the switch alone. The guarantee text is put together once, while the
 * tab is built.
 */
#include "Orvane/settings/PrivacyTab.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Orvane/session/SessionController.h"
#include "Orvane/settings/PrivacyTabModel.h"
#include "Orvane/settings/SettingsBlocks.h"
#include "Orvane/settings/SettingsStyle.h"
#include "Orvane/settings/ToggleSwitch.h"
#include "core/telemetry/TelemetryClient.h"

namespace orvane::settings {

// The cards come before refresh(), which dereferences the switch that makeSwitchCard() creates.
// After the initializer list the parameter is moved from, so the body works with controller_.
PrivacyTab::PrivacyTab(std::shared_ptr<SessionController> controller, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(makeSwitchCard());
    layout->addWidget(makeGuaranteeCard());
    refresh();
}

QWidget* PrivacyTab::makeSwitchCard() {
    telemetrySwitch_ = new ToggleSwitch(palette::emerald());
    telemetrySwitch_->setObjectName(QStringLiteral("telemetrySwitch"));
    // clicked, never toggled: only the user's flip may opt out (and erase the install id).
    connect(telemetrySwitch_, &ToggleSwitch::clicked, this,
            [this](bool on) { setTelemetryFromSwitch(*controller_, on); });
    QFrame* card = groupedCard();
    cardLayout(card)->addWidget(explainedRow(
        {QStringLiteral("Anonymous Usage Telemetry"), 13,
         QStringLiteral("Measures feature clicks, latency buckets, and conversion milestones "
                        "using a random install ID. Zero audio, transcripts, URLs, emails, or API "
                        "keys ever leave your computer."),
         11.5, 4},
        telemetrySwitch_));
    return card;
}

QWidget* PrivacyTab::makeGuaranteeCard() {
    QFrame* card = groupedCard();
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(6);
    layout->addWidget(plainText(QStringLiteral("Strict Zero-Content Guarantee"),
                                settingsFont(12.5, QFont::DemiBold), palette::textPrimary()));
    // Three lines with 3 points between them.
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    const QString text = QString::fromStdString(guaranteeText(TelemetryClient::defaultBaseURL()));
    // guaranteeText() puts a line break between its lines and none at the end, so three lines give
    // three labels. split() keeps empty parts: a trailing break would add a blank label.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QLabel* label =
            plainText(line, settingsFont(11.5, QFont::Normal), palette::textSecondary(), true);
        label->setObjectName(QStringLiteral("guaranteeLine"));
        lines->addWidget(label);
    }
    layout->addLayout(lines);
    cardLayout(card)->addWidget(body);
    return card;
}

void PrivacyTab::refresh() {
    if (telemetrySwitch_->isChecked() != controller_->telemetryEnabled()) {
        telemetrySwitch_->setChecked(controller_->telemetryEnabled());
    }
}

}  // namespace orvane::settings
