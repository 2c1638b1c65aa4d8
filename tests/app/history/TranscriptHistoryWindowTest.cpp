/*
 * Drives the whole history window through its widgets, on top of the fixture's controller and an
 * in-memory clipboard. A test changes the controller, or types and clicks in the window, and then
 * reads back labels, card rectangles, model rows, scroll positions or pixels. The list places
 * cards as rows of a model, and a card widget is laid over the row under the pointer, so tests
 * that need its labels or copy button first send a mouse move. Tests of layout and drawing show
 * the window and let the event loop run before they measure.
 */
#include "Orvane/history/TranscriptHistoryWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include "Orvane/history/CardLook.h"
#include "Orvane/history/HistoryEmptyState.h"
#include "Orvane/history/HistoryFooter.h"
#include "Orvane/history/HistoryModel.h"
#include "Orvane/history/HistoryStyle.h"
#include "Orvane/history/HistoryToolbar.h"
#include "Orvane/history/SegmentCard.h"
#include "Orvane/history/TranscriptList.h"
#include "Orvane/history/TranscriptListModel.h"
#include "Orvane/ui/Appearance.h"
#include "Orvane/ui/ElidedLabel.h"
#include "tests/app/history/HistoryTestSupport.h"
#include "tests/session/support/ControllerFixture.h"

namespace orvane {
namespace {

using history::HistoryEmptyState;
using history::SegmentCard;
using history::TranscriptListModel;
using testing::segment;

// Gives each test its own window. The accessors return references into that window, so they hold
// until it is reset in TearDown.
class TranscriptHistoryWindowTest : public testing::ControllerFixture {
  protected:
    void SetUp() override {
        makeController();
        window = std::make_unique<TranscriptHistoryWindow>(controller, clipboard);
    }
    void TearDown() override {
        // The window was built on the controller, so it is destroyed before the base class tears
        // its own state down.
        window.reset();
        ControllerFixture::TearDown();
    }
    history::HistoryToolbar& toolbar() { return *window->toolbar(); }
    history::TranscriptList& list() { return *window->transcriptList(); }
    // Acts as if the user had typed: setText does not emit textEdited, which Qt keeps for edits by
    // the user, so the signal is sent by hand.
    void typeSearch(const QString& text) {
        toolbar().searchField()->setText(text);
        emit toolbar().searchField()->textEdited(text);
    }
    static QString text(const QLabel* label) { return label->text(); }
    // Where a card is in the whole list; an empty rectangle when it is not shown.
    QRect rectOf(const std::string& cardId) { return list().cardRect(cardId).value_or(QRect()); }
    bool shown(const std::string& cardId) { return list().cardRect(cardId).has_value(); }
    // Moves the pointer over the card and returns the card widget it gets.
    SegmentCard* hover(const std::string& cardId) {
        const QRect rect = rectOf(cardId);
        // A card that is filtered out has no place in the list. Callers assert on the null
        // pointer, so the test stops there and does not use a missing card.
        if (rect.isNull()) {
            return nullptr;
        }
        // A row outside the view cannot be under the pointer, so it is scrolled in first. The
        // rectangle is measured from the top of the whole list, and taking off the scroll value
        // turns it into a position in the viewport: a centre at 900 with the bar at 700 is 200
        // down.
        list().scrollTo(list().listModel().index(list().listModel().rowOf(cardId)));
        const QPointF at(rect.center().x(),
                         rect.center().y() - list().verticalScrollBar()->value());
        QMouseEvent move(QEvent::MouseMove, at, list().viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the move before it returns, so the hover card can be read right away
        // and no real pointer is involved.
        QApplication::sendEvent(list().viewport(), &move);
        return list().hoverCard();
    }

    std::shared_ptr<testing::MemoryClipboard> clipboard =
        std::make_shared<testing::MemoryClipboard>();
    std::unique_ptr<TranscriptHistoryWindow> window;
};

TEST_F(TranscriptHistoryWindowTest, toolbarFollowsTheSession) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvane — Transcript & Audio History"));
    EXPECT_EQ(window->size(), QSize(760, 680));
    EXPECT_EQ(window->minimumSize(), QSize(600, 440));
    EXPECT_EQ(text(toolbar().statusLabel()), "Paused");
    EXPECT_EQ(toolbar().startStopButton()->text(), "Start");
    EXPECT_EQ(text(toolbar().countLabel()), "0 segments");
    EXPECT_EQ(text(toolbar().audioLabel()), "No Audio Yet");
    EXPECT_FALSE(toolbar().copyAllButton()->isEnabled());
    EXPECT_FALSE(toolbar().exportAudioButton()->isEnabled());
    EXPECT_FALSE(window->footer()->clearButton()->isEnabled());

