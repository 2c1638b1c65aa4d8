// The tray menu as a real tray host gets it: Xfce's panel under Xvfb, on a private bus (ctest
// runs these through with-tray-panel.sh as app_tests_tray_sni and app_tests_tray_xembed; in
// any other run they are skipped). The SNI tests read and click the menu over D-Bus as a panel
// does: with the row ids it was first given.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

#include "Orvane/session/SessionController.h"
#include "Orvane/shell/StatusMenuModel.h"
#include "Orvane/shell/StatusTray.h"
#include "tests/app/OrvaneProcess.h"
#include "tests/app/ShellFixture.h"
#include "tests/app/ShownText.h"
#include "tests/app/WaitForEvents.h"
#include "tests/app/tray/DBusMenuClient.h"
#include "tests/support/TemporaryFolder.h"

namespace orvane::testing {
namespace {

using shell::StatusMenuRow;

class TrayPanel : public ShellFixture {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb" ||
            qEnvironmentVariable("TRAY_PANEL_MODE") != mode()) {
            GTEST_SKIP() << "needs a tray panel (with-tray-panel.sh " << mode().toStdString()
                         << ")";
        }
        ASSERT_TRUE(waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
        trayAvailable = true;
        launch();
        controller->setTranslationConfig(usableConfig());
        main->advanceSeconds(2);
    }
    virtual QString mode() const = 0;

    // The rows the program means, as the model gives them now.
    const std::vector<StatusMenuRow>& modelRows() const { return delegate->menuRows(); }

    // Brings a fake capture to running, as a started session does.
    void letTheStartRun() {
        main->runUntilIdle();
        if (!permissions->speech.empty()) {
            permissions->answerSpeech(SpeechAuthorization::authorized);
            main->runUntilIdle();
        }
        ASSERT_FALSE(taps.empty());
        taps.back()->complete(0);
        main->runUntilIdle();
        QCoreApplication::processEvents();
    }
};

class TrayPanelSni : public TrayPanel {
  protected:
    QString mode() const override { return "sni"; }
    void SetUp() override {
        TrayPanel::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(delegate->statusTray()->menuExported());
        ASSERT_TRUE(host.findMenu());
        auto rows = host.layout();
        ASSERT_TRUE(rows);
        first = *rows;
        ASSERT_EQ(first.size(), modelRows().size());
    }

    // The rows the host was first given, read again by their ids.
    std::vector<DBusMenuRow> rowsNow() {
        QList<int> ids;
        for (const DBusMenuRow& row : first) {
            ids << row.id;
        }
        auto rows = host.rows(ids);
        EXPECT_TRUE(rows);
        return rows.value_or(std::vector<DBusMenuRow>{});
    }
    // What the host shows in each row it was first given, beside what the program means.
    void expectHostShowsTheModel() {
        const auto rows = rowsNow();
        ASSERT_EQ(rows.size(), modelRows().size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const StatusMenuRow& meant = modelRows()[i];
            SCOPED_TRACE(meant.title);
            EXPECT_EQ(rows[i].isSeparator(), meant.isSeparator);
            if (meant.isSeparator) {
                continue;
            }
            EXPECT_EQ(rows[i].shownLabel().toStdString(), meant.title);
            EXPECT_TRUE(rows[i].mnemonic().value_or('a').isLetter())
                << rows[i].shownLabel().toStdString();
            EXPECT_EQ(rows[i].enabled(), meant.enabled);
            EXPECT_EQ(rows[i].toggleState(), meant.checkable ? int(meant.checked) : -1);
        }
    }
    int rowIndex(shell::StatusMenuAction action) const {
        for (size_t i = 0; i < modelRows().size(); ++i) {
            if (modelRows()[i].action == action) {
                return int(i);
            }
        }
        ADD_FAILURE() << "no such row";
        return 0;
    }
    void click(shell::StatusMenuAction action) {
        ASSERT_TRUE(host.event(first[size_t(rowIndex(action))].id, "clicked"));
        QCoreApplication::processEvents();
    }

