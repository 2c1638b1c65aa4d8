#include "Orvane/history/TranscriptHistoryWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "Orvane/history/HistoryEmptyState.h"
#include "Orvane/history/HistoryFooter.h"
#include "Orvane/history/HistoryModel.h"
#include "Orvane/history/HistoryToolbar.h"
#include "Orvane/history/SegmentCard.h"
#include "Orvane/history/TranscriptList.h"
#include "tests/app/history/HistoryTestSupport.h"
#include "tests/session/support/ControllerFixture.h"

namespace orvane {
namespace {

using history::HistoryEmptyState;
using history::SegmentCard;
using testing::segment;

class TranscriptHistoryWindowTest : public testing::ControllerFixture {
  protected:
    void SetUp() override {
        makeController();
        window = std::make_unique<TranscriptHistoryWindow>(controller, clipboard);
    }
    void TearDown() override {
        window.reset();
        ControllerFixture::TearDown();
    }
    history::HistoryToolbar& toolbar() { return *window->toolbar(); }
    history::TranscriptList& list() { return *window->transcriptList(); }
    void typeSearch(const QString& text) {
        toolbar().searchField()->setText(text);
        emit toolbar().searchField()->textEdited(text);
    }
    static QString text(const QLabel* label) { return label->text(); }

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

    EXPECT_EQ(text(toolbar().statusLabel()), "Capturing Live");
    EXPECT_EQ(toolbar().startStopButton()->text(), "Stop");
    EXPECT_EQ(toolbar().startStopButton()->property("symbolName").toString(), "stop.fill");
    EXPECT_EQ(text(toolbar().countLabel()), "2 segments");  // the live line is not counted
    EXPECT_EQ(text(toolbar().audioLabel()),
              "Audio " + QString::fromStdString(controller->formattedRecordedAudioDuration()));
    EXPECT_TRUE(toolbar().copyAllButton()->isEnabled());
    EXPECT_TRUE(toolbar().exportAudioButton()->isEnabled());
    EXPECT_TRUE(window->footer()->clearButton()->isEnabled());
}

// At the default width the search placeholder used to end in "…" with a wide system font.
TEST_F(TranscriptHistoryWindowTest, searchPlaceholderIsShownWholeAtTheDefaultWidth) {
    window->show();
    QApplication::processEvents();
    history::SearchField* field = toolbar().searchField();
    EXPECT_EQ(field->placeholderText(), "Search original or translated transcript…");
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
    EXPECT_TRUE(window->close());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(window->isVisible());

    window->showMinimized();
    window->present();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(toolbar().searchField()->text(), "budget");
    EXPECT_EQ(window->model().searchText(), "budget");
}

TEST_F(TranscriptHistoryWindowTest, cardsShowOutsideTextVerbatimAndCopyIt) {
    // Guards against recognised text or a translation being read as markup (local images,
    // links) or as a shortcut.
    const std::string hostile = "<b>bold</b><img src=\"/etc/passwd\"> & co";
    controller->setSegments({segment(hostile, "<a href=\"x\">link</a>"),
                             segment("mic line", "", TranscriptSegment::Channel::myMic)});
    const auto& stored = controller->segments();

    SegmentCard* first = list().cardFor(stored[0].id().text());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->originalLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(first->originalLabel()->text().toStdString(), hostile);
    EXPECT_EQ(first->translationLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(text(first->badgeLabel()), "Meeting Audio");

    SegmentCard* mic = list().cardFor(stored[1].id().text());
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(text(mic->badgeLabel()), "You (Mic)");
    EXPECT_TRUE(mic->translationLabel()->isHidden());

    // Selectable once the pointer is over the card.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(first, &enter);
    EXPECT_TRUE(first->originalLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(first->translationLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);

    first->copyButton()->click();
    mic->copyButton()->click();
    EXPECT_EQ(clipboard->puts,
              (std::vector<std::string>{hostile + "\n<a href=\"x\">link</a>", "mic line"}));
    EXPECT_TRUE(telemetry->tracked().empty());  // copying a card sends nothing
}

TEST_F(TranscriptHistoryWindowTest, liveCardFollowsTheLiveLineUntilItIsStored) {
    SegmentCard* live = list().cardFor("live-anchor");
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->isHidden());
    EXPECT_FALSE(list().emptyStateView()->isHidden());

    controller->setCurrentOriginal("  hello there ");
    EXPECT_FALSE(live->isHidden());
    EXPECT_TRUE(list().emptyStateView()->isHidden());
    EXPECT_EQ(live->original(), "  hello there ");  // shown untrimmed
    EXPECT_TRUE(live->translationLabel()->isHidden());
    live->copyButton()->click();
    EXPECT_EQ(clipboard->puts.back(), "  hello there ");

    controller->setSegments({segment("hello there", "bonjour")});
    EXPECT_TRUE(live->isHidden());  // stored now: shown once, as its own card
}

TEST_F(TranscriptHistoryWindowTest, searchHidesCardsAndExplainsAnEmptyResult) {
    controller->setSegments({segment("Budget review", "Revue du budget"), segment("Other")});
    const auto& stored = controller->segments();
    SegmentCard* budget = list().cardFor(stored[0].id().text());
    SegmentCard* other = list().cardFor(stored[1].id().text());

    typeSearch("BUDGET");
    EXPECT_FALSE(budget->isHidden());
    EXPECT_TRUE(other->isHidden());

    typeSearch("zzz");
    emit toolbar().searchField()->returnPressed();
    HistoryEmptyState* empty = list().emptyStateView();
    EXPECT_FALSE(empty->isHidden());
    EXPECT_EQ(text(empty->titleLabel()), "No matching transcript lines");
    EXPECT_TRUE(empty->startButton()->isHidden());
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::featureHistorySearch),
              (std::vector<TelemetryProps>{{{"has_matches", TelemetryValue::boolean(false)}}}));