    controller->setIsRunning(true);
    controller->setSegments({segment("one"), segment("two")});
    controller->setCurrentOriginal("three, still live");
    recorder->seconds = 75;
    controller->setRecordedAudioSeconds(75);
    controller->setHasRecordedAudio(true);

    // No event loop runs between the setters and these checks, so the toolbar has to follow the
    // controller directly and not on a later pass.
    EXPECT_EQ(text(toolbar().statusLabel()), "Capturing Live");
    EXPECT_EQ(toolbar().startStopButton()->text(), "Stop");
    // The button carries the name of its icon as a property, which lets the test check the icon
    // without comparing pictures.
    EXPECT_EQ(toolbar().startStopButton()->property("symbolName").toString(), "stop.fill");
    EXPECT_EQ(text(toolbar().countLabel()), "2 segments");  // the live line is not counted
    EXPECT_EQ(text(toolbar().audioLabel()),
              "Audio " + QString::fromStdString(controller->formattedRecordedAudioDuration()));
    EXPECT_TRUE(toolbar().copyAllButton()->isEnabled());
    EXPECT_TRUE(toolbar().exportAudioButton()->isEnabled());
    EXPECT_TRUE(window->footer()->clearButton()->isEnabled());
}

// Regression: at the least width the footer's note was cut mid-letter; it now ends in "…", and
// shows whole where there is room.
TEST_F(TranscriptHistoryWindowTest, footerNoteEndsInAnEllipsisWhenNarrow) {
    ui::ElidedLabel& note = *window->footer()->noteLabel();
    window->show();
    // 600 is the window's minimum width, where the note does not fit, and 1400 leaves room for the
    // whole of it.
    for (const int width : {600, 1400}) {
        window->resize(width, 680);
        // A resize reaches the layouts and labels through events, so the shown text is up to date
        // after the loop has run.
        QApplication::processEvents();
        const QString shown = note.shownText();
        // At both widths the drawn text must fit inside the label. At 600 it must also be the
        // start of the note followed by the ellipsis, which chopped(1) takes off before the
        // comparison.
        EXPECT_LE(note.fontMetrics().horizontalAdvance(shown), note.contentsRect().width());
        if (width == 600) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(note.text().startsWith(shown.chopped(1))) << shown.toStdString();
        } else {
            EXPECT_EQ(shown, note.text());
        }
    }
}

// Regression: in the dark look the Auto-scroll box's frame was nearly invisible against the
// toolbar. Checked or not, the box stands out from the band around it.
TEST_F(TranscriptHistoryWindowTest, autoScrollBoxIsVisibleOnTheDarkToolbar) {
    // The program's own look, for this test only.
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(ui::darkPalette());
    // A shared_ptr that holds null still runs its deleter, so the old palette comes back however
    // the test ends. The palette belongs to the whole application and would otherwise leak into
    // the tests that follow.
    const std::shared_ptr<void> restore(nullptr,
                                        [&](void*) { QApplication::setPalette(previous); });
    window->show();
    QApplication::processEvents();
    QCheckBox& box = *toolbar().autoScrollBox();
    for (const bool checked : {false, true}) {
        box.setChecked(checked);
        QStyleOptionButton option;
        option.initFrom(&box);
        // The style knows where it draws the box itself; the widget's own rectangle would take in
        // the label text too, whose pixels would pass the check even if the box could not be seen.
        const QRect indicator =
            box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
        const QImage shot = toolbar().grab().toImage();
        // The indicator's rectangle is relative to the check box and the picture is of the
        // toolbar, so this offset is added to each pixel read.
        const QPoint origin = box.mapTo(&toolbar(), QPoint(0, 0));
        const double ground = history::palette::chromeBg().lightnessF();
        double contrast = 0;
        for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
            for (int x = indicator.left(); x <= indicator.right(); ++x) {
                const QColor pixel = shot.pixelColor(origin + QPoint(x, y));
                // Keeps the greatest difference from the band, lighter or darker. Lightness runs
                // from 0 to 1: against a band of 0.2, some pixel has to reach 0.5 to pass the
                // limit of 0.3.
                contrast = std::max(contrast, std::abs(pixel.lightnessF() - ground));
            }
        }
        EXPECT_GE(contrast, 0.3) << "checked " << checked;
    }
}

