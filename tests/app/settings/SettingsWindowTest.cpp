// The settings window's widgets on Qt's offscreen platform: what they show follows the
// controller, and only the user's actions write to it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <filesystem>
#include <fstream>

#include "Orvane/settings/SettingsView.h"
#include "Orvane/settings/SettingsWindow.h"
#include "Orvane/settings/ToggleSwitch.h"
#include "Orvane/settings/TranslationTab.h"
#include "platform/defaults/JsonFileStore.h"
#include "tests/app/ShownText.h"
#include "tests/session/support/ControllerFixture.h"
#include "tests/support/TemporaryFolder.h"

namespace orvane::settings {
namespace {

// Opens the real settings window over a controller with fake services and works it through key
// events, clicks and slider moves. A test may prepare the controller before opening, which checks
// what the window first shows, or change it afterwards, which checks that the open window follows.
// Results are read on both sides: widgets are found by object name, while the store, telemetry,
// translator and keyring fakes show what reached the controller. Tests with delayed or
// asynchronous steps run the main loop before they compare.
class SettingsWindowTest : public testing::ControllerFixture {
  protected:
    // The window uses the controller, so it is destroyed before the fixture's own teardown.
    void TearDown() override {
        window.reset();
        ControllerFixture::TearDown();
    }

    // Keeps a controller the test has already set up and makes one only if there is none. Links go
    // into openedURLs, so no browser is started.
    SettingsWindow& open() {
        if (!controller) {
            makeController();
        }
        window = std::make_unique<SettingsWindow>(
            controller, [this](const std::string& url) { openedURLs.push_back(url); });
        return *window;
    }

    // Throws with the widget's name when nothing matches both name and type, which makes a renamed
    // widget easy to spot in the failure.
    template <typename T>
    T& child(const char* name) {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            throw std::logic_error(std::string("no widget ") + name);
        }
        return *found;
    }

    // What typing `text` at the end of the field does.
    static void type(QLineEdit& field, const QString& text) {
        field.setCursorPosition(static_cast<int>(field.text().size()));
        // One key event per character, as from a keyboard. Calling setText would skip QLineEdit's
        // textEdited signal and store the text in one step, so it could not stand for a person's
        // typing.
        for (QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(&field, &press);
        }
    }
    static void backspace(QLineEdit& field) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(&field, &press);
    }

    // Sums over every key, so a stray save shows up whichever setting it belongs to.
    int totalWrites() const {
        int writes = 0;
        for (const auto& [key, count] : store->writes) {
            writes += count;
        }
        return writes;
    }

    std::unique_ptr<SettingsWindow> window;
    std::vector<std::string> openedURLs;
};

TEST_F(SettingsWindowTest, isOneFixedSizeWindowWithThreeTabsInOrder) {
    SettingsWindow& settings = open();
    EXPECT_EQ(settings.windowTitle(), "Orvane Settings");
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(settings.minimumSize(), QSize(610, 460));
    EXPECT_EQ(settings.maximumSize(), QSize(610, 460));
    // Qt reads a single ampersand in button text as a shortcut mark, so the two labels that
    // display one are compared as shown and not as stored.
    EXPECT_EQ(testing::shownText(child<QPushButton>("settingsTab_0").text()), "Audio & Languages");
    EXPECT_EQ(child<QPushButton>("settingsTab_1").text(), "Translation API");
    EXPECT_EQ(testing::shownText(child<QPushButton>("settingsTab_2").text()),
              "Privacy & Telemetry");
    EXPECT_EQ(settings.view().scrollArea().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(SettingsWindowTest, showsTheSelectedTabAndTabButtonsSelect) {
    makeController();
    controller->setSelectedSettingsTab(SettingsTab::translation);
    open();
    auto& translation = *window->findChild<TranslationTab*>();
    // Asks isHidden because the window has not been presented here, and isVisible is false for
    // every child of a window that is not on screen.
    EXPECT_FALSE(translation.isHidden());
    EXPECT_TRUE(child<QPushButton>("settingsTab_1").property("selected").toBool());
    EXPECT_FALSE(child<QPushButton>("settingsTab_0").property("selected").toBool());

    child<QPushButton>("settingsTab_2").click();
    EXPECT_EQ(controller->selectedSettingsTab(), SettingsTab::privacy);
    EXPECT_TRUE(translation.isHidden());
    EXPECT_FALSE(child<ToggleSwitch>("telemetrySwitch").isHidden());

    // Picking a tab from elsewhere while the window is open switches it at once.
    controller->openSettings(SettingsTab::general);
    EXPECT_FALSE(child<QSlider>("fontSizeSlider").isHidden());
    EXPECT_TRUE(child<QPushButton>("settingsTab_0").property("selected").toBool());
}

TEST_F(SettingsWindowTest, followsControllerChangesWithoutWritingAnything) {
    // Guards a silent opt-out: a switch synced from the controller must never act as a flip,
    // or a synced "off" would erase the install id and a synced value would be written back.
    makeController();
    controller->setFontSize(12);  // under the slider's range: only the View menu gets here
    // Drops the save made by setFontSize itself, so that the count below belongs to opening the
    // window.
    store->writes.clear();

    open();
    // 12 is clamped to the first slider position, which stands for 13. The zero writes checked
    // below prove that placing the slider there does not replace the stored 12.
    EXPECT_EQ(child<QSlider>("fontSizeSlider").value(), 0);
    EXPECT_TRUE(child<ToggleSwitch>("telemetrySwitch").isChecked());
    EXPECT_EQ(totalWrites(), 0);

    controller->adjustFontSize(6.5);    // from the View menu: 18.5
    controller->setClickThrough(true);  // from the status menu
    controller->setTelemetryEnabled(false);
    controller->setSourceLocaleID("ja-JP");
    store->writes.clear();
    // 12 + 6.5 = 18.5, and (18.5 - 13) / 0.5 = 11.
    EXPECT_EQ(child<QSlider>("fontSizeSlider").value(), 11);
    EXPECT_TRUE(child<ToggleSwitch>("clickThroughSwitch").isChecked());
    EXPECT_FALSE(child<ToggleSwitch>("telemetrySwitch").isChecked());
    EXPECT_EQ(child<QComboBox>("sourceLanguagePicker").currentData().toString(), "ja-JP");
    EXPECT_EQ(totalWrites(), 0);
    // The switches moved without sending the events that a press sends, so syncing did not go
    // through the user's path.
    EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::featureHudControl).empty());
    EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::telemetryOptOut).empty());
}

