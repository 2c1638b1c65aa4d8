#pragma once
// A short warning in the application's dark look: the amber warning symbol, the title in bold,
// the message as plain text (file names are never read as markup) at a width that fits it, up
// to a limit past which it wraps, and one OK button. GUI thread only.

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvane::ui {

class AlertDialog final : public QDialog {
  public:
    AlertDialog(const QString& title, const QString& message, QWidget* parent = nullptr);

    QLabel& titleLabel() const { return *title_; }
    QLabel& messageLabel() const { return *message_; }
    QPushButton& okButton() const { return *ok_; }

    // The widest a message line is laid out before it wraps.
    static constexpr int kMaxMessageWidth = 800;

  private:
    QLabel* title_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace orvane::ui