// At the default width the search placeholder used to end in "…" with a wide system font.
TEST_F(TranscriptHistoryWindowTest, searchPlaceholderIsShownWholeAtTheDefaultWidth) {
    window->show();
    QApplication::processEvents();
    history::SearchField* field = toolbar().searchField();
    EXPECT_EQ(field->placeholderText(), "Search original or translated transcript…");
    // A factor equal to the minimum could mean that the narrowing had reached its limit with the
    // text still too long, so it has to be strictly above that.
    EXPECT_GT(field->placeholderWidthFactor(), history::SearchField::kMinimumWidthFactor);
    EXPECT_LE(field->placeholderWidthFactor(), 1.0);
    window->resize(1200, 680);
    QApplication::processEvents();
    EXPECT_EQ(field->placeholderWidthFactor(), 1.0);  // narrowed only when needed
}

TEST_F(TranscriptHistoryWindowTest, closingOnlyHidesAndTheSearchSurvivesReopening) {
    int closes = 0;
    QObject::connect(window.get(), &TranscriptHistoryWindow::closed, [&] { ++closes; });
    window->present();
    typeSearch("budget");
    // close() returns true when the close event was accepted. The object lives on, so its search
    // can be read and it can be shown again.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(window->isVisible());

    window->showMinimized();
    window->present();
    EXPECT_TRUE(window->isVisible());
    // Qt counts a minimised window as visible, so isVisible alone would not show that present()
    // restored it.
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
    // The field and the model each hold the search text, and both must still have it, or the list
    // would be filtered by something other than what the field shows.
    EXPECT_EQ(toolbar().searchField()->text(), "budget");
    EXPECT_EQ(window->model().searchText(), "budget");
}

