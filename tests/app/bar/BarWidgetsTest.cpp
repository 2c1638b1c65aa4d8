/*
 * Runs the bar's real widgets in Qt's event loop and checks their text, visibility and geometry. A
 * test changes the controller, calls settle() so that the widgets catch up, then reads them back.
 * The view tests use the bar's content on its own, while the panel tests build the window around
 * it, whose frame comes from the store and goes back there. Mouse input is made up and sent
 * straight to a widget or window, and the delay before a moved frame is stored passes only when a
 * test advances the fixture's clock.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWindow>

#include "Orvane/bar/BarBanners.h"
#include "Orvane/bar/FloatingSubtitleBarView.h"
#include "Orvane/bar/FloatingSubtitlePanel.h"
#include "Orvane/bar/HeadElidedText.h"
#include "Orvane/bar/HudButton.h"
#include "Orvane/bar/MyMicTray.h"
#include "Orvane/bar/PanelFrame.h"
#include "Orvane/bar/StatusPill.h"
#include "Orvane/bar/SubtitleBody.h"
#include "Orvane/bar/SubtitleToolbar.h"
#include "Orvane/ui/Font.h"
#include "Orvane/ui/IconProvider.h"
#include "tests/app/ShownText.h"
#include "tests/session/support/ControllerFixture.h"

namespace orvane::testing {
namespace {

using bar::FloatingSubtitleBarView;
using bar::FloatingSubtitlePanel;

// Redraws and the layout passes they start, each a turn of the event loop.
void settle() {
    // Work posted during one turn, such as a layout request, may be handled only in the next, so a
    // single turn could leave old geometry behind.
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::processEvents();
    }
}

// `button` is the one that caused the event and `buttons` are those held afterwards: a drag step
// has NoButton and LeftButton, a release LeftButton and NoButton. The screen position is worked
// out at the time of sending, so the same local point means another place once the window has
// moved.
void sendMouse(QWidget& target, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(local), QPointF(target.mapToGlobal(local)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
}

TEST(HeadElidedText, keepsTheNewestWordsWithinItsLines) {
    const QFont font = ui::uiFont(18);
    QString text;
    for (int i = 0; i < 60; ++i) {
        text += QStringLiteral("word%1 ").arg(i);
    }
    text += "newest";
    for (int lines : {1, 2, 3}) {
        // The words run from word0 to word59 and then "newest", far more than three lines of 300
        // pixels, so the head is cut at each line count.
        const QString shown = bar::HeadElidedText::elideHead(text, font, 300, lines);
        EXPECT_TRUE(shown.startsWith("…"));
        EXPECT_TRUE(shown.endsWith("word59 newest"));
        EXPECT_LE(bar::HeadElidedText::lineCount(shown, font, 300), lines);
        // Nothing more could have been kept.
        const QString oneMore = "…" + text.right(shown.size());
        EXPECT_GT(bar::HeadElidedText::lineCount(oneMore, font, 300), lines);
    }
    EXPECT_EQ(bar::HeadElidedText::elideHead("short line", font, 300, 2), "short line");
    // A run without spaces still wraps and keeps its end.
    const QString cjk = QString("字").repeated(200) + "尾";
    EXPECT_TRUE(bar::HeadElidedText::elideHead(cjk, font, 300, 2).endsWith("字尾"));
}

TEST(HeadElidedText, getsTheHeightOfItsLaidOutLinesInALayout) {
    // Regression: lines with CJK glyphs are taller than the primary font's metrics, and the
    // tray's prompt was cut at the bottom.
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* text = new bar::HeadElidedText(&host);
    text->setTextFont(ui::uiFont(15, QFont::DemiBold));
    text->setMaxLines(2);
    column->addWidget(text);
    // The stretch takes the spare part of the 200 pixels, so the text's height is what it asked
    // for and not what was left over.
    column->addStretch(1);
    host.resize(600, 200);
    host.show();
    settle();
    // Set after the first layout, so the widget has to make the layout ask for its height again.
    text->setText("Speak in 简体中文 (Chinese) to get an instant prompt…");
    settle();
    // Measures the line with Qt's own text layout, which takes the glyphs of fallback fonts into
    // account, rather than with the widget's own arithmetic.
    QTextLayout layout(text->text(), text->font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(600);
    layout.endLayout();
    EXPECT_GE(text->height(), static_cast<int>(line.height()));
    EXPECT_EQ(text->height(), text->heightForWidth(text->width()));
}

class BarViewTest : public ControllerFixture {
  protected:
    // The controller must exist before the view that is built on it. 840 by 186 is the size the
    // other tests call the default.
    FloatingSubtitleBarView& makeView(int width = 840) {
        makeController();
        view = std::make_unique<FloatingSubtitleBarView>(controller);
        view->resize(width, 186);
        view->show();  // size changes reach only shown widgets
        settle();
        return *view;
    }
    bar::SubtitleToolbar& toolbar() { return view->toolbar(); }
    // As a member of the derived fixture, the view is destroyed before the members of
    // ControllerFixture, on whose controller it was built.
    std::unique_ptr<FloatingSubtitleBarView> view;
};

TEST_F(BarViewTest, toolbarFollowsTheRunningStateAndTheTranscript) {
    makeView();
    EXPECT_EQ(toolbar().statusPill().text(), "Ready");
    EXPECT_EQ(toolbar().startStop().look().text, "Start");
    EXPECT_EQ(ui::IconProvider::symbolOf(toolbar().startStop()), "play.fill");
    EXPECT_FALSE(toolbar().history().look().badge);

    controller->setIsRunning(true);
    controller->setSegments(
        {TranscriptSegment(Uuid::random(), std::chrono::system_clock::now(),
                           TranscriptSegment::Channel::meeting, "a", "b", true)});
    settle();
    EXPECT_EQ(toolbar().statusPill().text(), "Live");
    EXPECT_EQ(toolbar().startStop().look().text, "Stop");
    EXPECT_EQ(ui::IconProvider::symbolOf(toolbar().startStop()), "stop.fill");
    EXPECT_TRUE(toolbar().history().look().badge);

    // An empty transcript takes the badge away again, so it depends on the current lines and not
    // on there having been some.
    controller->clearTranscript();
    settle();
    EXPECT_FALSE(toolbar().history().look().badge);
}

TEST_F(BarViewTest, exportMenuEnablesAudioItemsOnlyWithRecordedAudio) {
    makeView();
    using bar::ExportItem;
    EXPECT_FALSE(toolbar().exportAction(ExportItem::exportAudioM4A).isEnabled());
    EXPECT_FALSE(toolbar().exportAction(ExportItem::exportAudioWAV).isEnabled());
    EXPECT_TRUE(toolbar().exportAction(ExportItem::exportMarkdown).isEnabled());
    // Compared as the user reads it, since in the raw label a single "&" would mark a mnemonic.
    EXPECT_EQ(shownText(toolbar().exportAction(ExportItem::clearSession).text()),
              "Clear Session (Transcript & Audio)");
    controller->setHasRecordedAudio(true);
    settle();
    EXPECT_TRUE(toolbar().exportAction(ExportItem::exportAudioWAV).isEnabled());

    std::vector<std::string> sources;
    controller->onRequestExportAudioWAV = [&](const std::string& s) { sources.push_back(s); };
    toolbar().exportAction(ExportItem::exportAudioWAV).trigger();
    EXPECT_EQ(sources, std::vector<std::string>{"hud_menu"});
}

TEST_F(BarViewTest, clicksReachTheController) {
    makeView();
    controller->setSourceLocaleID("en-US");
    controller->setTargetLocaleID("zh-Hans");
    settle();
    EXPECT_EQ(toolbar().languagePair().look().text, "EN → ZH");
    toolbar().languagePair().click();
    settle();
    EXPECT_EQ(toolbar().languagePair().look().text, "ZH → EN");
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::featureHudControl).size(), 1u);

    toolbar().myMic().click();
    // The controller changes within the click itself, so this needs no settle(); the icon and the
    // tray follow in the event loop.
    EXPECT_TRUE(controller->myMicEnabled());
    settle();
    EXPECT_EQ(ui::IconProvider::symbolOf(toolbar().myMic()), "mic.fill");
    EXPECT_TRUE(view->tray().isVisibleTo(view.get()));
}

TEST_F(BarViewTest, quitButtonTurnsRedUnderThePointer) {
    makeView();
    // Sent directly to the button, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&toolbar().quit(), &enter);
    EXPECT_TRUE(view->isHoveringQuit());
    EXPECT_EQ(toolbar().quit().look().symbolColor, QColor(Qt::white));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&toolbar().quit(), &leave);
    EXPECT_FALSE(view->isHoveringQuit());
    EXPECT_NE(toolbar().quit().look().symbolColor, QColor(Qt::white));
}

TEST_F(BarViewTest, bodyAndBannersFollowTheLiveState) {
    // One pixel below the 700 at which the key banner changes to its longer text.
    makeView(699);
    EXPECT_TRUE(view->body().placeholder().isVisibleTo(view.get()));
    controller->setCurrentOriginal("<b>hello</b> & welcome");
    controller->setNeedsAPIKeyHint(true);
    controller->setStatusMessage(std::string(SessionController::kAPIKeyHintText));
    settle();
    EXPECT_FALSE(view->body().placeholder().isVisibleTo(view.get()));
    // Markup in a caption stays literal text: the tags and the "&" come through unchanged.
    EXPECT_EQ(view->body().original().text(), "<b>hello</b> & welcome");
    EXPECT_FALSE(view->body().translation().isVisibleTo(view.get()));
    EXPECT_TRUE(view->missingKeyBanner().isVisibleTo(view.get()));
    EXPECT_FALSE(view->statusBanner().isVisibleTo(view.get()));
    EXPECT_EQ(view->missingKeyBanner().message().toStdString(),
              "Add an API key or Local Ollama for live translation.");
    view->resize(700, 186);
    settle();
    EXPECT_EQ(view->missingKeyBanner().message().toStdString(),
              "Add your API key (or Local Ollama) to enable live translation.");
    // The resize changed the banner's wording but did not hide it, so it still counts as one
    // showing.
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::ctaMissingKeyShown).size(), 1u);

    // Another message says what the missing key does not: it shows in the key banner's place.
    controller->setStatusMessage(std::string("Capture stopped"));
    settle();
    EXPECT_FALSE(view->missingKeyBanner().isVisibleTo(view.get()));
    EXPECT_TRUE(view->statusBanner().isVisibleTo(view.get()));

    // The message from before stays while the hints change, and the permission hint adds the sound
    // settings button to the status banner.
    controller->setNeedsAPIKeyHint(false);
    controller->setNeedsAudioPermissionHint(true);
    settle();
    EXPECT_TRUE(view->statusBanner().isVisibleTo(view.get()));
    EXPECT_EQ(view->statusBanner().message(), "Capture stopped");
    EXPECT_TRUE(view->statusBanner().audioSettingsButton().isVisibleTo(view.get()));
    std::vector<std::string> opened;
    view->setUrlOpener([&](const std::string& url) { opened.push_back(url); });
    view->statusBanner().audioSettingsButton().click();
    EXPECT_EQ(opened, std::vector<std::string>{"settings://sound"});

    // A status quoting a server or a tool shows as one short line of valid, printable text.
    controller->setStatusMessage("Translation API HTTP 500: \x1b[2J<pre>\r\nTrace\xc3" +
                                 std::string(2000, 'x'));
    settle();
    const std::string shown = view->statusBanner().message().toStdString();
    // A search with rfind from position 0 is a test for the start of the string. The escape
    // character is dropped and leaves "[2J", the line break becomes one space, and the lone byte
    // 0xC3, which is not valid UTF-8, becomes U+FFFD.
    EXPECT_EQ(shown.rfind("Translation API HTTP 500: [2J<pre> Trace\xEF\xBF\xBDxxx", 0), 0u)
        << shown;
    // The 300 characters include the "…" at the end, so 299 of the message are kept.
    EXPECT_EQ(view->statusBanner().message().size(), 300);
    EXPECT_TRUE(view->statusBanner().message().endsWith(QChar(0x2026)));
}

// With the My Mic tray and a banner below, a low bar leaves the body little room: what it shows
// are whole lines inside it, never one cut by the tray.
TEST_F(BarViewTest, theMyMicTrayNeverCutsTheSubtitleLine) {
    makeView();
    controller->setMyMicEnabled(true);
    controller->setCurrentOriginal("the meeting line that must be read in full");
    controller->setCurrentTranslated("its translation");
    for (int height = 152; height <= 300; height += 4) {
        view->resize(800, height);
        settle();
        const bar::SubtitleBody& body = view->body();
        for (const bar::HeadElidedText* line : {&body.original(), &body.translation()}) {
            // A line may be dropped when there is no room, so only visible ones are measured here;
            // the check at height 300 after the loop makes sure that both do appear once there is
            // room.
            if (line->isVisibleTo(view.get())) {
                // QRect's bottom() is the last row inside the rectangle, one less than y plus
                // height, so the body's own last row is height() - 1.
                EXPECT_LE(line->geometry().bottom(), body.height() - 1) << height;
            }
        }
        EXPECT_LE(body.geometry().bottom(), view->tray().geometry().top()) << height;
    }
    view->resize(800, 300);
    settle();
    EXPECT_TRUE(view->body().original().isVisibleTo(view.get()));
    EXPECT_TRUE(view->body().translation().isVisibleTo(view.get()));
}

// The tray's header starts at the leading edge whether or not the heard line is beside it.
TEST_F(BarViewTest, theTrayHeaderStaysLeading) {
    makeView();
    controller->setMyMicEnabled(true);
    settle();
    // Measured while nothing has been heard, as the reference for the position with the heard line
    // beside it.
    const int alone = view->tray().sayIn().x();
    controller->setMyMicOriginal("hello there");
    settle();
    EXPECT_EQ(view->tray().sayIn().x(), alone);
    EXPECT_EQ(alone, 26);  // the tray's 14 outside and 12 inside
}

TEST_F(BarViewTest, lowBarDropsWholeLinesInsteadOfCuttingThem) {
    makeView();
    QString longLine;
    for (int i = 0; i < 40; ++i) {
        longLine += QStringLiteral("word%1 ").arg(i);
    }
    controller->setNeedsAPIKeyHint(false);
    controller->setStatusMessage(std::nullopt);
    controller->setCurrentOriginal(longLine.toStdString());
    controller->setCurrentTranslated(longLine.toStdString() + "最新");
    settle();
    const bar::SubtitleBody& body = view->body();
    // With no banner the original gets the full height of two lines, which shows that the lines
    // lost later are due to the banner.
    EXPECT_EQ(body.original().height(), body.original().heightFor(body.original().width(), 2));

    controller->setStatusMessage(std::string("Capture stopped"));  // the banner takes 50
    settle();
    const QRect original = body.original().geometry();
    const QRect translation = body.translation().geometry();
    // The translation must end above the body's bottom margin of 12.
    EXPECT_LE(translation.bottom(), body.height() - 12);
    EXPECT_LT(original.bottom(), translation.top());
    EXPECT_TRUE(body.translation().shownText().endsWith("最新"));
}

// Each test builds its own panel, because the frame has to be in the store before the constructor
// reads it.
class PanelTest : public ControllerFixture {};

// Regression: at the lowest bar the My Mic tray and a banner left the subtitles no line and
// squeezed the tray. While the tray shows, the panel grows (upwards) to fit every row.
TEST_F(PanelTest, theMyMicTrayAndABannerFitWithAWholeSubtitleLine) {
    ASSERT_TRUE(store->setString(bar::kPanelFrameKey, "{{100, 200}, {640, 152}}"));
    makeController();
    FloatingSubtitlePanel panel(controller);
    panel.show();
    settle();
    // The frame before the tray shows. The bottom edge must stay where it is while the height
    // grows, which means that the panel grows upwards.
    const QRect low = panel.geometry();
    controller->setNeedsAPIKeyHint(true);
    controller->setCurrentOriginal("the meeting line that must be read in full");
    controller->setCurrentTranslated("its translation");
    controller->setMyMicEnabled(true);
    settle();

    const FloatingSubtitleBarView& view = panel.barView();
    const bar::SubtitleBody& body = view.body();
    const bar::MyMicTray& tray = view.tray();
    ASSERT_TRUE(tray.isVisibleTo(&view));
    EXPECT_GT(panel.height(), 152);
    EXPECT_EQ(panel.geometry().bottom(), low.bottom());
    EXPECT_TRUE(body.translation().isVisibleTo(&view));
    EXPECT_LE(body.translation().geometry().bottom(), body.height() - 12);
    EXPECT_EQ(tray.height(), tray.heightWith(view.width(), 1));
    EXPECT_LE(body.geometry().bottom(), tray.geometry().top());
    EXPECT_LE(tray.geometry().bottom(), view.missingKeyBanner().geometry().top());
    // The banner ends on the view's last row, so nothing was pushed out below the window.
    EXPECT_EQ(view.missingKeyBanner().geometry().bottom(), view.height() - 1);

    controller->setMyMicEnabled(false);
    settle();
    // Without the tray the lower limit goes back to 152; left raised, it would keep the user from
    // making the bar low again.
    EXPECT_EQ(panel.minimumHeight(), 152);
}

// Regression: with My Mic on, the bar at its default size (fonts 18 and 28) showed the
// original and dropped the translation. At every size and font the bar allows, with any tray
// and banner, the translation keeps at least one whole line inside the body, cut at its head.
TEST_F(PanelTest, theTranslationShowsAtEverySizeFontTrayAndBanner) {
    enum class Banner { none, missingKey, status };
    QString original;
    QString translation;
    for (int i = 0; i < 30; ++i) {
        original += QStringLiteral("spoken%1 ").arg(i);
        translation += QStringLiteral("translated%1 ").arg(i);
    }
    translation += QStringLiteral("newest");
    for (const char* frame :
         {"{{100, 200}, {640, 152}}", "{{100, 200}, {840, 186}}", "{{100, 200}, {1400, 460}}"}) {
        for (double font : {12.0, 18.0, 28.0}) {
            for (bool myMic : {false, true}) {
                for (Banner banner : {Banner::none, Banner::missingKey, Banner::status}) {
                    // Written anew for each combination, since a panel can store a frame of its
                    // own when it moves or goes.
                    ASSERT_TRUE(store->setString(bar::kPanelFrameKey, frame));
                    makeController();
                    controller->setFontSize(font);
                    controller->setMyMicEnabled(myMic);
                    // Both hints and the status are set outright, on or off, so no combination
                    // depends on the one before it.
                    controller->setNeedsAPIKeyHint(banner == Banner::missingKey);
                    controller->setNeedsAudioPermissionHint(banner == Banner::status);
                    controller->setStatusMessage(banner == Banner::status
                                                     ? std::optional<std::string>("Capture stopped")
                                                     : std::nullopt);
                    controller->setCurrentOriginal(original.toStdString());
                    controller->setCurrentTranslated(translation.toStdString());
                    FloatingSubtitlePanel panel(controller);
                    panel.show();
                    settle();

                    // Names the combination in each failure; the line number alone would fit any
                    // of the 54.
                    const std::string where = std::string(frame) + " font " + std::to_string(font) +
                                              (myMic ? " tray" : "") + " banner " +
                                              std::to_string(int(banner));
                    const FloatingSubtitleBarView& view = panel.barView();
                    const bar::SubtitleBody& body = view.body();
                    const bar::HeadElidedText& shown = body.translation();
                    ASSERT_TRUE(shown.isVisibleTo(&view)) << where;
                    EXPECT_TRUE(shown.shownText().endsWith("translated29 newest")) << where;
                    // At least one line at its full height, so a line squeezed by the layout fails
                    // even though it counts as visible.
                    EXPECT_GE(shown.height(), shown.heightFor(shown.width(), 1)) << where;
                    // Together with the next check this keeps the line inside margins of 12: in a
                    // body 100 high, between rows 12 and 88.
                    EXPECT_GE(shown.y(), 12) << where;
                    EXPECT_LE(shown.geometry().bottom(), body.height() - 12) << where;
                    EXPECT_TRUE(view.rect().contains(body.geometry())) << where;
                    for (const QWidget* below :
                         {static_cast<const QWidget*>(&view.tray()),
                          static_cast<const QWidget*>(&view.statusBanner()),
                          static_cast<const QWidget*>(&view.missingKeyBanner())}) {
                        // A hidden widget takes no room and may still hold an old geometry, so it
                        // is left out.
                        if (below->isVisibleTo(&view)) {
                            EXPECT_LE(body.geometry().bottom(), below->geometry().top()) << where;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(PanelTest, takesNoFocusWhenShownAndKeepsItsSizeLimits) {
    makeController();
    FloatingSubtitlePanel panel(controller);
    const Qt::WindowFlags flags = panel.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // Showing the window must not activate it, so the application the user is working in keeps the
    // keyboard.
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(panel.minimumSize(), QSize(640, 152));
    EXPECT_EQ(panel.maximumSize(), QSize(1400, 460));
    EXPECT_FALSE(panel.isVisible());  // the application shows it
}

TEST_F(PanelTest, restoresASavedFrameAndStoresItAgainOnceAMoveSettles) {
    const QRectF primary = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(store->setString(bar::kPanelFrameKey, "{{100, 200}, {640, 152}}"));
    makeController();
    FloatingSubtitlePanel panel(controller);
    // The stored y counts upwards from the bottom of the screen and Qt's counts down from the top.
    // On a screen 800 high, y 200 with height 152 becomes a top edge of 800 - 200 - 152 = 448.
    EXPECT_EQ(QRectF(panel.geometry()), bar::toQtRect(QRectF(100, 200, 640, 152), primary));

    panel.show();
    settle();
    // Far more than the 0.3 seconds that suffice below, so a pending write would have happened by
    // now. The one write counted is the test's own.
    main->advanceSeconds(1);
    // Showing at the restored frame is not a move.
    EXPECT_EQ(store->writes[bar::kPanelFrameKey], 1);

    // A drag from the body: no window manager here, so the bar follows the pointer itself.
    bar::SubtitleBody& body = panel.barView().body();
    const QPoint start(40, 40);
    sendMouse(body, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(body, QEvent::MouseMove, start + QPoint(50, -30), Qt::NoButton, Qt::LeftButton);
    sendMouse(body, QEvent::MouseButtonRelease, start + QPoint(50, -30), Qt::LeftButton,
              Qt::NoButton);
    settle();
    EXPECT_EQ(store->writes[bar::kPanelFrameKey], 1);  // not before the move settles
    main->advanceSeconds(0.3);
    // The pointer went 50 right and 30 up: x becomes 100 + 50 = 150 and the stored y, which counts
    // upwards, 200 + 30 = 230.
    EXPECT_EQ(store->getString(bar::kPanelFrameKey), "{{150, 230}, {640, 152}}");
}

TEST_F(PanelTest, aMoveNotYetStoredIsStoredWhenThePanelGoes) {
    ASSERT_TRUE(store->setString(bar::kPanelFrameKey, "{{100, 200}, {640, 152}}"));
    makeController();
    {
        FloatingSubtitlePanel panel(controller);
        panel.show();
        settle();
        // The clock is not advanced after this move, so the write can only come from the panel's
        // destruction at the end of the block.
        panel.move(panel.pos() + QPoint(10, 0));
        settle();
    }
    EXPECT_EQ(store->getString(bar::kPanelFrameKey), "{{110, 200}, {640, 152}}");
}

TEST_F(PanelTest, edgesResizeWithinTheLimitsAndStoreTheFrameOnRelease) {
    ASSERT_TRUE(store->setString(bar::kPanelFrameKey, "{{100, 200}, {700, 186}}"));
    makeController();
    FloatingSubtitlePanel panel(controller);
    panel.show();
    settle();
    // The window handle exists only once the native window has been created, so the panel has to
    // be shown first. Events go to this window rather than to a child widget, as the edges belong
    // to the whole panel.
    QWindow& window = *panel.windowHandle();
    const auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(local), QPointF(panel.mapToGlobal(local)), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    };
    // From the right edge, far wider than allowed: the width stops at 1400.
    const QPoint edge(panel.width() - 2, 60);
    send(QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    // The pointer asks for a width of about 2700, which stops at the maximum of 1400. The left
    // edge and the height stay as they were.
    send(QEvent::MouseMove, edge + QPoint(2000, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, edge + QPoint(2000, 0), Qt::LeftButton, Qt::NoButton);
    settle();
    EXPECT_EQ(panel.size(), QSize(1400, 186));
    // Stored without advancing the clock: the release of a resize writes the frame at once, unlike
    // a move.
    EXPECT_EQ(store->getString(bar::kPanelFrameKey), "{{100, 200}, {1400, 186}}");

    // A press inside the edges is no resize.
    send(QEvent::MouseButtonPress, QPoint(300, 60), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(200, 60), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(200, 60), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(panel.size(), QSize(1400, 186));
}

TEST_F(PanelTest, badSavedFrameFallsBackAndStaysStored) {
    ASSERT_TRUE(store->setString(bar::kPanelFrameKey, "hello"));
    makeController();
    FloatingSubtitlePanel panel(controller);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Both sides use the screen's available area, turned into the stored kind of coordinates, so
    // the test holds for any screen size.
    const QRectF visible = bar::toBottomLeftRect(screen->availableGeometry(), screen->geometry());
    EXPECT_EQ(QRectF(panel.geometry()),
              bar::toQtRect(bar::initialPanelFrame(std::nullopt, visible), screen->geometry()));
    EXPECT_EQ(panel.height(), 186);
    // Falling back does not write, so the unreadable value stays in the store until a real change
    // of the frame replaces it.
    EXPECT_EQ(store->getString(bar::kPanelFrameKey), "hello");
}

}  // namespace
}  // namespace orvane::testing
