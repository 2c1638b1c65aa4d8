#pragma once
// IconProvider: the symbol glyphs the windows use, by their symbol names ("play.fill",
// "gearshape", ...), drawn in code at any size and colour so they are crisp at every scale and
// need no icon theme. GUI thread only.
//
// Widgets that show a symbol carry its name in the dynamic property kSymbolProperty, so tests
// can tell which symbol is on screen.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QLabel;
class QObject;
class QPainter;
class QRectF;

namespace orvane::ui {

inline constexpr const char* kSymbolProperty = "symbolName";

class IconProvider {
  public:
    // Every symbol this provider can draw.
    static const QStringList& names();
    static bool has(const QString& name);

    // Draws `name` filling `box` (a square works best) in `color`. An unknown name draws
    // nothing and returns false.
    static bool paint(QPainter& painter, const QString& name, const QRectF& box,
                      const QColor& color);

    // A `px` × `px` pixmap (logical pixels) at device pixel ratio `dpr`; transparent for an
    // unknown name.
    static QPixmap pixmap(const QString& name, double px, const QColor& color, double dpr = 1.0);
    static QIcon icon(const QString& name, double px, const QColor& color);

    // Shows the symbol on the widget and records its name in kSymbolProperty.
    static void apply(QAbstractButton& button, const QString& name, double px, const QColor& color);
    static void apply(QLabel& label, const QString& name, double px, const QColor& color);

    // The symbol name recorded on `object`, or an empty text.
    static QString symbolOf(const QObject& object);
};

}  // namespace orvane::ui