TEST_F(TranscriptHistoryWindowTest, cardsShowOutsideTextVerbatimAndCopyIt) {
    // Guards against recognised text or a translation being read as markup (local images,
    // links) or as a shortcut.
    const std::string hostile = "<b>bold</b><img src=\"/etc/passwd\"> & co";
    controller->setSegments({segment(hostile, "<a href=\"x\">link</a>"),
                             segment("mic line", "", TranscriptSegment::Channel::myMic)});
    window->show();
    QApplication::processEvents();
    const auto& stored = controller->segments();

    SegmentCard* first = hover(stored[0].id().text());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->cardId(), stored[0].id().text());
    // The card's geometry is relative to the viewport while rectOf counts from the top of the
    // list, so the scroll value is added before they are compared.
    EXPECT_EQ(first->geometry().translated(0, list().verticalScrollBar()->value()),
              rectOf(stored[0].id().text()));  // laid exactly over its row
    // A label left at Qt's default text format guesses from the content and would draw these tags
    // as rich text. Plain text shows them as characters.
    EXPECT_EQ(first->originalLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(first->originalLabel()->text().toStdString(), hostile);
    EXPECT_EQ(first->translationLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(first->badgeText(), "Meeting Audio");
    EXPECT_TRUE(first->originalLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(first->translationLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    first->copyButton()->click();

    SegmentCard* mic = hover(stored[1].id().text());
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(mic->cardId(), stored[1].id().text());
    EXPECT_EQ(mic->badgeText(), "You (Mic)");
    EXPECT_TRUE(mic->translationLabel()->isHidden());
    mic->copyButton()->click();

    // One entry for each click, in order. The first joins original and translation with a newline;
    // the second is the original alone, since the microphone line has no translation.
    EXPECT_EQ(clipboard->puts,
              (std::vector<std::string>{hostile + "\n<a href=\"x\">link</a>", "mic line"}));
    EXPECT_TRUE(telemetry->tracked().empty());  // copying a card sends nothing
}

// A selection made in one card stays when the pointer moves on to another.
TEST_F(TranscriptHistoryWindowTest, aSelectionSurvivesThePointerMovingOn) {
    controller->setSegments({segment("first line", "erste Zeile"), segment("second line")});
    window->show();
    QApplication::processEvents();
    const auto& stored = controller->segments();
    SegmentCard* first = hover(stored[0].id().text());
    ASSERT_NE(first, nullptr);
    // Selects characters 0 to 4, which is “first”.
    first->originalLabel()->setSelection(0, 5);
    ASSERT_TRUE(first->hasSelectedText());

    SegmentCard* second = hover(stored[1].id().text());
    ASSERT_NE(second, nullptr);
    // A card with a selection has to stay with its row, so the second row needs a widget of its
    // own. Giving it the first one would lose the selection.
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->isHidden());
    EXPECT_EQ(first->cardId(), stored[0].id().text());
    EXPECT_EQ(first->originalLabel()->selectedText(), "first");
    // Going back finds the same widget, so the row is not covered by a second card without the
    // selection.
    EXPECT_EQ(hover(stored[0].id().text()), first);
}

TEST_F(TranscriptHistoryWindowTest, liveCardFollowsTheLiveLineUntilItIsStored) {
    window->show();
    QApplication::processEvents();
    EXPECT_FALSE(shown("live-anchor"));
    EXPECT_FALSE(list().emptyStateView()->isHidden());

    // The spaces around the words show that the card and its copy keep the raw text, while the
    // comparison with stored lines further down trims it.
    controller->setCurrentOriginal("  hello there ");
    EXPECT_TRUE(shown("live-anchor"));
    EXPECT_TRUE(list().emptyStateView()->isHidden());
    SegmentCard* live = hover("live-anchor");
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->isLive());
    EXPECT_EQ(live->original(), "  hello there ");  // shown untrimmed
    EXPECT_TRUE(live->translationLabel()->isHidden());
    live->copyButton()->click();
    EXPECT_EQ(clipboard->puts.back(), "  hello there ");

    controller->setCurrentTranslated("salut");
    // The card is still the one from the hover above, with no new mouse move, so the open widget
    // must be updated in place.
    EXPECT_EQ(live->translationLabel()->text(), "salut");  // the card follows the live line
    // The translation makes the row taller. The widget has to grow along with it, or it would no
    // longer cover the row it stands for.
    EXPECT_EQ(live->height(), rectOf("live-anchor").height());

    // The live text is still set at this point. Its row goes away because, once trimmed, it equals
    // the original that was just stored.
    controller->setSegments({segment("hello there", "bonjour")});
    EXPECT_FALSE(shown("live-anchor"));  // stored now: shown once, as its own card
    EXPECT_TRUE(live->isHidden());
    EXPECT_EQ(list().listModel().rowCount(), 1);
}

TEST_F(TranscriptHistoryWindowTest, searchHidesCardsAndExplainsAnEmptyResult) {
    controller->setSegments({segment("Budget review", "Revue du budget"), segment("Other")});
    const auto& stored = controller->segments();
    const std::string budget = stored[0].id().text();
    const std::string other = stored[1].id().text();

    typeSearch("BUDGET");
    EXPECT_TRUE(shown(budget));
    EXPECT_FALSE(shown(other));

    typeSearch("zzz");
    // Typing sent no event so far; pressing Return submits the search and sends the one expected
    // below.
    emit toolbar().searchField()->returnPressed();
    HistoryEmptyState* empty = list().emptyStateView();
    EXPECT_FALSE(empty->isHidden());
    EXPECT_EQ(text(empty->titleLabel()), "No matching transcript lines");
    EXPECT_TRUE(empty->startButton()->isHidden());
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::featureHistorySearch),
              (std::vector<TelemetryProps>{{{"has_matches", TelemetryValue::boolean(false)}}}));

    typeSearch("   ");  // the filter trims: everything is back
    EXPECT_TRUE(shown(budget));
    EXPECT_TRUE(shown(other));
    EXPECT_TRUE(empty->isHidden());
}

