#pragma once
// The "Translation API" tab: one chip per provider preset, the endpoint, model, wire-format and
// masked API-key fields (with a line while the keyring refuses the key, waits to be unlocked or
// does not answer), and the live test with its result capsule. Every edit writes the whole
// configuration through the controller's setter, on the user's action only; leaving the key
// field (or Enter) hands the key to the keyring. refresh() re-reads the controller and writes
// nothing. GUI thread (the main queue) only.

#include <QWidget>
#include <memory>
#include <vector>

#include "Orvane/settings/APITestModel.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane {
class SessionController;
}

namespace orvane::settings {

class TranslationTab final : public QWidget {
    Q_OBJECT

  public:
    explicit TranslationTab(std::shared_ptr<SessionController> controller,
                            QWidget* parent = nullptr);

    void refresh();
    const APITestModel& apiTest() const { return apiTest_; }

  private:
    QWidget* makePresetRow();
    QWidget* makeFieldsCard();
    QWidget* makeTestRow();
    QLineEdit* styledTextField(const char* name, const QString& placeholder);
    void showTestState();

    std::shared_ptr<SessionController> controller_;
    APITestModel apiTest_;
    std::vector<QPushButton*> chips_;
    QLineEdit* endpointField_ = nullptr;
    QLineEdit* modelField_ = nullptr;
    QComboBox* wireFormatPicker_ = nullptr;
    QLineEdit* apiKeyField_ = nullptr;
    QLabel* keyringWarning_ = nullptr;
    QPushButton* testButton_ = nullptr;
    QFrame* resultCapsule_ = nullptr;
    QLabel* resultIcon_ = nullptr;
    QLabel* resultText_ = nullptr;
};

}  // namespace orvane::settings
