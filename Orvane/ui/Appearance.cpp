#include "Orvane/ui/Appearance.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include "Orvane/ui/Colors.h"

namespace orvane::ui {

QPalette darkPalette() {
    const QColor window = rgb(0.086, 0.086, 0.102);
    const QColor base = rgb(0.067, 0.067, 0.082);
    const QColor button = rgb(0.122, 0.122, 0.149);
    const QColor text = rgb(0.98, 0.98, 0.98);
    const QColor disabledText = rgb(0.443, 0.443, 0.478);
    const QColor highlight = rgb(0.055, 0.647, 0.914);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, button);
    palette.setColor(QPalette::ToolTipBase, rgb(0.16, 0.16, 0.19));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, rgb(0.937, 0.267, 0.267));
    palette.setColor(QPalette::Light, rgb(0.2, 0.2, 0.24));
    palette.setColor(QPalette::Midlight, rgb(0.16, 0.16, 0.19));
    palette.setColor(QPalette::Mid, rgb(0.12, 0.12, 0.14));
    palette.setColor(QPalette::Dark, rgb(0.05, 0.05, 0.06));
    palette.setColor(QPalette::Shadow, rgb(0, 0, 0));
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, rgb(1, 1, 1));
    palette.setColor(QPalette::Link, rgb(0.22, 0.741, 0.973));
    // Disabled items must stay readable but look unavailable on the dark ground.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Light, window);
    return palette;
}

void installDarkAppearance(QApplication& application) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    application.setPalette(darkPalette());
}

}  // namespace orvane::ui