TEST_F(TranscriptHistoryWindowTest, copyAllShowsCopiedUntilTheBannerEnds) {
    controller->setSegments({segment("one", "eins")});
    window->show();
    QApplication::processEvents();
    // Taken before the click, while the button still reads “Copy All”, to be compared once it has
    // changed to the shorter “Copied”.
    const QRect searchBefore = toolbar().searchField()->geometry();
    toolbar().copyAllButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(toolbar().searchField()->geometry(), searchBefore);  // the row does not shift
    EXPECT_EQ(toolbar().copyAllButton()->text(), "Copied");
    EXPECT_EQ(toolbar().copyAllButton()->property("symbolName").toString(), "checkmark");
    ASSERT_EQ(clipboard->puts.size(), 1u);
    // Moves the fixture's clock by the banner's whole lifetime, with no real waiting.
    main->advanceSeconds(1.5);
    EXPECT_EQ(toolbar().copyAllButton()->text(), "Copy All");
}

TEST_F(TranscriptHistoryWindowTest, exportMenusReachTheShellWithTheWindowTag) {
    std::vector<std::string> sources;
    // Just the Word and WAV slots are filled. Three items are triggered below, and the Markdown
    // one must leave no entry.
    controller->onRequestExportDocx = [&](const std::string& source) { sources.push_back(source); };
    controller->onRequestExportAudioWAV = [&](const std::string& source) {
        sources.push_back("wav:" + source);
    };
    const auto textItems = toolbar().exportTextMenu()->actions();
    const auto audioItems = toolbar().exportAudioMenu()->actions();
    // Guards the indexing below, which relies on the order of the items in each menu.
    ASSERT_EQ(textItems.size(), 2);
    ASSERT_EQ(audioItems.size(), 2);
    EXPECT_EQ(textItems[0]->text(), "Markdown (.md)…");
    EXPECT_EQ(audioItems[1]->text(), "Uncompressed WAV (.wav)…");
    textItems[0]->trigger();  // empty slot: nothing happens
    textItems[1]->trigger();
    audioItems[1]->trigger();
    EXPECT_EQ(sources, (std::vector<std::string>{"history_window", "wav:history_window"}));
}

TEST_F(TranscriptHistoryWindowTest, clearSessionEmptiesTheListAndBringsBackThePlaceholder) {
    controller->setSegments({segment("one"), segment("two")});
    // The click empties the controller's session, and the rows, placeholder and count have to
    // follow from that without a pass of the event loop.
    window->footer()->clearButton()->click();
    EXPECT_TRUE(controller->segments().empty());
    EXPECT_FALSE(shown(std::string(history::kLiveAnchor)));
    EXPECT_EQ(list().listModel().rowCount(), 0);
    EXPECT_FALSE(list().emptyStateView()->isHidden());
    EXPECT_EQ(text(list().emptyStateView()->titleLabel()), "No transcript segments yet");
    EXPECT_FALSE(list().emptyStateView()->startButton()->isHidden());
    EXPECT_EQ(text(toolbar().countLabel()), "0 segments");

    window->show();
    window->resize(900, 680);
    QApplication::processEvents();
    // The placeholder spans the full width of the viewport and starts 16 below its top, but keeps
    // the height it asks for and does not fill the view.
    EXPECT_EQ(
        list().emptyStateView()->geometry(),
        QRect(0, 16, list().viewport()->width(), list().emptyStateView()->sizeHint().height()));
}

TEST_F(TranscriptHistoryWindowTest, cardsStackUnderEachOtherAndSearchClosesTheGaps) {
    window->show();
    QApplication::processEvents();
    controller->setSegments({segment("alpha"), segment("beta", "Beta translated")});
    // The first two segments are handed over again with the ids they already have, so the list
    // sees one addition at the end and not three new lines.
    controller->setSegments({controller->segments()[0], controller->segments()[1],
                             segment("gamma")});  // appended: placed under the others
    controller->setCurrentOriginal("live words");
    const auto& stored = controller->segments();
    auto card = [&](std::size_t i) { return rectOf(stored[i].id().text()); };
    const QRect live = rectOf("live-anchor");
    // Cards keep a margin of 16 on the left and on the right, 32 together.
    const int width = list().viewport()->width() - 32;

    EXPECT_EQ(card(0).topLeft(), QPoint(16, 16));
    EXPECT_EQ(card(0).width(), width);
    EXPECT_GT(card(1).height(), card(0).height());  // the translation takes a line of its own
    // QRect::bottom() is y + height - 1, so one is added to get the real lower edge, and then the
    // gap of 10. A card at 16 with height 60 has its bottom at 75, and the next one starts at 86.
    EXPECT_EQ(card(1).y(), card(0).bottom() + 1 + 10);
    EXPECT_EQ(card(2).y(), card(1).bottom() + 1 + 10);
    EXPECT_EQ(live.y(), card(2).bottom() + 1 + 10);
    // Below the last card comes a margin of 16, the same as above the first.
    EXPECT_EQ(list().contentHeight(), live.bottom() + 1 + 16);

    typeSearch("a");  // alpha, beta, gamma and the live line all match
    // Leaves one card, which has to move up to the top margin. The content height shrinks with it,
    // so no room is kept for hidden rows.
    typeSearch("gamma");
    EXPECT_FALSE(shown(stored[0].id().text()));
    EXPECT_EQ(card(2).y(), 16);
    EXPECT_FALSE(shown("live-anchor"));
    EXPECT_EQ(list().contentHeight(), card(2).bottom() + 1 + 16);
}