TEST_F(SettingsWindowTest, fontSizeTitleAndSliderFollowTheValue) {
    open();
    QSlider& slider = child<QSlider>("fontSizeSlider");
    QLabel* title = nullptr;
    // Row titles share one object name, so the wanted one is picked by how its text starts.
    for (QLabel* label : window->findChildren<QLabel*>("settingRowTitle")) {
        if (label->text().startsWith("Subtitle Font Size")) {
            title = label;
        }
    }
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(),
              QString::fromUtf8("Subtitle Font Size (17 pt \u00B7 Ctrl++ / Ctrl+\u2212)"));
    // Position 30 is 13 + 30 * 0.5 = 28.
    slider.setValue(30);  // a drag to the end
    EXPECT_EQ(controller->fontSize(), 28.0);
    EXPECT_TRUE(title->text().contains("(28 pt"));
    child<QSlider>("speechRateSlider").setValue(6);
    // Position 6 is (42 + 12) / 100. Exact comparison works because each grid value converts to
    // the float nearest its decimal.
    EXPECT_EQ(controller->speechRate(), 0.54f);
}

TEST_F(SettingsWindowTest, editsWriteTheWholeConfigurationAndChipsFollowTheEndpoint) {
    open();
    QLineEdit& endpoint = child<QLineEdit>("endpointField");
    QPushButton& deepseek = child<QPushButton>("presetChip_deepseek");
    EXPECT_TRUE(deepseek.property("selected").toBool());

    // A single extra character already makes the endpoint a custom one, so no chip may stay
    // selected; deleting it brings the match back.
    type(endpoint, "x");
    EXPECT_TRUE(controller->translationConfig().endpointURL.ends_with("completionsx"));
    // Tab buttons carry the same "selected" property, so the name check limits this to the preset
    // chips.
    for (QPushButton* chip : window->findChildren<QPushButton*>()) {
        EXPECT_FALSE(chip->property("selected").toBool() &&
                     chip->objectName().startsWith("preset"));
    }
    backspace(endpoint);
    EXPECT_TRUE(deepseek.property("selected").toBool());

    // Keys are masked and stored exactly as typed, surrounding spaces included.
    QLineEdit& key = child<QLineEdit>("apiKeyField");
    EXPECT_EQ(key.echoMode(), QLineEdit::Password);
    type(key, " sk-1 ");
    EXPECT_EQ(controller->translationConfig().apiKey, " sk-1 ");

    child<QPushButton>("presetChip_anthropic").click();
    EXPECT_EQ(child<QComboBox>("wireFormatPicker").currentText(), "Anthropic Messages");
    EXPECT_EQ(controller->translationConfig().apiKey, " sk-1 ");
    child<QPushButton>("presetChip_ollama").click();
    // Unlike the Anthropic chip just before, the local preset does replace the key, and the open
    // field must show the new one.
    EXPECT_EQ(key.text().toStdString(), TranslationConfig::ollamaLocalDefault().apiKey);
}

