// The tray's icon and menu as they look on the panels of Linux desktops, light and dark.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QStyle>

#include "Orvane/shell/StatusTray.h"
#include "Orvane/shell/TrayIcon.h"
#include "Orvane/ui/Appearance.h"

namespace orvane::shell {
namespace {

// How many pixels of `image` in `area` stand out from `ground` by at least `step` in grey.
int standOut(const QImage& image, const QRect& area, const QColor& ground, int step) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += std::abs(qGray(image.pixel(x, y)) - qGray(ground.rgb())) >= step;
        }
    }
    return count;
}

TEST(ShellLook, theTrayIconReadsOnLightAndDarkPanels) {
    for (const QColor ground :
         {QColor(240, 240, 240), QColor(250, 250, 250), QColor(30, 30, 34), QColor(0, 0, 0)}) {
        for (int size : {16, 22, 32}) {
            QImage panel(size, size, QImage::Format_RGB32);
            panel.fill(ground);
            QPainter(&panel).drawPixmap(0, 0, trayIcon().pixmap(size, size));
            EXPECT_GE(standOut(panel, panel.rect(), ground, 96), size * size / 10)
                << ground.name().toStdString() << " at " << size;
        }
    }
}

// An unchecked switch in the menu must show its empty box, not nothing.
TEST(ShellLook, uncheckedMenuSwitchesShowTheirBox) {
    // The application's look: the Fusion style on the dark palette.
    const QPalette previousPalette = QApplication::palette();
    const QString previousStyle = QApplication::style()->name();
    ui::installDarkAppearance(*static_cast<QApplication*>(QCoreApplication::instance()));
    StatusTray tray([](StatusMenuAction) {}, false);
    StatusMenuState state;
    state.myMicEnabled = true;
    tray.setRows(statusMenuRows(state));
    QMenu& menu = *tray.menu();
    menu.popup(QPoint(0, 0));
    const QImage drawn = menu.grab().toImage();
    const QColor ground =
        drawn.pixelColor(menu.width() - 8, menu.actionGeometry(menu.actions()[6]).center().y());
    for (int row : {6, 7, 8}) {  // Earbud (off), My Mic (on), Click-Through (off)
        QAction* action = menu.actions()[row];
        ASSERT_TRUE(action->isCheckable());
        const QRect rect = menu.actionGeometry(action);
        const QRect indicator(rect.left(), rect.top(), 24, rect.height());  // left of the text
        EXPECT_GE(standOut(drawn, indicator, ground, 60), 12) << row;
    }
    menu.hide();
    QApplication::setStyle(previousStyle);
    QApplication::setPalette(previousPalette);
}

}  // namespace
}  // namespace orvane::shell