// Long lines wrap: a card measures its texts at the list's width, and again at a new width.
TEST_F(TranscriptHistoryWindowTest, cardsGrowWithWrappedTextAndFollowTheWidth) {
    window->show();
    QApplication::processEvents();
    std::string longText;
    // Forty words are too many for one line at either width used here, so the card has to wrap
    // them.
    for (int i = 0; i < 40; ++i) {
        longText += "word" + std::to_string(i) + " ";
    }
    controller->setSegments({segment("short"), segment(longText)});
    const std::string shortId = controller->segments()[0].id().text();
    const std::string longId = controller->segments()[1].id().text();
    const int wideHeight = rectOf(longId).height();
    EXPECT_GT(wideHeight, rectOf(shortId).height());

    window->resize(600, 680);
    QApplication::processEvents();
    EXPECT_EQ(rectOf(longId).width(), list().viewport()->width() - 32);
    // The same text needs more lines in a narrower card. A height kept from the wider layout would
    // cut off the last of them.
    EXPECT_GT(rectOf(longId).height(), wideHeight);
    EXPECT_EQ(list().contentHeight(), rectOf(longId).bottom() + 1 + 16);
}

// Regression: after a search that matched nothing was cleared, every card came back as a
// sliver a few pixels high while the count still read "3 segments", as if the transcript were
// gone; only a resize drew them again.
TEST_F(TranscriptHistoryWindowTest, cardsShowWholeAgainAfterASearchWithNoMatchIsCleared) {
    controller->setSegments({segment("alpha one", "Alpha eins"), segment("beta two"),
                             segment("gamma three", "Gamma drei")});
    window->show();
    QApplication::processEvents();
    const auto& stored = controller->segments();
    auto card = [&](std::size_t i) { return rectOf(stored[i].id().text()); };
    // Copies taken before the search, since the same rectangles must come back exactly.
    const std::vector<QRect> before = {card(0), card(1), card(2)};

    // Types and deletes one key at a time. “z” already matches none of the cards, so the list
    // stays empty for five steps and fills again at the last.
    for (const QString typed : {"z", "zz", "zzz", "zz", "z", ""}) {
        typeSearch(typed);
        // Runs the loop after each key, so the list is really laid out while it is empty before
        // the cards return.
        QApplication::processEvents();
    }

    EXPECT_EQ(text(toolbar().countLabel()), "3 segments");
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // A fixed lower bound as well as the comparison with the earlier rectangles, which would
        // also pass if both were slivers.
        EXPECT_GT(card(i).height(), 40) << "card " << i;
        EXPECT_EQ(card(i), before[i]) << "card " << i;
    }
    EXPECT_EQ(list().contentHeight(), card(2).bottom() + 1 + 16);
    EXPECT_TRUE(list().emptyStateView()->isHidden());
}

