#pragma once
// The "Privacy & Telemetry" tab: the usage-telemetry switch with what it measures, and the
// zero-content guarantee. The switch writes only when the user flips it; refresh() re-reads the
// controller and writes nothing, so a synced state can never opt the user out. GUI thread (the
// main queue) only.

#include <QWidget>
#include <memory>

namespace orvane {
class SessionController;
}

namespace orvane::settings {

class ToggleSwitch;

class PrivacyTab final : public QWidget {
    Q_OBJECT

  public:
    explicit PrivacyTab(std::shared_ptr<SessionController> controller, QWidget* parent = nullptr);

    void refresh();

  private:
    QWidget* makeSwitchCard();
    QWidget* makeGuaranteeCard();

    std::shared_ptr<SessionController> controller_;
    ToggleSwitch* telemetrySwitch_ = nullptr;
};

}  // namespace orvane::settings
