#include "Orvane/history/HistoryStyle.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace orvane::history {

QFont historyFont(double px, QFont::Weight weight, bool mono) {
    QFont font = mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(px * 72.0 / dpi);
    font.setWeight(weight);
    return font;
}

QString css(const QColor& colour) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 3);
}

QIcon historyIcon(const QString& name, double px, const QColor& colour) {
    // A plain dot stands in for the symbol until the shared icon set draws it.
    Q_UNUSED(name);
    const int side = qMax(1, qRound(px));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(side * 0.25, side * 0.25, side * 0.5, side * 0.5));
    return QIcon(pixmap);
}

QLabel* symbolLabel(const QString& name, double px, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    const int side = qRound(px);
    label->setPixmap(historyIcon(name, px, colour).pixmap(side, side));
    label->setProperty(kSymbolProperty, name);
    return label;
}

}  // namespace orvane::history