// A long session at a new width or a first open: the cards in view are measured at once and
// keep their place, the others follow while the loop is idle. Once all are measured, every card
// has the height of its texts at the new width and they stack without gaps or overlaps.
TEST_F(TranscriptHistoryWindowTest, aNewWidthKeepsTheCardsInViewInPlaceAndMeasuresThemAll) {
    std::vector<TranscriptSegment> lines;
    for (int i = 0; i < 400; ++i) {
        std::string original = "line " + std::to_string(i);
        // Adds 0 to 22 phrases, and each third line has no translation, so heights differ widely
        // and one guessed height cannot fit them all.
        for (int word = 0; word < i % 23; ++word) {
            original += " somewhat longer words";
        }
        lines.push_back(segment(original, i % 3 == 0 ? "" : "翻译的句子，" + original));
    }
    controller->setSegments(lines);
    // What is on screen is what a fresh drawing of the list gives: measuring out of view and the
    // scroll value kept for the view left no stale pixels.
    const auto settle = [&] {
        // Waits until no row has an estimated height any more. The remaining rows are measured
        // while the loop is idle, so the loop has to keep running here, for at most five seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return list().estimatedRowCount() == 0; }, 5000));
        QApplication::processEvents();
        const QRect area(list().viewport()->mapTo(window.get(), QPoint(0, 0)),
                         list().viewport()->size());
        // Takes what is on the screen and cuts it to the viewport, while the second picture has
        // the viewport draw itself anew. Both get the same pixel format, so a difference can come
        // just from what was drawn.
        const QImage onScreen = window->screen()
                                    ->grabWindow(window->winId())
                                    .toImage()
                                    .copy(area)
                                    .convertToFormat(QImage::Format_RGB32);
        const QImage fresh =
            list().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(onScreen == fresh);
    };
    // Checks that the rows touching the view have measured heights. It is called right after a
    // show or resize and before settle, when rows further away may still be estimates.
    const auto inViewExact = [&] {
        const int top = list().verticalScrollBar()->value();
        for (int row = 0; row < list().listModel().rowCount(); ++row) {
            const QRect rect = list().rowRect(row);
            if (rect.bottom() >= top && rect.top() < top + list().viewport()->height()) {
                EXPECT_TRUE(list().isRowExact(row)) << row;
            }
        }
    };
    // Works out each card's height again from its texts at the current width, and walks down from
    // the top margin of 16 to check that the cards stack with gaps of 10.
    const auto allMeasured = [&] {
        const int width = list().viewport()->width() - 32;
        int expectedTop = 16;
        for (int row = 0; row < list().listModel().rowCount(); ++row) {
            const QRect rect = list().rowRect(row);
            EXPECT_EQ(rect.top(), expectedTop) << row;
            EXPECT_EQ(rect.height(),
                      history::CardLayout::heightFor(
                          width, QString::fromStdString(list().listModel().original(row)),
                          QString::fromStdString(list().listModel().translated(row))))
                << row;
            // Goes on from the rectangle the list gave and not from the expected height, so one
            // wrong height is reported once and not again for each row below it.
            expectedTop = rect.bottom() + 1 + 10;
        }
    };
    window->show();
    QApplication::processEvents();
    // Has to come before settle: afterwards all rows are measured, and the check could no longer
    // tell whether those in view were done first.
    inViewExact();
    settle();
    allMeasured();
    // The follow to the newest line that storing them started.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return list().scrollAnimation()->state() != QAbstractAnimation::Running; }, 5000));

    // Scrolled into the middle, then narrower: the card at the top of the view stays there.
    QScrollBar* bar = list().verticalScrollBar();
    // Row 200 is far from both ends, so rows above and below it change height. The 5 added next
    // put the view's upper edge inside the card and not in the gap above it.
    list().scrollTo(list().listModel().index(200), QAbstractItemView::PositionAtTop);
    bar->setValue(bar->value() + 5);
    // Finds the card that crosses the middle of the view's upper edge, with its offset from that
    // edge. The checks below compare the row.
    const auto cardAtTop = [&] {
        const QModelIndex index = list().indexAt(QPoint(list().viewport()->width() / 2, 0));
        return std::pair(index.row(), list().visualRect(index).top());
    };
    const auto before = cardAtTop();
    ASSERT_EQ(before.first, 200);
    window->resize(600, 680);
    QApplication::processEvents();
    inViewExact();
    EXPECT_EQ(cardAtTop().first, before.first);
    settle();
    // By now the rows above have their final heights at the new width, which moves row 200 within
    // the list. The scroll value has to be corrected by as much, or another card would be at the
    // top.
    EXPECT_EQ(cardAtTop().first, before.first);
    allMeasured();

    // At the end, wider: still at the end.
    bar->setValue(bar->maximum());
    window->resize(900, 680);
    QApplication::processEvents();
    inViewExact();
    // The maximum changes as heights are measured, so comparing the value with the current
    // maximum, here and again after settling, checks that the view stays at the end.
    EXPECT_EQ(bar->value(), bar->maximum());
    settle();
    EXPECT_EQ(bar->value(), bar->maximum());
    allMeasured();
}

