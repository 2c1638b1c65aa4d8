/*
 * Edits the translation configuration and runs the API test. Typing, choosing a wire format or
 * clicking a preset changes the controller's configuration; SettingsView answers the reported
 * change with refresh(), which brings the widgets back in line. That return path must not write
 * again, so the handlers listen to signals that setting a value from code does not emit. The test
 * goes its own way: apiTest_ holds its state and calls showTestState() on a change. Both display
 * methods expect the widgets of the rows to exist, so the constructor builds those first.
 */
#include "Orvane/settings/TranslationTab.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "Orvane/session/SessionController.h"
#include "Orvane/session/options/ProviderPreset.h"
#include "Orvane/settings/SettingsBlocks.h"
#include "Orvane/settings/SettingsStyle.h"
#include "Orvane/settings/TranslationTabModel.h"
#include "Orvane/ui/LabelText.h"
#include "Orvane/ui/SteadyWidth.h"
#include "platform/text/DisplayText.h"

namespace orvane::settings {

namespace {

// The fields and the wire-format picker share this width, so their edges line up. In the 610-wide
// view without a scroll bar a card row offers 610 - 36 - 2 - 28 = 544, which leaves up to 204 for
// the title.
constexpr int kFieldWidth = 340;
constexpr int kResultTextWidth = 380;

// The radius of 13 is half the chip's fixed height of 26, which makes the ends round; change the
// two together.
QString chipStyle(bool selected) {
    const QColor text = selected ? palette::successText() : palette::labelGrey();
    const QColor fill =
        selected ? palette::withOpacity(palette::emerald(), 0.16) : palette::white(0.055);
    const QColor border =
        selected ? palette::withOpacity(palette::emerald(), 0.45) : palette::white(0.08);
    return QStringLiteral(
               "QPushButton { color: %1; background: %2; border: 1px solid %3; "
               "border-radius: 13px; padding: 0 10px; }")
        .arg(css(text), css(fill), css(border));
}

QString fieldStyle() {
    return QStringLiteral(
               "QLineEdit { color: %1; background: %2; border: 1px solid %3; "
               "border-radius: 6px; padding: 0 10px; }")
        .arg(css(palette::textPrimary()), css(palette::inputBg()), css(palette::white(0.10)));
}

void syncField(QLineEdit& field, const std::string& value) {
    const QString text = QString::fromStdString(value);
    // Only a change from elsewhere resets the text, so the cursor stays where the user types.
    if (field.text() != text) {
        // setText() leaves the cursor at the end and clears the undo history, a further reason to
        // skip equal text.
        field.setText(text);
        if (!field.hasFocus()) {
            field.setCursorPosition(0);  // a long endpoint shows from its start
        }
    }
}

// What the person is told about the key and the keyring, or nothing while all is well.
const char* keyringText(TranslationConfigStore::KeyState state) {
    using KeyState = TranslationConfigStore::KeyState;
    // There is no default label, so a compiler that checks enum switches can point out a new
    // state; the return after the switch serves values outside the listed ones.
    switch (state) {
        case KeyState::refused:
            return SessionController::kKeyringRefusedText;
        case KeyState::waitingForUnlock:
            return SessionController::kKeyringWaitingText;
        case KeyState::unanswered:
            return SessionController::kKeyringUnansweredText;
        case KeyState::notRead:
            return SessionController::kKeyringNotReadText;
        case KeyState::settled:
        case KeyState::reading:
        case KeyState::writing:
            return nullptr;
    }
    return nullptr;
}

}  // namespace

TranslationTab::TranslationTab(std::shared_ptr<SessionController> controller, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(makePresetRow());
    layout->addWidget(makeFieldsCard());
    layout->addWidget(makeTestRow());
    // The callback reaches the button and the result capsule made by makeTestRow(), so it is set
    // after the rows are built.
    apiTest_.setOnChange([this] { showTestState(); });
    refresh();
    // Gives the button its first text, which makeTestRow() leaves empty, and hides the capsule
    // while there is no result.
    showTestState();
}

QWidget* TranslationTab::makePresetRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // chips_ keeps the order of ProviderPreset::all(); refresh() relies on it when it compares a
    // chip's position with selectedPresetIndex().
    for (const ProviderPreset& preset : ProviderPreset::all()) {
        auto* chip = new QPushButton(ui::labelText(preset.name));
        chip->setObjectName(QStringLiteral("presetChip_") + QString::fromStdString(preset.id));
        chip->setFont(settingsFont(11.5, QFont::DemiBold));
        chip->setFixedHeight(26);
        chip->setCursor(Qt::PointingHandCursor);
        // The handler captures the preset by reference, so all() must hand out a list that lives
        // at least as long as the chips.
        connect(chip, &QPushButton::clicked, this,
                [this, &preset] { applyPreset(*controller_, preset); });
        layout->addWidget(chip);
        chips_.push_back(chip);
    }
    layout->addStretch(1);
    return row;
}