    DBusMenuClient host;
    std::vector<DBusMenuRow> first;
};

// Qt hands a label's first "&" to the host as its mnemonic mark: "Transcript && Audio" arrived
// as "Transcript _& Audio", and LXQt showed "Transcript &_Audio".
TEST_F(TrayPanelSni, theHostShowsEveryRowAsWrittenWithItsKey) {
    expectHostShowsTheModel();
    const auto rows = rowsNow();
    for (size_t i = 0; i < rows.size(); ++i) {
        const StatusMenuRow& meant = modelRows()[i];
        if (meant.isSeparator) {
            continue;
        }
        SCOPED_TRACE(meant.title);
        // Keys by Qt's names, as Qt-based hosts read them (GTK-based ones want "comma" for ",").
        const QList<QStringList> expected =
            meant.key.empty() ? QList<QStringList>{}
                              : QList<QStringList>{{"Control", QString::fromStdString(meant.key)}};
        EXPECT_EQ(rows[i].shortcut(), expected);
    }
}

// Every change used to hand the tray a new menu with new row ids: the panel kept showing the
// first one, and its clicks went to rows that no longer existed. A menu the host opened and never
// reported closed (Xfce sends no "closed") also held every later change back.
TEST_F(TrayPanelSni, theFirstRowsFollowEveryChangeAndNothingElse) {
    ASSERT_TRUE(host.event(0, "opened"));
    controller->setIsRunning(true);
    controller->setHasRecordedAudio(true);
    controller->setMyMicEnabled(true);
    delegate->toggleClickThroughAction();
    // The window manager's close (Alt+F4) hides the bar behind the shell's back.
    delegate->panel()->close();
    ASSERT_TRUE(waitFor([&] { return host.changeSignals() > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(modelRows()[2].title, "Stop Live Subtitles");
    EXPECT_EQ(modelRows()[3].title, "Show Floating Bar");
    EXPECT_TRUE(modelRows()[12].enabled);
    expectHostShowsTheModel();

    // Rebuilds with nothing changed, as while a session runs, reach the host not at all.
    const int signalsBefore = host.changeSignals();
    for (int i = 0; i < 5; ++i) {
        delegate->rebuildMenu();
    }
    QTest::qWait(300);
    EXPECT_EQ(host.changeSignals(), signalsBefore);
}

TEST_F(TrayPanelSni, clicksOnTheFirstRowsWorkAfterTheStateChanged) {
    click(shell::StatusMenuAction::toggleSession);
    letTheStartRun();
    ASSERT_TRUE(controller->isRunning());
    ASSERT_TRUE(waitFor([&] { return rowsNow()[2].shownLabel() == "Stop Live Subtitles"; }));
    click(shell::StatusMenuAction::toggleSession);
    main->runUntilIdle();
    EXPECT_FALSE(controller->isRunning());

    click(shell::StatusMenuAction::toggleBarVisibility);
    EXPECT_FALSE(delegate->panel()->isVisible());
    click(shell::StatusMenuAction::toggleBarVisibility);
    EXPECT_TRUE(delegate->panel()->isVisible());

    click(shell::StatusMenuAction::toggleMic);
    EXPECT_TRUE(controller->myMicEnabled());

    click(shell::StatusMenuAction::openSettings);
    ASSERT_NE(delegate->settingsWindow(), nullptr);
    EXPECT_TRUE(delegate->settingsWindow()->isVisible());

    click(shell::StatusMenuAction::quit);
    EXPECT_EQ(terminations, 1);
    expectHostShowsTheModel();
}

// A host's left click asks the program for its menu: Qt draws that one, with its own labels.
TEST_F(TrayPanelSni, aLeftClickOnTheIconShowsTheMenuDrawnByQt) {
    ASSERT_TRUE(host.activate(200, 10));
    QMenu* shown = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* menu = qobject_cast<QMenu*>(window); menu && menu->isVisible()) {
                shown = menu;
            }
        }
        return shown != nullptr;
    }));
    controller->setIsRunning(true);
    QCoreApplication::processEvents();
    ASSERT_EQ(shown->actions().size(), qsizetype(modelRows().size()));
    for (size_t i = 0; i < modelRows().size(); ++i) {
        EXPECT_EQ(shownText(shown->actions()[qsizetype(i)]->text()).toStdString(),
                  modelRows()[i].title);
    }
    QTest::mouseClick(shown, Qt::LeftButton, {},
                      shown->actionGeometry(shown->actions()[15]).center());
    ASSERT_TRUE(waitFor([&] { return delegate->settingsWindow() != nullptr; }));
    EXPECT_TRUE(delegate->settingsWindow()->isVisible());
}