// A long session must not cost a full rebuild per line: a stored line is one inserted row.
TEST_F(TranscriptHistoryWindowTest, newLinesAreInsertedRowsNotAFreshList) {
    controller->setSegments({segment("one"), segment("two")});
    controller->setCurrentOriginal("three, still live");
    TranscriptListModel& rows = list().listModel();
    // Counting starts after the first lines are in place, so filling the list is not counted.
    int resets = 0;
    std::vector<std::pair<int, int>> inserted;
    QObject::connect(&rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(
        &rows, &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });

    // A copy with the stored ids and one line more, so the model can see that the first two rows
    // are unchanged.
    std::vector<TranscriptSegment> lines = controller->segments();
    lines.push_back(segment("three"));
    controller->setSegments(lines);

    EXPECT_EQ(resets, 0);
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{2, 2}}));  // before the live row
    EXPECT_EQ(rows.rowOf(lines.back().id().text()), 2);
    EXPECT_EQ(rows.rowOf("live-anchor"), 3);

    typeSearch("t");  // a new search starts the rows over, once
    EXPECT_EQ(resets, 1);
    // The live row also contains a “t” but is not counted among the stored rows.
    EXPECT_EQ(rows.storedRowCount(), 2);  // "two" and "three"
}

TEST_F(TranscriptHistoryWindowTest, newLinesScrollIntoViewOnlyWithoutSearch) {
    window->show();
    QApplication::processEvents();
    std::vector<TranscriptSegment> lines;
    // Thirty cards are taller than the view, so there is something to scroll.
    for (int i = 0; i < 30; ++i) {
        lines.push_back(segment("line " + std::to_string(i), "Zeile " + std::to_string(i)));
    }
    controller->setSegments(lines);
    QApplication::processEvents();
    // A second pass, so that work posted during the first has also run before the animation is
    // looked at.
    QApplication::processEvents();

    QPropertyAnimation* animation = list().scrollAnimation();
    ASSERT_EQ(animation->state(), QAbstractAnimation::Running);
    // Jumps to the last moment of the animation, which finishes it without waiting.
    animation->setCurrentTime(animation->duration());  // ends the 0.2 s ease-out
    QApplication::processEvents();
    const QRect last = rectOf(lines.back().id().text());
    QScrollBar* bar = list().verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The lower edge of the last card meets the lower edge of the view, so the margin of 16 under
    // the card stays out of sight.
    EXPECT_EQ(bar->value(), last.bottom() + 1 - list().viewport()->height());

    bar->setValue(0);
    typeSearch("line");
    lines.push_back(segment("line 30"));
    controller->setSegments(lines);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_NE(animation->state(), QAbstractAnimation::Running);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(TranscriptHistoryWindowTest, liveTranslationJumpsToTheLiveCardEvenDuringAFollow) {
    window->show();
    QApplication::processEvents();
    std::vector<TranscriptSegment> lines;
    for (int i = 0; i < 30; ++i) {
        lines.push_back(segment("line " + std::to_string(i)));
    }
    controller->setSegments(lines);  // starts an animated follow to the last card
    controller->setCurrentOriginal("still speaking");
    // A changed translation asks for a jump without animation. It has to stop the follow that is
    // under way, which would otherwise go on moving the view towards the last stored card.
    controller->setCurrentTranslated("spricht noch");
    QApplication::processEvents();
    QApplication::processEvents();

    EXPECT_NE(list().scrollAnimation()->state(), QAbstractAnimation::Running);
    // The live card lies below the last stored one, so this value is reached by the jump and not
    // by the follow.
    EXPECT_EQ(list().verticalScrollBar()->value(),
              rectOf("live-anchor").bottom() + 1 - list().viewport()->height());
}

}  // namespace
}  // namespace orvane