QLineEdit* TranslationTab::styledTextField(const char* name, const QString& placeholder) {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(placeholder);
    field->setFont(settingsFont(11.5, QFont::Normal, true));
    field->setFixedSize(kFieldWidth, 28);
    field->setFrame(false);
    field->setStyleSheet(fieldStyle());
    return field;
}

QWidget* TranslationTab::makeFieldsCard() {
    QFrame* card = groupedCard();
    // The first preset's endpoint serves as the placeholder, so front() needs the preset list to
    // hold at least one entry.
    endpointField_ = styledTextField(
        "endpointField", QString::fromStdString(ProviderPreset::all().front().endpointURL));
    modelField_ = styledTextField("modelField", QStringLiteral("deepseek-chat"));
    apiKeyField_ =
        styledTextField("apiKeyField", QStringLiteral("Paste key (or leave empty for Ollama)"));
    // Masked, and kept out of the clipboard, input-method history and accessibility text.
    apiKeyField_->setEchoMode(QLineEdit::Password);
    apiKeyField_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                      Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    wireFormatPicker_ = new QComboBox;
    wireFormatPicker_->setObjectName(QStringLiteral("wireFormatPicker"));
    wireFormatPicker_->setFixedWidth(kFieldWidth);
    // Items are added in table order, so an item's index is also its index in kWireFormatOptions;
    // the activated handler and refresh() both count on that.
    for (const WireFormatOption& option : kWireFormatOptions) {
        wireFormatPicker_->addItem(QString::fromLatin1(option.label));
    }

    // textEdited: typing writes, a sync from the controller does not.
    auto bindField = [this](QLineEdit* field, ConfigField which) {
        // The configuration is read at the moment of the edit, one field is replaced and the whole
        // is stored, so the latest values of the other fields are kept.
        connect(field, &QLineEdit::textEdited, this, [this, which](const QString& text) {
            controller_->setTranslationConfig(
                withField(controller_->translationConfig(), which, text.toStdString()));
        });
    };
    bindField(endpointField_, ConfigField::endpointURL);
    bindField(modelField_, ConfigField::model);
    bindField(apiKeyField_, ConfigField::apiKey);
    // Focus leaving the field, or Enter: the key goes to the keyring now, not after the pause.
    connect(apiKeyField_, &QLineEdit::editingFinished, this,
            [this] { controller_->commitAPIKey(); });
    // activated reports a choice by the user and is not emitted by setCurrentIndex(). at() throws
    // should the index lie outside the table.
    connect(wireFormatPicker_, &QComboBox::activated, this, [this](int index) {
        TranslationConfig config = controller_->translationConfig();
        config.wireFormat = kWireFormatOptions.at(static_cast<std::size_t>(index)).format;
        controller_->setTranslationConfig(std::move(config));
    });

    QVBoxLayout* rows = cardLayout(card);
    rows->addWidget(settingRow(QStringLiteral("Endpoint URL"), endpointField_));
    rows->addWidget(rowDivider());
    rows->addWidget(settingRow(QStringLiteral("Model"), modelField_));
    rows->addWidget(rowDivider());
    rows->addWidget(settingRow(QStringLiteral("Wire Format"), wireFormatPicker_));
    rows->addWidget(rowDivider());
    rows->addWidget(settingRow(QStringLiteral("API Key"), apiKeyField_));
    // Under the key while the keyring refuses it, waits to be unlocked or does not answer;
    // refresh() shows, words or hides it.
    keyringWarning_ = new QLabel;
    keyringWarning_->setObjectName(QStringLiteral("keyringWarning"));
    keyringWarning_->setWordWrap(true);
    keyringWarning_->setFont(settingsFont(10.5, QFont::Normal));
    QPalette colours = keyringWarning_->palette();
    colours.setColor(QPalette::WindowText, palette::failureText());
    keyringWarning_->setPalette(colours);
    keyringWarning_->hide();
    rows->addWidget(keyringWarning_);
    return card;
}

QWidget* TranslationTab::makeTestRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    testButton_ = new QPushButton;
    testButton_->setObjectName(QStringLiteral("testTranslationButton"));
    testButton_->setFont(settingsFont(11.5, QFont::Bold));
    testButton_->setFixedHeight(28);
    testButton_->setCursor(Qt::PointingHandCursor);
    applySymbol(*testButton_, QStringLiteral("bolt.fill"), 11, palette::emeraldDark());
    testButton_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: "
                                              "none; border-radius: 7px; padding: 0 12px; }")
                                   .arg(css(palette::emeraldDark()), css(palette::emerald())));
    // "Testing…" is the narrower label: the button keeps its width and the result stays put.
    ui::keepWidthOfWidestLabel(
        *testButton_, {QStringLiteral("Test Translation"), QStringLiteral("Testing\u2026")});
    connect(testButton_, &QPushButton::clicked, this,
            [this] { apiTest_.runAPITest(*controller_); });
    layout->addWidget(testButton_);

    resultCapsule_ = new QFrame;
    resultCapsule_->setObjectName(QStringLiteral("testResult"));
    resultCapsule_->setMinimumHeight(26);
    auto* capsule = new QHBoxLayout(resultCapsule_);
    capsule->setContentsMargins(10, 5, 10, 5);
    capsule->setSpacing(6);
    resultIcon_ = new QLabel;
    resultIcon_->setObjectName(QStringLiteral("testResultIcon"));
    resultText_ = plainText(QString(), settingsFont(11.5, QFont::DemiBold), palette::successText());
    resultText_->setObjectName(QStringLiteral("testResultText"));
    // A server's error can be long: it wraps within the capsule rather than being cut.
    resultText_->setWordWrap(true);
    resultText_->setMaximumWidth(kResultTextWidth);
    capsule->addWidget(resultIcon_);
    capsule->addWidget(resultText_);
    layout->addWidget(resultCapsule_);
    layout->addStretch(1);
    return row;
}