// The program itself, as a user runs it beside the panel: the menu changes and Quit still ends
// it through the quit path (its meeting audio folder goes with it).
TEST(TrayPanelSniProgram, quitFromThePanelEndsTheProgramAfterTheMenuChanged) {
    if (QGuiApplication::platformName() != "xcb" ||
        qEnvironmentVariable("TRAY_PANEL_MODE") != "sni") {
        GTEST_SKIP() << "needs a tray panel (with-tray-panel.sh sni)";
    }
    TemporaryFolder folder("orvane-tray-quit");
    const QString dir = QString::fromStdString(folder.path().string());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", dir);
    environment.insert("XDG_CONFIG_HOME", dir + "/config");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QString::fromStdString(orvanePath().string()), {});
    ASSERT_TRUE(program.waitForStarted(5000));
    auto audioFolders = [&] {
        return QDir(dir).entryList({"orvane-audio*"}, QDir::Dirs | QDir::NoDotAndDotDot).size();
    };

    DBusMenuClient host;
    ASSERT_TRUE(host.findMenu());
    auto rows = host.layout();
    ASSERT_TRUE(rows && rows->size() == 17);
    EXPECT_EQ((*rows)[3].shownLabel(), "Hide Floating Bar");
    EXPECT_EQ(audioFolders(), 1);
    ASSERT_TRUE(host.event((*rows)[3].id, "clicked"));
    EXPECT_TRUE(waitFor([&] {
        auto now = host.rows({(*rows)[3].id});
        return now && now->size() == 1 && now->front().shownLabel() == "Show Floating Bar";
    }));

    ASSERT_TRUE(host.event((*rows)[16].id, "clicked"));
    EXPECT_TRUE(waitFor([&] { return program.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(audioFolders(), 0);
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
    }
}

class TrayPanelXEmbed : public TrayPanel {
  protected:
    QString mode() const override { return "xembed"; }
};

// Without a StatusNotifierItem host on the bus Qt docks the icon into the panel's X tray and
// draws the menu itself: the same menu, changed in place, with Qt's own labels.
TEST_F(TrayPanelXEmbed, theIconDocksAndItsMenuFollowsAndWorks) {
    shell::StatusTray& tray = *delegate->statusTray();
    EXPECT_FALSE(tray.menuExported());
    ASSERT_TRUE(waitFor([&] { return tray.icon().geometry().isValid(); }));
    QMenu* menu = tray.menu();
    QAction* start = menu->actions()[2];
    EXPECT_EQ(shownText(menu->actions()[4]->text()), "Open Transcript & Audio History\u2026");

    emit tray.icon().activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
    controller->setIsRunning(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(menu->actions()[2], start);
    EXPECT_EQ(shownText(start->text()), "Stop Live Subtitles");
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[15]).center());
    ASSERT_TRUE(waitFor([&] { return delegate->settingsWindow() != nullptr; }));
    EXPECT_TRUE(delegate->settingsWindow()->isVisible());
}

}  // namespace
}  // namespace orvane::testing
