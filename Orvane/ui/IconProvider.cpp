#include "Orvane/ui/IconProvider.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <cmath>
#include <functional>
#include <map>

namespace orvane::ui {

namespace {

// Every glyph is drawn in a 24 × 24 design box; the painter is scaled to the target box.
using Draw = std::function<void(QPainter&, const QColor&)>;

QPen strokePen(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void strokeOnly(QPainter& p, const QColor& color, double width) {
    p.setPen(strokePen(color, width));
    p.setBrush(Qt::NoBrush);
}

void fillOnly(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
}

void strokeAndFill(QPainter& p, const QColor& color, double width) {
    p.setPen(strokePen(color, width));
    p.setBrush(color);
}

// The lines through `points` in order, closed back to the first when `closed`.
QPainterPath pointPath(std::initializer_list<QPointF> points, bool closed) {
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    if (closed) {
        path.closeSubpath();
    }
    return path;
}

// Cuts the shapes drawn next out of what is already painted (knocked-out details).
void cutting(QPainter& p, const std::function<void()>& draw) {
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    draw();
    p.restore();
}

QPainterPath speakerBody() {
    return pointPath({QPointF(2.5, 9), QPointF(6.5, 9), QPointF(11.5, 4.5), QPointF(11.5, 19.5),
                      QPointF(6.5, 15), QPointF(2.5, 15)},
                     true);
}

void micCapsule(QPainter& p, const QColor& c, bool filled) {
    if (filled) {
        fillOnly(p, c);
    } else {
        strokeOnly(p, c, 1.8);
    }
    p.drawRoundedRect(QRectF(8.5, 2.5, 7, 12), 3.5, 3.5);
    strokeOnly(p, c, 1.8);
    p.drawArc(QRectF(5, 6, 14, 13), 180 * 16, 180 * 16);
    p.drawLine(QPointF(12, 19), QPointF(12, 22));
    p.drawLine(QPointF(8.5, 22), QPointF(15.5, 22));
}

void slash(QPainter& p, const QColor& c) {
    cutting(p, [&] {
        p.setPen(strokePen(Qt::black, 4.2));
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
    });
    strokeOnly(p, c, 1.8);
    p.drawLine(QPointF(3, 3), QPointF(21, 21));
}

void checkStroke(QPainter& p, const QColor& c, double width, double scale, QPointF offset) {
    strokeOnly(p, c, width);
    p.drawPath(pointPath({offset + QPointF(4.5, 12.5) * scale, offset + QPointF(9.5, 17.5) * scale,
                          offset + QPointF(19.5, 6.5) * scale},
                         false));
}

QPainterPath gearPath() {
    QPainterPath gear;
    const QPointF centre(12, 12);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const double outer = (i % 2 == 0) ? 10.5 : 8.2;
        for (double t : {-0.32, 0.32}) {
            const double angle = (i + t) * M_PI / teeth;
            const QPointF point = centre + QPointF(std::cos(angle), std::sin(angle)) * outer;
            if (gear.elementCount() == 0) {
                gear.moveTo(point);
            } else {
                gear.lineTo(point);
            }
        }
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, 3.6, 3.6);
    return gear.subtracted(hole);
}

const std::map<QString, Draw>& glyphs() {
    static const std::map<QString, Draw> table = {
        {"info.circle.fill",
         [](QPainter& p, const QColor& c) {
             fillOnly(p, c);
             p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
             cutting(p, [&] {
                 fillOnly(p, Qt::black);
                 p.drawEllipse(QRectF(10.4, 5.2, 3.2, 3.2));
                 p.drawRoundedRect(QRectF(10.5, 10, 3, 8.5), 1.2, 1.2);
             });
         }},
        {"exclamationmark.triangle.fill",
         [](QPainter& p, const QColor& c) {
             strokeAndFill(p, c, 2.5);
             p.drawPolygon(QPolygonF({QPointF(12, 2.5), QPointF(22, 20.5), QPointF(2, 20.5)}));
             cutting(p, [&] {
                 fillOnly(p, Qt::black);
                 p.drawRoundedRect(QRectF(10.7, 8, 2.6, 7.5), 1.2, 1.2);
                 p.drawEllipse(QRectF(10.6, 16.4, 2.8, 2.8));
             });
         }},
        {"stop.fill",
         [](QPainter& p, const QColor& c) {
             fillOnly(p, c);
             p.drawRoundedRect(QRectF(4, 4, 16, 16), 3, 3);
         }},
        {"play.fill",
         [](QPainter& p, const QColor& c) {
             strokeAndFill(p, c, 2);
             p.drawPolygon(QPolygonF({QPointF(6, 3.5), QPointF(20.5, 12), QPointF(6, 20.5)}));
         }},
        {"speaker.wave.2.fill",
         [](QPainter& p, const QColor& c) {
             strokeAndFill(p, c, 1.5);
             p.drawPath(speakerBody());
             strokeOnly(p, c, 1.8);
             p.drawArc(QRectF(9, 8, 8, 8), -60 * 16, 120 * 16);
             p.drawArc(QRectF(7, 4, 16, 16), -60 * 16, 120 * 16);
         }},
        {"speaker.slash",
         [](QPainter& p, const QColor& c) {
             strokeOnly(p, c, 1.8);
             p.drawPath(speakerBody());
             p.drawArc(QRectF(9, 8, 8, 8), -60 * 16, 120 * 16);
             slash(p, c);
         }},
        {"mic.fill", [](QPainter& p, const QColor& c) { micCapsule(p, c, true); }},
        {"mic.slash",
         [](QPainter& p, const QColor& c) {
             micCapsule(p, c, false);
             slash(p, c);
         }},
        {"sidebar.right",
         [](QPainter& p, const QColor& c) {
             strokeOnly(p, c, 1.8);
             p.drawRoundedRect(QRectF(2.5, 4.5, 19, 15), 3, 3);
             p.drawLine(QPointF(15, 4.5), QPointF(15, 19.5));
             p.drawLine(QPointF(17.5, 8.5), QPointF(19, 8.5));
             p.drawLine(QPointF(17.5, 11.5), QPointF(19, 11.5));
         }},
        {"square.and.arrow.up",
         [](QPainter& p, const QColor& c) {
             strokeOnly(p, c, 1.8);
             p.drawPath(pointPath({QPointF(8.5, 9.5), QPointF(5, 9.5), QPointF(5, 21.5),
                                   QPointF(19, 21.5), QPointF(19, 9.5), QPointF(15.5, 9.5)},
                                  false));
             p.drawLine(QPointF(12, 2.5), QPointF(12, 15));
             p.drawLine(QPointF(8.5, 6), QPointF(12, 2.5));
             p.drawLine(QPointF(15.5, 6), QPointF(12, 2.5));
         }},
        {"gearshape",
         [](QPainter& p, const QColor& c) {
             strokeOnly(p, c, 1.6);
             p.drawPath(gearPath());
         }},
        {"minus",
         [](QPainter& p, const QColor& c) {
             strokeOnly(p, c, 2.2);
             p.drawLine(QPointF(5, 12), QPointF(19, 12));
         }},
        {"xmark",
         [](QPainter& p, const QColor& c) {
             strokeOnly(p, c, 2.4);
             p.drawLine(QPointF(6, 6), QPointF(18, 18));
             p.drawLine(QPointF(18, 6), QPointF(6, 18));
         }},
        {"waveform",
         [](QPainter& p, const QColor& c) {
             strokeOnly(p, c, 2);
             const double heights[] = {4, 10, 16, 8, 13, 6, 3};
             for (int i = 0; i < 7; ++i) {
                 const double x = 3 + i * 3;
                 p.drawLine(QPointF(x, 12 - heights[i] / 2), QPointF(x, 12 + heights[i] / 2));
             }
         }},
        {"magnifyingglass",
         [](QPainter& p, const QColor& c) {
             strokeOnly(p, c, 2);
             p.drawEllipse(QRectF(3, 3, 13, 13));
             p.setPen(strokePen(c, 2.6));
             p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
         }},
        {"checkmark",
         [](QPainter& p, const QColor& c) { checkStroke(p, c, 2.4, 1.0, QPointF(0, 0)); }},
        {"doc.on.doc",
         [](QPainter& p, const QColor& c) {
             strokeOnly(p, c, 1.7);
             p.drawRoundedRect(QRectF(3, 2.5, 12, 15), 2, 2);
             cutting(p, [&] {
                 fillOnly(p, Qt::black);
                 p.drawRoundedRect(QRectF(7.2, 5.7, 14.6, 17.6), 2.5, 2.5);
             });
             strokeOnly(p, c, 1.7);
             p.drawRoundedRect(QRectF(9, 6.5, 12, 15), 2, 2);
         }},
        {"doc.text",
         [](QPainter& p, const QColor& c) {
             strokeOnly(p, c, 1.7);
             p.drawPath(pointPath({QPointF(5, 2.5), QPointF(14, 2.5), QPointF(19, 7.5),
                                   QPointF(19, 21.5), QPointF(5, 21.5)},
                                  true));
             p.drawLine(QPointF(8.5, 11), QPointF(15.5, 11));
             p.drawLine(QPointF(8.5, 14.5), QPointF(15.5, 14.5));
             p.drawLine(QPointF(8.5, 18), QPointF(13, 18));
         }},
        {"headphones",
         [](QPainter& p, const QColor& c) {
             strokeOnly(p, c, 1.8);
             p.drawArc(QRectF(3.5, 3.5, 17, 17), 0, 180 * 16);
             p.drawLine(QPointF(3.5, 12), QPointF(3.5, 16));
             p.drawLine(QPointF(20.5, 12), QPointF(20.5, 16));
             fillOnly(p, c);
             p.drawRoundedRect(QRectF(3, 13, 5, 8), 2, 2);
             p.drawRoundedRect(QRectF(16, 13, 5, 8), 2, 2);
         }},
        {"lock.fill",
         [](QPainter& p, const QColor& c) {
             strokeOnly(p, c, 2);
             p.drawArc(QRectF(7, 3, 10, 11), 0, 180 * 16);
             p.drawLine(QPointF(7, 8.5), QPointF(7, 11));
             p.drawLine(QPointF(17, 8.5), QPointF(17, 11));
             fillOnly(p, c);
             p.drawRoundedRect(QRectF(4.5, 10.5, 15, 11), 2.5, 2.5);
         }},
        {"trash",
         [](QPainter& p, const QColor& c) {
             strokeOnly(p, c, 1.7);
             p.drawLine(QPointF(3.5, 6), QPointF(20.5, 6));
             p.drawLine(QPointF(9.5, 6), QPointF(10, 3));
             p.drawLine(QPointF(10, 3), QPointF(14, 3));
             p.drawLine(QPointF(14, 3), QPointF(14.5, 6));
             p.drawPath(pointPath(
                 {QPointF(5.5, 6), QPointF(6.8, 21), QPointF(17.2, 21), QPointF(18.5, 6)}, false));
             p.drawLine(QPointF(10, 10), QPointF(10, 17));
             p.drawLine(QPointF(14, 10), QPointF(14, 17));
         }},
        {"text.bubble",
         [](QPainter& p, const QColor& c) {
             strokeOnly(p, c, 1.7);
             QPainterPath bubble;
             bubble.addRoundedRect(QRectF(2.5, 3.5, 19, 13.5), 3.5, 3.5);
             p.drawPath(bubble.united(
                 pointPath({QPointF(6, 16), QPointF(6, 21), QPointF(11, 16.5)}, true)));
             p.drawLine(QPointF(7, 8.5), QPointF(17, 8.5));
             p.drawLine(QPointF(7, 12), QPointF(14, 12));
         }},
        {"bolt.fill",
         [](QPainter& p, const QColor& c) {
             strokeAndFill(p, c, 1.2);
             p.drawPolygon(QPolygonF({QPointF(14, 1.5), QPointF(4.5, 13.5), QPointF(11, 13.5),
                                      QPointF(9.5, 22.5), QPointF(19.5, 10), QPointF(13, 10),
                                      QPointF(14, 1.5)}));
         }},
        {"checkmark.circle.fill",
         [](QPainter& p, const QColor& c) {
             fillOnly(p, c);
             p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
             cutting(p, [&] { checkStroke(p, Qt::black, 2.6, 0.62, QPointF(4.6, 4.8)); });
         }},
    };
    return table;
}

}  // namespace

const QStringList& IconProvider::names() {
    static const QStringList list = [] {
        QStringList all;
        for (const auto& [name, draw] : glyphs()) {
            all << name;
        }
        return all;
    }();
    return list;
}

bool IconProvider::has(const QString& name) {
    return glyphs().count(name) > 0;
}

bool IconProvider::paint(QPainter& painter, const QString& name, const QRectF& box,
                         const QColor& color) {
    const auto found = glyphs().find(name);
    if (found == glyphs().end()) {
        return false;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(box.width(), box.height());
    painter.translate(box.center() - QPointF(side / 2, side / 2));
    painter.scale(side / 24.0, side / 24.0);
    found->second(painter, color);
    painter.restore();
    return true;
}

QPixmap IconProvider::pixmap(const QString& name, double px, const QColor& color, double dpr) {
    const int side = std::max(1, static_cast<int>(std::ceil(px * dpr)));
    QPixmap image(side, side);
    image.fill(Qt::transparent);
    {
        // The knock-outs clear pixels, so the glyph is drawn on its own transparent layer.
        QPainter painter(&image);
        paint(painter, name, QRectF(0, 0, side, side), color);
    }
    image.setDevicePixelRatio(dpr);
    return image;
}

QIcon IconProvider::icon(const QString& name, double px, const QColor& color) {
    QIcon result;
    result.addPixmap(pixmap(name, px, color, 1.0));
    result.addPixmap(pixmap(name, px, color, 2.0));
    return result;
}

void IconProvider::apply(QAbstractButton& button, const QString& name, double px,
                         const QColor& color) {
    button.setIcon(icon(name, px, color));
    const int side = static_cast<int>(std::ceil(px));
    button.setIconSize(QSize(side, side));
    button.setProperty(kSymbolProperty, name);
}

void IconProvider::apply(QLabel& label, const QString& name, double px, const QColor& color) {
    const double dpr = label.devicePixelRatioF();
    label.setPixmap(pixmap(name, px, color, dpr));
    label.setProperty(kSymbolProperty, name);
}

QString IconProvider::symbolOf(const QObject& object) {
    return object.property(kSymbolProperty).toString();
}

}  // namespace orvane::ui