void TranslationTab::showTestState() {
    const APITestModel::State& state = apiTest_.state();
    testButton_->setText(state.isTestingAPI ? QStringLiteral("Testing\u2026")
                                            : QStringLiteral("Test Translation"));
    // A disabled button takes no clicks, so the user cannot start a second test from here while
    // one runs.
    testButton_->setEnabled(!state.isTestingAPI);
    resultCapsule_->setVisible(state.testStatus.has_value());
    // Without a status the capsule is hidden, so its old text and colours may stay; the call that
    // next shows it replaces them.
    if (!state.testStatus) {
        return;
    }
    const bool ok = state.testSuccess;
    const QColor accent = ok ? palette::emerald() : palette::systemRed();
    applySymbol(*resultIcon_,
                ok ? QStringLiteral("checkmark.circle.fill")
                   : QStringLiteral("exclamationmark.triangle.fill"),
                12, accent);
    // The #testResult selector keeps the border off the icon and the text inside, whose object
    // names differ. The radius of 13 gives round ends at the minimum height of 26; a capsule made
    // taller by wrapped text keeps the same corners.
    resultCapsule_->setStyleSheet(
        QStringLiteral("#testResult { background: %1; border: 1px solid %2; border-radius: 13px; }")
            .arg(css(palette::withOpacity(accent, 0.14)),
                 css(palette::withOpacity(accent, ok ? 0.30 : 0.35))));
    QPalette colours = resultText_->palette();
    colours.setColor(QPalette::WindowText, ok ? palette::successText() : palette::failureText());
    resultText_->setPalette(colours);
    // The whole text, never as markup; the tool tip holds it too, for a word too long to wrap.
    const QString full = QString::fromStdString(displayLine(*state.testStatus));
    // The minimum width set next follows this text: one 200 wide gives 202, while one 900 wide
    // gives 380, equal to the maximum, and wraps.
    resultText_->setText(full);
    // As wide as the text up to the limit, so it wraps only when it must.
    resultText_->setMinimumWidth(
        std::min(resultText_->fontMetrics().horizontalAdvance(full) + 2, kResultTextWidth));
    // The qt tag makes the tool tip rich text, which Qt can wrap over several lines. For that
    // reason the text is escaped first: an angle bracket in a server's message stays a character.
    resultText_->setToolTip(QStringLiteral("<qt>%1</qt>").arg(full.toHtmlEscaped()));
}

// Runs once from the constructor and then on each translationConfig change that SettingsView
// passes on, which includes changes made through this tab's own fields. The key state is read here
// too, so the keyring notice changes only with such a call.
void TranslationTab::refresh() {
    const TranslationConfig& config = controller_->translationConfig();
    const auto selected = selectedPresetIndex(config.endpointURL);
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        const bool isSelected = selected == i;
        // A fresh chip has no selected property, which reads as false. For an unselected chip that
        // already equals the wanted state, so the test for an empty style sheet is what gets it
        // styled the first time. Later calls skip chips whose state is unchanged and spare them a
        // new style sheet.
        if (chips_[i]->property("selected").toBool() != isSelected ||
            chips_[i]->styleSheet().isEmpty()) {
            chips_[i]->setProperty("selected", isSelected);
            chips_[i]->setStyleSheet(chipStyle(isSelected));
        }
    }
    syncField(*endpointField_, config.endpointURL);
    syncField(*modelField_, config.model);
    syncField(*apiKeyField_, config.apiKey);
    const char* keyring = keyringText(controller_->apiKeyState());
    keyringWarning_->setText(keyring != nullptr ? QString::fromUtf8(keyring) : QString());
    keyringWarning_->setHidden(keyring == nullptr);
    const int wireIndex = static_cast<int>(wireFormatIndex(config.wireFormat));
    if (wireFormatPicker_->currentIndex() != wireIndex) {
        // setCurrentIndex() emits currentIndexChanged; the blocker silences the picker until the
        // end of this block, so the sync reaches no listener.
        const QSignalBlocker quiet(wireFormatPicker_);
        wireFormatPicker_->setCurrentIndex(wireIndex);
    }
}

}  // namespace orvane::settings