TEST_F(SettingsWindowTest, theKeyGoesToTheKeyringWhenThePersonIsDoneAndItsFateShows) {
    using KeyState = TranslationConfigStore::KeyState;
    // The keyring has to be in place before open() creates the controller.
    keyring = std::make_shared<testing::MemorySecretStore>();
    keyring->failWrites(testing::MemorySecretStore::Failure::refused);
    open();
    // Runs the main loop until no keyring read or write is under way. The assertion sits in a
    // lambda, so a timeout is recorded as a failure but leaves only the lambda, not the test.
    const auto settle = [&] {
        ASSERT_TRUE(main->runUntil([&] {
            const KeyState state = controller->apiKeyState();
            return state != KeyState::reading && state != KeyState::writing;
        }));
    };
    // Lets the first read finish; an empty keyring is no reason for a warning.
    settle();
    QLabel& warning = child<QLabel>("keyringWarning");
    QLineEdit& key = child<QLineEdit>("apiKeyField");
    EXPECT_TRUE(warning.isHidden());
    type(key, "sk");
    EXPECT_EQ(keyring->writes(), 0);  // not at every keystroke
    // Return marks the end of the edit and starts the save.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&key, &enter);
    settle();
    // The refused attempt counts as a write too.
    EXPECT_EQ(keyring->writes(), 1);
    EXPECT_FALSE(warning.isHidden());
    EXPECT_EQ(warning.text().toStdString(), SessionController::kKeyringRefusedText);

    // A keyring waiting at its unlock prompt says so; closing the window hands over the key.
    keyring->failWrites(testing::MemorySecretStore::Failure::none);
    keyring->hold(true);
    // The field still holds "sk" after the refusal, so this makes it "sk-1", the value expected in
    // the keyring at the end.
    type(key, "-1");
    // Return is not pressed this time: closing alone has to hand the key over.
    window->close();
    ASSERT_TRUE(main->runUntil([&] { return !warning.isHidden() && keyring->waiting() == 1; }));
    EXPECT_EQ(warning.text().toStdString(), SessionController::kKeyringWaitingText);
    keyring->release();
    settle();
    // The label may change a little after the state does, so the loop runs on until the warning is
    // gone.
    ASSERT_TRUE(main->runUntil([&] { return warning.isHidden(); }));
    EXPECT_EQ(keyring->held(TranslationConfigStore::kKeyringAccount),
              std::optional<std::string>("sk-1"));
}

// An unreadable preferences file was set aside with only a line on standard error.
TEST_F(SettingsWindowTest, aPreferencesFileSetAsideIsToldAboveEveryTab) {
    testing::TemporaryFolder root("orvane-settings-prefs");
    const std::filesystem::path file = root / "orvane/preferences.json";
    std::filesystem::create_directories(file.parent_path());
    // The closing brace is left out, so the file cannot be parsed. The temporary stream is closed
    // at the end of this statement, which puts the text on disk before the store reads it.
    std::ofstream(file) << "{\"orvane.pref.fontSize\": 2";
    auto services = fakeServices();
    ::testing::internal::CaptureStderr();
    // Standard error is captured around this construction to keep the store's message out of the
    // test output.
    services.defaults = std::make_shared<defaults::JsonFileStore>(file);
    ::testing::internal::GetCapturedStderr();
    controller = SessionController::create(services);
    open();
    QLabel& notice = child<QLabel>("preferencesProblem");
    EXPECT_FALSE(notice.isHidden());
    // Only the start of the new file name is compared, since the part after ".corrupt-" varies.
    EXPECT_NE(notice.text().toStdString().find(file.string() + ".corrupt-"), std::string::npos)
        << notice.text().toStdString();
    for (int tab = 0; tab < 3; ++tab) {
        child<QPushButton>(("settingsTab_" + std::to_string(tab)).c_str()).click();
        // isVisibleTo also takes hidden parents into account, so a notice placed inside one tab's
        // page would fail once another tab is chosen.
        EXPECT_TRUE(notice.isVisibleTo(window.get()));
    }
}

TEST_F(SettingsWindowTest, everyKeystrokeIsStoredButOnlyTheLastSendsTheConfigEvent) {
    makeController();
    controller->setTranslationConfig(usableConfig());
    // Lets the event for the configuration set above go out first, so that it is part of the
    // earlier count.
    main->advanceSeconds(2);
    const auto eventsBefore = telemetry->propsOf(TelemetryEventName::apiConfigSaved).size();
    open();
    store->writes.clear();
    type(child<QLineEdit>("modelField"), "-v2.5");
    // "-v2.5" has five characters, hence five saves.
    EXPECT_EQ(store->writes["orvane.pref.translationConfig"], 5);
    EXPECT_EQ(controller->translationConfig().model, "deepseek-chat-v2.5");
    main->advanceSeconds(1.2);
    // The keystrokes all fall at the same virtual time, so the wait after the last one ends in a
    // single event.
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::apiConfigSaved).size(), eventsBefore + 1);
}

