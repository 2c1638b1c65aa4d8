// The transcript history window (offscreen) fed a full working day of lines, one at a time as
// the session stores them: time to take in one line at 100 and at 10,000 lines (the window's
// reaction to the segments change plus the event loop's layout and paint), resident memory
// that the lines add, time from a search keystroke to the filtered list drawn, and, on the whole
// session, a change of the window's width and a first open: until drawn with the cards in view
// measured, then until every card is measured and the longest event-loop turn meanwhile.
// A line's time starts when the session announces the new segments, after it has replaced its
// own list (the bench can only hand it a whole new list, which costs more as the list grows;
// the running session appends in place), so it covers the window alone.
// Usage: history_window [lines] [runs] (10,000 and 5); each run in a process of its own; prints
// one line per run and a summary; fails when a card in view was drawn on its estimate.
// history_window --add-only lines [added] [search] (50, none): a window holding `lines` lines,
// with `search` typed, takes in `added` more, one at a time, and nothing else is timed: for
// counting instructions under callgrind, which repeat whatever the machine's load (the command is
// in bench/README.md).

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Orvane/history/Clipboard.h"
#include "Orvane/history/HistoryToolbar.h"
#include "Orvane/history/TranscriptHistoryWindow.h"
#include "Orvane/history/TranscriptList.h"
#include "Orvane/session/SessionController.h"
#include "Orvane/session/SessionServices.h"
#include "Orvane/shell/QtMainQueue.h"
#include "benchmark/BenchmarkMetrics.h"
#include "platform/defaults/MemoryStore.h"
#include "platform/dispatch/MainQueue.h"

