#pragma once
// HeadElidedText: wrapped text of at most N lines that, when too long, drops its beginning
// behind an ellipsis so the newest words stay visible (live subtitles grow at the end). Always
// plain text. GUI thread only.

#include <QColor>
#include <QString>
#include <QWidget>

namespace orvane::bar {

class HeadElidedText final : public QWidget {
  public:
    explicit HeadElidedText(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    // What is drawn at the current width: the text, or "…" and its tail.
    QString shownText() const;
    void setColor(const QColor& color);
    void setMaxLines(int lines);
    // Extra space between lines, in pixels.
    void setLineSpacing(double spacing);
    void setTextFont(const QFont& font);

    // "…" + the shortest tail of `text` that fits in `maxLines` lines of `width` pixels, or the
    // whole text when it fits.
    static QString elideHead(const QString& text, const QFont& font, double width, int maxLines);
    // How many wrapped lines `text` takes at `width`; at least 1.
    static int lineCount(const QString& text, const QFont& font, double width);

    // The height the text takes at `width`; the widget keeps it as its fixed height.
    int heightForWidth(int width) const override;
    // The same with at most `lines` lines.
    int heightFor(int width, int lines) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void heightChanged();

    QString text_;
    QColor color_ = Qt::white;
    int maxLines_ = 1;
    double lineSpacing_ = 0;
};

}  // namespace orvane::bar
