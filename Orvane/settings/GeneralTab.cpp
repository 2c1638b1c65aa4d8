/*
 * Builds the tab's three cards and keeps their controls in step with the session controller. User
 * actions travel from a control's signal through a lambda into the controller's setters. In the
 * other direction, refresh() reads the controller and moves only the controls that differ. Sliders
 * hold step indices and pickers hold table rows, so both directions convert through the grids and
 * the language table. The cards must exist before the first refresh(), which uses the controls
 * they create.
 */
#include "Orvane/settings/GeneralTab.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "Orvane/session/SessionController.h"
#include "Orvane/session/options/LanguageOption.h"
#include "Orvane/settings/GeneralTabModel.h"
#include "Orvane/settings/SettingsBlocks.h"
#include "Orvane/settings/SettingsStyle.h"
#include "Orvane/settings/ToggleSwitch.h"

namespace orvane::settings {

namespace {

QComboBox* makeLanguagePicker(const char* name) {
    auto* picker = new QComboBox;
    picker->setObjectName(QString::fromLatin1(name));
    picker->setFixedWidth(220);
    for (const LanguageOption& option : LanguageOption::supported()) {
        // The id travels as item data, which the activated handlers read back. Rows are added in
        // table order, so an index from languageIndex() is also the picker's row.
        picker->addItem(QString::fromStdString(option.displayName),
                        QString::fromStdString(option.id));
    }
    return picker;
}

QSlider* makeSlider(const char* name, const SliderGrid& grid) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setFixedWidth(210);
    // The slider's position is a grid index, not a value. The font slider runs 0 to 30, and
    // position 8 stands for 17.0 pt (1300 + 50 * 8 hundredths).
    slider->setRange(0, grid.steps);
    slider->setSingleStep(1);
    // Qt's default page step is 10, which would jump 5 pt on the font slider; with 1, paging moves
    // a single grid step.
    slider->setPageStep(1);
    return slider;
}

// For an identifier outside the table the index is -1, which clears the selection; the
// controller's identifier stays as it is.
void syncPicker(QComboBox& picker, const std::string& localeID) {
    const int index = languageIndex(localeID);
    if (picker.currentIndex() != index) {
        const QSignalBlocker quiet(picker);
        picker.setCurrentIndex(index);
    }
}

void syncSlider(QSlider& slider, const SliderGrid& grid, double value) {
    const int index = grid.nearestIndex(value);
    if (slider.value() != index) {
        // Without the blocker setValue() would emit valueChanged, and the handler would write the
        // rounded grid value back. A font size of 17.3 gives offset 8.6 and index 9, so merely
        // showing it would change it to 17.5.
        const QSignalBlocker quiet(slider);
        slider.setValue(index);
    }
}

}  // namespace

GeneralTab::GeneralTab(std::shared_ptr<SessionController> controller,
                       std::function<void(const std::string& url)> openURL, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), openURL_(std::move(openURL)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // The cards come without a parent here; adding them to the layout makes this tab their parent,
    // and it deletes them with itself.
    layout->addWidget(makeLanguageCard());
    layout->addWidget(makeControlsCard());
    layout->addWidget(makeNoticeCard());
    // Comes last because it dereferences the controls that the three card makers assign. It
    // replaces the widgets' initial positions with the controller's values.
    refresh();
}

QWidget* GeneralTab::makeLanguageCard() {
    QFrame* card = groupedCard();
    sourcePicker_ = makeLanguagePicker("sourceLanguagePicker");
    targetPicker_ = makeLanguagePicker("targetLanguagePicker");
    // activated: only the user's choice writes, also when the same row is chosen again.
    connect(sourcePicker_, &QComboBox::activated, this, [this](int index) {
        controller_->setSourceLocaleID(sourcePicker_->itemData(index).toString().toStdString());
    });
    connect(targetPicker_, &QComboBox::activated, this, [this](int index) {
        controller_->setTargetLocaleID(targetPicker_->itemData(index).toString().toStdString());
    });
    cardLayout(card)->addWidget(
        settingRow(QStringLiteral("Meeting Audio (They speak)"), sourcePicker_));
    cardLayout(card)->addWidget(rowDivider());
    cardLayout(card)->addWidget(
        settingRow(QStringLiteral("My Language (Subtitles & Earbud)"), targetPicker_));
    return card;
}

