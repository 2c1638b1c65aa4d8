// Every control of the bar, the history window and the settings window has a name a screen
// reader can say: its own visible text, or else the help text its tooltip shows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>

#include "Orvane/bar/FloatingSubtitleBarView.h"
#include "Orvane/bar/HudButton.h"
#include "Orvane/bar/SubtitleToolbar.h"
#include "Orvane/history/TranscriptHistoryWindow.h"
#include "Orvane/settings/SettingsWindow.h"
#include "tests/session/support/ControllerFixture.h"

namespace orvane::testing {
namespace {

// Scroll bars are the scroll areas' own parts, named by the toolkit for their direction.
bool isControl(const QWidget& widget) {
    if (qobject_cast<const QScrollBar*>(&widget)) {
        return false;
    }
    return qobject_cast<const QAbstractButton*>(&widget) ||
           qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
           qobject_cast<const QAbstractSlider*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QTabBar*>(&widget);
}

QString accessibleName(QWidget& widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

QString describe(const QWidget& widget) {
    return QStringLiteral("%1 \"%2\" (tooltip \"%3\")")
        .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName(),
             widget.toolTip());
}

// Every control under `root`, with or without a tooltip, gets a name; a control that shows no
// text of its own is named by its tooltip.
void expectNamedControls(QWidget& root) {
    int controls = 0;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!isControl(*widget)) {
            continue;
        }
        ++controls;
        const QString name = accessibleName(*widget);
        EXPECT_FALSE(name.trimmed().isEmpty()) << describe(*widget).toStdString();
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        if (button && button->text().isEmpty() && !widget->toolTip().isEmpty()) {
            EXPECT_EQ(name, widget->toolTip()) << describe(*widget).toStdString();
        }
    }
    EXPECT_GT(controls, 0);
}

class AccessibleNames : public ControllerFixture {};

TEST_F(AccessibleNames, everyControlOfTheThreeWindowsHasAName) {
    makeController();
    controller->setSegments(
        {TranscriptSegment(Uuid::random(), std::chrono::system_clock::now(),
                           TranscriptSegment::Channel::meeting, "a", "b", true)});
    controller->setNeedsAPIKeyHint(true);
    bar::FloatingSubtitleBarView bar(controller);
    bar.resize(840, 186);
    bar.show();
    TranscriptHistoryWindow history(controller);
    history.show();
    settings::SettingsWindow settings(controller, [](const std::string&) {});
    settings.show();
    QCoreApplication::processEvents();

    for (QWidget* window : {static_cast<QWidget*>(&bar), static_cast<QWidget*>(&history),
                            static_cast<QWidget*>(&settings)}) {
        SCOPED_TRACE(window->metaObject()->className());
        expectNamedControls(*window);
    }

    // A help text that changes renames its button.
    bar.toolbar().setHideRestoresFromTaskBar(true);
    EXPECT_EQ(accessibleName(bar.toolbar().hide()), bar.toolbar().hide().toolTip());
    EXPECT_TRUE(bar.toolbar().hide().toolTip().contains("task bar"));
}

}  // namespace
}  // namespace orvane::testing