TEST_F(SettingsWindowTest, testButtonShowsProgressThenTheResultCapsule) {
    open();
    controller->setSelectedSettingsTab(SettingsTab::translation);
    window->present();
    // The layout has to be finished before the button's idle position is recorded.
    QApplication::processEvents();
    QPushButton& button = child<QPushButton>("testTranslationButton");
    EXPECT_EQ(button.text(), "Test Translation");
    EXPECT_TRUE(child<QFrame>("testResult").isHidden());
    const QRect idle = button.geometry();

    button.click();
    QApplication::processEvents();
    EXPECT_EQ(button.text(), QString::fromUtf8("Testing\u2026"));
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.geometry(), idle);  // the narrower label neither shrinks nor moves it
    // A click on a disabled button does nothing in Qt, so the translator still has one request.
    button.click();
    EXPECT_EQ(translator->count(), 1u);

    // The window is closed while the test runs; the result still lands and shows later.
    window->close();
    translator->fail(0, Error{"NSURLErrorDomain", -1004, "Could not connect to the server."});
    main->runUntilIdle();
    // Closing only hides the window. Its widgets live on, so the button reference taken earlier is
    // still the one to check.
    window->present();
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(child<QFrame>("testResult").isHidden());
    EXPECT_EQ(child<QLabel>("testResultText").text(), "Could not connect to the server.");
    EXPECT_EQ(child<QLabel>("testResultText").textFormat(), Qt::PlainText);
    EXPECT_EQ(child<QLabel>("testResultIcon").property("symbolName").toString(),
              "exclamationmark.triangle.fill");
}

// A long server error is read in full: wrapped inside the capsule, and whole on hover.
TEST_F(SettingsWindowTest, aLongTestErrorWrapsInsteadOfBeingCut) {
    open();
    controller->setSelectedSettingsTab(SettingsTab::translation);
    child<QPushButton>("testTranslationButton").click();
    // The model name in angle brackets would disappear if the label took the message for markup.
    const std::string message =
        "Translation API HTTP 400: {\"error\": {\"message\": \"The model <deepseek-chat-v9> "
        "does not exist or you do not have access to it, see the documentation\"}}";
    translator->fail(0, Error{"Test", 400, message});
    main->runUntilIdle();
    // Heights mean something only after the window is shown and its layout has run.
    window->present();
    QCoreApplication::processEvents();

    const QLabel& text = child<QLabel>("testResultText");
    const QFrame& capsule = child<QFrame>("testResult");
    EXPECT_EQ(text.text().toStdString(), message);
    // heightForWidth gives the height the wrapped text needs at this width; a smaller label would
    // cut off lines.
    EXPECT_GE(text.height(), text.heightForWidth(text.width()));
    // Heights are whole pixels, so being above two line spacings less one means at least two full
    // lines.
    EXPECT_GT(text.height(), 2 * text.fontMetrics().lineSpacing() - 1);  // more than one line
    EXPECT_TRUE(capsule.rect().contains(text.geometry()));
    // Qt can take tooltip text for markup, so the message is expected there in escaped form.
    EXPECT_TRUE(text.toolTip().contains(QString::fromStdString(message).toHtmlEscaped()));
}

TEST_F(SettingsWindowTest, switchesAndAudioSettingsActOnlyWhenPressed) {
    open();
    child<ToggleSwitch>("clickThroughSwitch").click();
    EXPECT_TRUE(controller->clickThrough());
    // The press sends its event, while the same change coming from the controller sends none.
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::featureHudControl).size(), 1u);

    child<ToggleSwitch>("telemetrySwitch").click();
    EXPECT_FALSE(controller->telemetryEnabled());
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::telemetryOptOut).size(), 1u);

    child<QPushButton>("audioSettingsButton").click();
    child<QPushButton>("audioSettingsButton").click();
    // Each press opens the page again; the button does not remember an earlier one.
    EXPECT_EQ(openedURLs, (std::vector<std::string>(2, SessionController::kAudioPrivacyURL)));
}

TEST_F(SettingsWindowTest, pickingALanguageStoresIt) {
    open();
    QComboBox& picker = child<QComboBox>("targetLanguagePicker");
    // Looks the entry up by its locale ID and not by its displayed name. A missing entry gives -1,
    // which must not be passed on as a choice.
    const int japanese = picker.findData("ja-JP");
    ASSERT_GE(japanese, 0);
    // Setting the current index from code would not emit this signal, so the test would not take
    // the user's path.
    emit picker.activated(japanese);  // what the user's choice in the pop-up sends
    EXPECT_EQ(controller->targetLocaleID(), "ja-JP");
    EXPECT_EQ(store->writes["orvane.pref.targetLocale"], 1);
}

}  // namespace
}  // namespace orvane::settings
