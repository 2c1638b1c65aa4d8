#pragma once
// The two banners at the foot of the bar: the missing-key banner (one button that opens the
// translation settings) and the status banner (a message, with a button that opens the sound
// settings while capture needs permission). GUI thread only.

#include <QAbstractButton>
#include <QString>
#include <QWidget>

namespace orvane::bar {

class HudButton;

class MissingKeyBanner final : public QAbstractButton {
  public:
    explicit MissingKeyBanner(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const { return text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class StatusBanner final : public QWidget {
  public:
    explicit StatusBanner(QWidget* parent = nullptr);

    void sync(const QString& message, bool showsAudioSettings);
    const QString& message() const { return message_; }
    HudButton& audioSettingsButton() const { return *button_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeButton();

    QString message_;
    HudButton* button_ = nullptr;
};

}  // namespace orvane::bar