    typeSearch("   ");  // the filter trims: everything is back
    EXPECT_FALSE(budget->isHidden());
    EXPECT_FALSE(other->isHidden());
}

TEST_F(TranscriptHistoryWindowTest, copyAllShowsCopiedUntilTheBannerEnds) {
    controller->setSegments({segment("one", "eins")});
    window->show();
    QApplication::processEvents();
    const QRect searchBefore = toolbar().searchField()->geometry();
    toolbar().copyAllButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(toolbar().searchField()->geometry(), searchBefore);  // the row does not shift
    EXPECT_EQ(toolbar().copyAllButton()->text(), "Copied");
    EXPECT_EQ(toolbar().copyAllButton()->property("symbolName").toString(), "checkmark");
    ASSERT_EQ(clipboard->puts.size(), 1u);
    main->advanceSeconds(1.5);
    EXPECT_EQ(toolbar().copyAllButton()->text(), "Copy All");
}

TEST_F(TranscriptHistoryWindowTest, exportMenusReachTheShellWithTheWindowTag) {
    std::vector<std::string> sources;
    controller->onRequestExportDocx = [&](const std::string& source) { sources.push_back(source); };
    controller->onRequestExportAudioWAV = [&](const std::string& source) {
        sources.push_back("wav:" + source);
    };
    const auto textItems = toolbar().exportTextMenu()->actions();
    const auto audioItems = toolbar().exportAudioMenu()->actions();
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
    window->footer()->clearButton()->click();
    EXPECT_TRUE(controller->segments().empty());
    EXPECT_EQ(list().cardFor(std::string(history::kLiveAnchor))->isHidden(), true);
    EXPECT_FALSE(list().emptyStateView()->isHidden());
    EXPECT_EQ(text(list().emptyStateView()->titleLabel()), "No transcript segments yet");
    EXPECT_FALSE(list().emptyStateView()->startButton()->isHidden());
    EXPECT_EQ(text(toolbar().countLabel()), "0 segments");
}

TEST_F(TranscriptHistoryWindowTest, cardsStackUnderEachOtherAndSearchClosesTheGaps) {
    window->show();
    QApplication::processEvents();
    controller->setSegments({segment("alpha"), segment("beta", "Beta translated")});
    controller->setSegments({controller->segments()[0], controller->segments()[1],
                             segment("gamma")});  // appended: placed under the others
    controller->setCurrentOriginal("live words");
    const auto& stored = controller->segments();
    auto card = [&](std::size_t i) { return list().cardFor(stored[i].id().text()); };
    SegmentCard* live = list().cardFor("live-anchor");
    const int width = list().viewport()->width() - 32;

    EXPECT_EQ(card(0)->geometry(), QRect(16, 16, width, card(0)->heightForWidth(width)));
    EXPECT_EQ(card(1)->y(), card(0)->geometry().bottom() + 1 + 10);
    EXPECT_EQ(card(2)->y(), card(1)->geometry().bottom() + 1 + 10);
    EXPECT_EQ(live->y(), card(2)->geometry().bottom() + 1 + 10);
    EXPECT_EQ(list().widget()->height(), live->geometry().bottom() + 1 + 16);

    typeSearch("a");  // alpha, beta, gamma and the live line all match
    typeSearch("gamma");
    EXPECT_TRUE(card(0)->isHidden());
    EXPECT_EQ(card(2)->y(), 16);
    EXPECT_TRUE(live->isHidden());
    EXPECT_EQ(list().widget()->height(), card(2)->geometry().bottom() + 1 + 16);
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
    auto card = [&](std::size_t i) { return list().cardFor(stored[i].id().text()); };

    for (const QString typed : {"z", "zz", "zzz", "zz", "z", ""}) {
        typeSearch(typed);
        QApplication::processEvents();
    }

    EXPECT_EQ(text(toolbar().countLabel()), "3 segments");
    EXPECT_EQ(list().widget()->height(), card(2)->geometry().bottom() + 1 + 16);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        ASSERT_FALSE(card(i)->isHidden());
        EXPECT_GT(card(i)->height(), 40) << "card " << i;
        // What the list's content lets show of the card: all of it.
        EXPECT_EQ(card(i)->visibleRegion().boundingRect(), card(i)->rect()) << "card " << i;
    }
}

TEST_F(TranscriptHistoryWindowTest, newLinesScrollIntoViewOnlyWithoutSearch) {
    window->show();
    QApplication::processEvents();
    std::vector<TranscriptSegment> lines;
    for (int i = 0; i < 30; ++i) {
        lines.push_back(segment("line " + std::to_string(i), "Zeile " + std::to_string(i)));
    }
    controller->setSegments(lines);
    QApplication::processEvents();
    QApplication::processEvents();

    QPropertyAnimation* animation = list().scrollAnimation();
    ASSERT_EQ(animation->state(), QAbstractAnimation::Running);
    animation->setCurrentTime(animation->duration());  // ends the 0.2 s ease-out
    QApplication::processEvents();
    SegmentCard* last = list().cardFor(lines.back().id().text());
    QScrollBar* bar = list().verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), last->geometry().bottom() + 1 - list().viewport()->height());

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
    controller->setCurrentTranslated("spricht noch");
    QApplication::processEvents();
    QApplication::processEvents();

    EXPECT_NE(list().scrollAnimation()->state(), QAbstractAnimation::Running);
    SegmentCard* live = list().cardFor("live-anchor");
    EXPECT_EQ(list().verticalScrollBar()->value(),
              live->geometry().bottom() + 1 - list().viewport()->height());
}

}  // namespace
}  // namespace orvane