QWidget* GeneralTab::makeControlsCard() {
    QFrame* card = groupedCard();
    fontSizeSlider_ = makeSlider("fontSizeSlider", kFontSizeGrid);
    speechRateSlider_ = makeSlider("speechRateSlider", kSpeechRateGrid);
    clickThroughSwitch_ = new ToggleSwitch(palette::emerald());
    clickThroughSwitch_->setObjectName(QStringLiteral("clickThroughSwitch"));
    // Syncing runs under signal blockers, so valueChanged here is always the user's.
    connect(fontSizeSlider_, &QSlider::valueChanged, this,
            [this](int index) { controller_->setFontSize(kFontSizeGrid.valueAt(index)); });
    connect(speechRateSlider_, &QSlider::valueChanged, this, [this](int index) {
        // The grid computes in double and the controller takes a float; nearestIndex() rounds, so
        // the small conversion error does not shift the slider on the next refresh().
        controller_->setSpeechRate(static_cast<float>(kSpeechRateGrid.valueAt(index)));
    });
    connect(clickThroughSwitch_, &ToggleSwitch::clicked, this,
            [this](bool on) { setClickThroughFromSwitch(*controller_, on); });

    QWidget* fontRow = settingRow(QString(), fontSizeSlider_);
    // The title label is made inside settingRow() and found by its object name. findChild()
    // returns null for any other name, and refresh() needs this label, so both names must change
    // together.
    fontSizeTitle_ = fontRow->findChild<QLabel*>(QStringLiteral("settingRowTitle"));
    cardLayout(card)->addWidget(fontRow);
    cardLayout(card)->addWidget(rowDivider());
    cardLayout(card)->addWidget(
        settingRow(QStringLiteral("Earbud Speech Speed"), speechRateSlider_));
    cardLayout(card)->addWidget(rowDivider());
    cardLayout(card)->addWidget(
        settingRow(QStringLiteral("Click-Through Floating HUD"), clickThroughSwitch_));
    return card;
}

QWidget* GeneralTab::makeNoticeCard() {
    QPushButton* audioSettings = secondaryButton(QStringLiteral("Audio Settings"));
    audioSettings->setObjectName(QStringLiteral("audioSettingsButton"));
    connect(audioSettings, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a tab built without an opener leaves the
        // button without effect.
        if (openURL_) {
            openURL_(SessionController::kAudioPrivacyURL);
        }
    });
    QFrame* card = groupedCard();
    cardLayout(card)->addWidget(explainedRow(
        {QStringLiteral("Bot-Free Local System Audio Capture"), 12.5,
         QStringLiteral("Uses PulseAudio / PipeWire monitor capture \u2014 no meeting bots join "
                        "your call, and Earbud voice is excluded automatically."),
         11, 3},
        audioSettings));
    return card;
}

// Can be called at any time after construction. Each control is compared first and left alone when
// it already shows the right value.
void GeneralTab::refresh() {
    syncPicker(*sourcePicker_, controller_->sourceLocaleID());
    syncPicker(*targetPicker_, controller_->targetLocaleID());
    // The title truncates while the slider rounds, so a size of 17.3 reads "17 pt" with the slider
    // at the 17.5 step.
    const QString title = QString::fromStdString(fontSizeTitle(controller_->fontSize()));
    if (fontSizeTitle_->text() != title) {
        fontSizeTitle_->setText(title);
        // The slider's own row title is the changing text, so its accessible name is updated
        // together with the label.
        fontSizeSlider_->setAccessibleName(title);
    }
    syncSlider(*fontSizeSlider_, kFontSizeGrid, controller_->fontSize());
    syncSlider(*speechRateSlider_, kSpeechRateGrid, controller_->speechRate());
    if (clickThroughSwitch_->isChecked() != controller_->clickThrough()) {
        clickThroughSwitch_->setChecked(controller_->clickThrough());
    }
}

}  // namespace orvane::settings
