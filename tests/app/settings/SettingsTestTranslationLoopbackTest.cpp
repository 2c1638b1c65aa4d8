// The settings window's live test through the real translation client and a loopback server.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "Orvane/session/adapters/ClientTranslator.h"
#include "Orvane/settings/SettingsWindow.h"
#include "Orvane/ui/IconProvider.h"
#include "core/translation/TranslationClient.h"
#include "platform/http/HttpSession.h"
#include "tests/session/support/ControllerFixture.h"
#include "tests/support/TestHttpServer.h"

namespace orvane::settings {
namespace {

// Clicks the window's test button with the real translation client behind it and a scripted local
// server answering. Setup creates the controller, points its configuration at the server and
// selects the translation tab before the window is built. Each case then queues a reply, clicks,
// and runs the main loop until the button is enabled again, after which the text, icon and
// telemetry are compared. All cases share one window, server and telemetry record, so counts grow
// from case to case.
class SettingsTestTranslationLoopbackTest : public testing::ControllerFixture {
  protected:
    void SetUp() override {
        auto client = std::make_shared<TranslationClient>(http::HttpSession::shared());
        controller =
            SessionController::create(fakeServices(std::make_shared<ClientTranslator>(client)));
        // The key is empty, and the first case still succeeds: a local server can be tested
        // without one.
        controller->setTranslationConfig(
            TranslationConfig{server.url("/v1/chat/completions"), "", "qwen3:4b",
                              TranslationConfig::WireFormat::openAICompatible});
        controller->setSelectedSettingsTab(SettingsTab::translation);
        window = std::make_unique<SettingsWindow>(controller);
    }
    // The window was built on the controller, so it goes before the fixture takes down the rest.
    void TearDown() override {
        window.reset();
        ControllerFixture::TearDown();
    }

    QPushButton& button() const {
        return *window->findChild<QPushButton*>("testTranslationButton");
    }
    QLabel& resultText() const { return *window->findChild<QLabel*>("testResultText"); }
    QLabel& resultIcon() const { return *window->findChild<QLabel*>("testResultIcon"); }

    testing::TestHttpServer server;
    std::unique_ptr<SettingsWindow> window;
};

TEST_F(SettingsTestTranslationLoopbackTest, showsTheOutcomeOfEachServerReply) {
    struct Case {
        testing::ScriptedReply reply;
        QString text;  // a regular expression for the capsule's text
        QString symbol;
        const char* resultCode;
    };
    // The delay is real here, so the first pattern accepts any number of milliseconds; the error
    // texts are escaped to match literally. In the 403 case each run of control characters and
    // blanks becomes one space: the line break and tab before "retry" leave a single space, and
    // the escape at the very start leaves none.
    const Case cases[] = {
        {{.status = 200, .body = R"({"choices":[{"message":{"content":"Finalisons."}}]})"},
         QString::fromUtf8("OK \u00B7 \\d+ ms \u00B7 Live Banner Cleared"),
         "checkmark.circle.fill",
         "ok"},
        // The server's body is outside text: it shows as written, never as markup.
        {{.status = 401, .body = "<b>bad key</b>"},
         QRegularExpression::escape("Translation API HTTP 401: <b>bad key</b>"),
         "exclamationmark.triangle.fill",
         "http_4xx"},
        // Terminal escapes and line breaks from the server never reach the screen.
        {{.status = 403, .body = "\x1b[31mdenied\x1b[0m\r\n\tretry\a later"},
         QRegularExpression::escape("Translation API HTTP 403: [31mdenied [0m retry later"),
         "exclamationmark.triangle.fill",
         "http_4xx"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& expected = cases[i];
        // The reply is queued before the click so that it is ready when the request arrives.
        server.enqueueReply(expected.reply);
        button().click();
        ASSERT_TRUE(main->runUntil([&] { return button().isEnabled(); })) << i;
        EXPECT_TRUE(
            QRegularExpression("^" + expected.text + "$").match(resultText().text()).hasMatch())
            << resultText().text().toStdString();
        EXPECT_EQ(resultText().textFormat(), Qt::PlainText);
        EXPECT_EQ(ui::IconProvider::symbolOf(resultIcon()), expected.symbol);
        const auto events = telemetry->propsOf(TelemetryEventName::apiTestResult);
        // Each click adds exactly one result event, so the count after case i is i + 1.
        ASSERT_EQ(events.size(), i + 1);
        EXPECT_EQ(events.back().at("result"), TelemetryValue::string(expected.resultCode));
    }
    const auto requests = server.requests();
    // Three clicks, three requests: the 401 and 403 replies are not retried.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(requests[0].body.find(SessionController::kTestSentence), std::string::npos);
}

}  // namespace
}  // namespace orvane::settings