namespace orvane::bench {
namespace {

using Clock = std::chrono::steady_clock;
namespace metrics = benchmark::BenchmarkMetrics;

// Added lines timed around each measuring point.
constexpr int kWindow = 21;
// Width changes timed in each run (alternately 100 wider and back).
constexpr int kWidthChanges = 5;

class NoClipboard final : public history::Clipboard {
  public:
    void putText(const std::string&) override {}
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Meeting talk of varied length, so cards wrap to one, two or three lines.
TranscriptSegment line(int n) {
    static const char* const originals[] = {
        "Okay, let's move on to the next item.",
        "We need the revised budget numbers from finance before Thursday so the board can sign "
        "off.",
        "Can everyone see my screen? I'm sharing the roadmap for the third quarter now, with the "
        "two launches we discussed last week and the dates that marketing proposed.",
        "Sounds good to me.",
        "The latency on the European servers went up again after the deploy, so I'd like to roll "
        "back until we understand why.",
    };
    static const char* const translations[] = {
        "好的，我们进入下一项。",
        "在周四之前，我们需要财务部门提供修订后的预算数字，以便董事会批准。",
        "大家能看到我的屏幕吗？我现在分享第三季度的路线图，包括我们上周讨论的两次发布和市场部提出的"
        "日期。",
        "我觉得不错。",
        "部署之后欧洲服务器的延迟又上升了，所以在弄清原因之前我想先回滚。",
    };
    const int kind = n % 5;
    return TranscriptSegment(
        Uuid::random(), std::chrono::system_clock::now(),
        n % 7 == 0 ? TranscriptSegment::Channel::myMic : TranscriptSegment::Channel::meeting,
        "Line " + std::to_string(n) + ". " + originals[kind], translations[kind], true);
}

double residentAfterTrim() {
    malloc_trim(0);
    return metrics::currentRSSMB();
}

struct RunFigures {
    double addAt100Ms = 0;
    double addAtEndMs = 0;
    double reactAt100Ms = 0;  // of which the window's own work, before the event loop draws
    double reactAtEndMs = 0;
    double growthMB = 0;  // the window's: this run's growth less the session's own
    double sessionGrowthMB = 0;
    double searchMs = 0;
    double firstSearchMs = 0;  // the first keystroke of the first search lower-cases every line
    double widthChangeMs = 0;  // the median of several changes, until drawn
    double widthSettleMs = 0;  // then until every card has its measured height
    double widthLongestTurnMs = 0;  // the longest event-loop turn while they are measured
    double openMs = 0;  // a window first made and shown on a session that already has the lines
    double openSettleMs = 0;
    double openLongestTurnMs = 0;
    int inViewNotExact = 0;  // cards in view still on an estimate right after drawing (must be 0)
};

// Whether every card in view has its measured height.
int cardsInViewNotExact(const history::TranscriptList& list) {
    const int top = list.verticalScrollBar()->value();
    const int bottom = top + list.viewport()->height();
    int notExact = 0;
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        const QRect rect = list.rowRect(row);
        if (rect.bottom() >= top && rect.top() < bottom && !list.isRowExact(row)) {
            ++notExact;
        }
    }
    return notExact;
}

struct Settling {
    double ms = 0;
    double longestTurnMs = 0;
};

// Runs the event loop until every card of `list` is measured (at most 5 s): how long that took
// and the longest single turn.
Settling settle(const history::TranscriptList& list) {
    Settling settling;
    const Clock::time_point start = Clock::now();
    while (list.estimatedRowCount() > 0 && millisecondsSince(start) < 5000) {
        const Clock::time_point turn = Clock::now();
        QApplication::processEvents();
        settling.longestTurnMs = std::max(settling.longestTurnMs, millisecondsSince(turn));
    }
    settling.ms = millisecondsSince(start);
    return settling;
}

std::shared_ptr<SessionController> makeController() {
    SessionDependencies services =
        makeSessionDependencies(std::make_shared<defaults::MemoryStore>());
    services.keyring = nullptr;
    auto controller = SessionController::create(std::move(services));
    controller->setTelemetryEnabled(false);
    return controller;
}

void store(SessionController& controller, const TranscriptSegment& segment) {
    std::vector<TranscriptSegment> next;
    next.reserve(controller.segments().size() + 1);
    next = controller.segments();
    next.push_back(segment);
    controller.setSegments(std::move(next));
}

// What the lines cost the session itself, with no window: its list, and the heap that handing
// it a new list each time leaves behind.
double sessionGrowth(const std::vector<TranscriptSegment>& all) {
    auto controller = makeController();
    const double before = residentAfterTrim();
    for (const TranscriptSegment& segment : all) {
        store(*controller, segment);
    }
    return residentAfterTrim() - before;
}

// The event loop's part of taking in a line: layout and paint. Named for callgrind to count.
[[gnu::noinline]] void drawAddedLine() {
    QApplication::processEvents();
}

// A window on `lines` lines takes in `added` more, with `search` typed; see the usage above.
void addOnly(int lines, int added, const QString& search) {
    // Handing the session a whole new list per line frees the old one, which a running session
    // never does; without fast bins that free leaves no work for the window's next allocation.
    mallopt(M_MXFAST, 0);
    std::vector<TranscriptSegment> held;
    held.reserve(lines);
    for (int n = 0; n < lines; ++n) {
        held.push_back(line(n));
    }
    auto controller = makeController();
    controller->setSegments(std::move(held));
    TranscriptHistoryWindow window(controller, std::make_shared<NoClipboard>());
    window.show();
    if (!search.isEmpty()) {
        window.toolbar()->searchField()->setText(search);
        emit window.toolbar()->searchField()->textEdited(search);
    }
    QApplication::processEvents();
    // Numbered alike whatever the window holds, so the added texts are the same to lay out.
    constexpr int kFirstAdded = 1'000'000;
    for (int n = kFirstAdded; n < kFirstAdded + added; ++n) {
        store(*controller, line(n));
        drawAddedLine();
    }
    std::printf("history_window: %d lines added to a window holding %d\n", added, lines);
}

// Types `text` as the user would and waits until the list is drawn.
double timedSearch(history::HistoryToolbar& toolbar, const QString& text) {
    const Clock::time_point start = Clock::now();
    toolbar.searchField()->setText(text);
    emit toolbar.searchField()->textEdited(text);
    QApplication::processEvents();
    return millisecondsSince(start);
}

RunFigures run(int lines) {
    std::vector<TranscriptSegment> all;
    all.reserve(lines);
    for (int n = 0; n < lines; ++n) {
        all.push_back(line(n));
    }

    RunFigures figures;
    figures.sessionGrowthMB = sessionGrowth(all);

    auto controller = makeController();
    // Subscribed before the window, so it runs first.
    Clock::time_point announcedAt;
    const observe::Subscription announced = controller->subscribe([&](SessionProperty property) {
        if (property == SessionProperty::segments) {
            announcedAt = Clock::now();
        }
    });
    TranscriptHistoryWindow window(controller, std::make_shared<NoClipboard>());
    window.show();
    QApplication::processEvents();

    const double before = residentAfterTrim();
    const int firstPoint = std::min(100, lines);
    std::vector<double> at100, atEnd, reactAt100, reactAtEnd;
    for (int n = 0; n < lines; ++n) {
        store(*controller, all[n]);
        const double reactMs = millisecondsSince(announcedAt);
        QApplication::processEvents();
        const double ms = millisecondsSince(announcedAt);
        const int count = n + 1;
        if (count > firstPoint - kWindow / 2 - 1 && count <= firstPoint + kWindow / 2) {
            at100.push_back(ms);
            reactAt100.push_back(reactMs);
        }
        if (count > lines - kWindow) {
            atEnd.push_back(ms);
            reactAtEnd.push_back(reactMs);
        }
    }
    figures.addAt100Ms = metrics::median(at100);
    figures.addAtEndMs = metrics::median(atEnd);
    figures.reactAt100Ms = metrics::median(reactAt100);
    figures.reactAtEndMs = metrics::median(reactAtEnd);
    figures.growthMB = residentAfterTrim() - before - figures.sessionGrowthMB;

    // A few keystrokes of a search, then clearing it: each time until the list is drawn.
    settle(*window.transcriptList());
    std::vector<double> searches;
    for (const QString& typed : {QStringLiteral("b"), QStringLiteral("bu"), QStringLiteral("bud"),
                                 QStringLiteral("budget"), QStringLiteral("zzz"), QString()}) {
        searches.push_back(timedSearch(*window.toolbar(), typed));
    }
    figures.searchMs = metrics::median(searches);
    figures.firstSearchMs = searches.front();

    // A new width: the cards in view are measured at once, the others while the loop is idle.
    history::TranscriptList& list = *window.transcriptList();
    std::vector<double> widths, widthSettles, widthTurns;
    for (int change = 0; change < kWidthChanges; ++change) {
        settle(list);
        const Clock::time_point start = Clock::now();
        window.resize(window.width() + (change % 2 == 0 ? 100 : -100), window.height());
        QApplication::processEvents();
        widths.push_back(millisecondsSince(start));
        figures.inViewNotExact += cardsInViewNotExact(list);
        const Settling settled = settle(list);
        widthSettles.push_back(settled.ms);
        widthTurns.push_back(settled.longestTurnMs);
    }
    figures.widthChangeMs = metrics::median(widths);
    figures.widthSettleMs = metrics::median(widthSettles);
    figures.widthLongestTurnMs = *std::max_element(widthTurns.begin(), widthTurns.end());

    // The shell makes the window on the first open, which may come late in a long meeting.
    const Clock::time_point opening = Clock::now();
    {
        TranscriptHistoryWindow late(controller, std::make_shared<NoClipboard>());
        late.show();
        QApplication::processEvents();
        figures.openMs = millisecondsSince(opening);
        figures.inViewNotExact += cardsInViewNotExact(*late.transcriptList());
        const Settling settled = settle(*late.transcriptList());
        figures.openSettleMs = settled.ms;
        figures.openLongestTurnMs = settled.longestTurnMs;
    }
    return figures;
}

struct Summary {
    double median, min, max;
};
Summary summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {metrics::median(values), values.front(), values.back()};
}

// Each run in a process of its own, so one run's heap does not lower the next one's growth.
bool runInChild(int lines, RunFigures& figures) {
    int channel[2];
    if (pipe(channel) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        int argc = 1;
        char name[] = "history_window";
        char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        dispatch::installMainQueue(std::make_shared<shell::QtMainQueue>());
        const RunFigures result = run(lines);
        const bool written = write(channel[1], &result, sizeof result) == sizeof result;
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    const bool read = child > 0 && ::read(channel[0], &figures, sizeof figures) == sizeof figures;
    close(channel[0]);
    int status = 0;
    if (child > 0) {
        waitpid(child, &status, 0);
    }
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace
}  // namespace orvane::bench

int main(int argc, char** argv) {
    using namespace orvane;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (argc > 2 && std::string(argv[1]) == "--add-only") {
        QApplication application(argc, argv);
        dispatch::installMainQueue(std::make_shared<shell::QtMainQueue>());
        bench::addOnly(std::max(0, std::atoi(argv[2])),
                       argc > 3 ? std::max(1, std::atoi(argv[3])) : 50,
                       argc > 4 ? QString::fromUtf8(argv[4]) : QString());
        return 0;
    }
    const int lines = argc > 1 ? std::max(200, std::atoi(argv[1])) : 10000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    // Each figure of a run, as the summary names it.
    struct Series {
        const char* what;
        const char* unit;
        double bench::RunFigures::*figure;
        std::vector<double> values;
    };
    using F = bench::RunFigures;
    std::vector<Series> series = {
        {"add a line at 100 lines", "ms", &F::addAt100Ms, {}},
        {"add a line at the last line", "ms", &F::addAtEndMs, {}},
        {"  of which the window's reaction at 100 lines", "ms", &F::reactAt100Ms, {}},
        {"  of which the window's reaction at the last line", "ms", &F::reactAtEndMs, {}},
        {"resident growth of the window", "MB", &F::growthMB, {}},
        {"  (the session alone, not counted in it)", "MB", &F::sessionGrowthMB, {}},
        {"search keystroke", "ms", &F::searchMs, {}},
        {"  the first keystroke of the first search", "ms", &F::firstSearchMs, {}},
        {"new window width, until drawn", "ms", &F::widthChangeMs, {}},
        {"  then until every card is measured", "ms", &F::widthSettleMs, {}},
        {"  the longest event-loop turn meanwhile", "ms", &F::widthLongestTurnMs, {}},
        {"first open on the whole session, until drawn", "ms", &F::openMs, {}},
        {"  then until every card is measured", "ms", &F::openSettleMs, {}},
        {"  the longest event-loop turn meanwhile", "ms", &F::openLongestTurnMs, {}},
    };
    int inViewNotExact = 0;
    for (int i = 0; i < runs; ++i) {
        bench::RunFigures figures;
        if (!bench::runInChild(lines, figures)) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            return 1;
        }
        std::printf("run %d:", i + 1);
        for (Series& one : series) {
            one.values.push_back(figures.*one.figure);
            std::printf(" %.3f", figures.*one.figure);
        }
        std::printf(" (in the order of the summary); cards in view on an estimate: %d\n",
                    figures.inViewNotExact);
        std::fflush(stdout);
        inViewNotExact += figures.inViewNotExact;
    }
    std::printf("history_window, %d lines, %d runs\n", lines, runs);
    for (Series& one : series) {
        const bench::Summary s = bench::summarise(std::move(one.values));
        std::printf("%s: median %.3f %s (%.3f–%.3f)\n", one.what, s.median, one.unit, s.min, s.max);
    }
    std::printf("cards in view on an estimate right after drawing: %d\n", inViewNotExact);
    return inViewNotExact == 0 ? 0 : 1;
}
