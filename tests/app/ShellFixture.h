/*
 * Runs a real OrvaneAppDelegate over fakes. A launch builds the delegate from the services and
 * environment(), shares its controller with the fixture and finishes the launch; tests then act on
 * the delegate or controller and read the outcome from the dialog, the alert, the counters and the
 * telemetry. The fakes are shared with the delegate, so their answers can be changed after the
 * launch as well.
 */
#pragma once
// The shell on a controller with fake services, virtual time, and fake save dialog and alert.

#include <memory>
#include <optional>
#include <vector>

#include "Orvane/shell/OrvaneAppDelegate.h"
#include "Orvane/shell/ShellWindows.h"
#include "tests/session/support/ControllerFixture.h"

namespace orvane::testing {

// Answers every save dialog with `answer` (none: cancelled) and keeps what it was asked.
class FakeSaveDialog final : public shell::SaveDialog {
  public:
    // The answer is not used up: it serves each later request until the test changes it.
    std::optional<std::filesystem::path> run(const shell::SaveRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    std::optional<std::filesystem::path> answer;
    std::vector<shell::SaveRequest> requests;
};

// Keeps the two kinds of report apart, so a test can tell a failed export from one that was
// written but lacks audio.
class FakeExportAlert final : public shell::ExportAlert {
  public:
    void showExportFailed(const Error& error) override { shown.push_back(error); }
    void showAudioIncomplete(const std::string& message) override { incomplete.push_back(message); }
    std::vector<Error> shown;
    std::vector<std::string> incomplete;
};

class ShellFixture : public ControllerFixture {
  protected:
    void TearDown() override {
        // The delegate works on the base fixture's services, so it must be gone before the base
        // takes them down.
        delegate.reset();
        ControllerFixture::TearDown();
    }

    shell::ShellEnvironment environment() {
        shell::ShellEnvironment environment;
        auto plainWindow = [](std::shared_ptr<SessionController>) {
            return std::make_unique<QWidget>();
        };
        auto plainPanel = [](std::shared_ptr<SessionController>, bool) {
            return std::make_unique<QWidget>();
        };
        // Bare widgets fill the places of the panel and both windows, so tests that use launch()
        // do not depend on the real ones.
        environment.windows = {plainPanel, plainWindow, plainWindow};
        environment.saveDialog = dialog;
        environment.exportAlert = alert;
        environment.terminate = [this] { ++terminations; };
        // Read at each call, so a test can change trayAvailable after the launch. Both lambdas
        // hold `this`, so the environment must not outlive the fixture.
        environment.systemTrayAvailable = [this] { return trayAvailable; };
        return environment;
    }

    // A delegate on the fixture's fakes, launched normally.
    shell::OrvaneAppDelegate& launch(SessionDependencies services) {
        delegate = std::make_unique<shell::OrvaneAppDelegate>(std::move(services), environment());
        controller = delegate->controller();
        delegate->applicationDidFinishLaunching();
        return *delegate;
    }
    shell::OrvaneAppDelegate& launch() { return launch(fakeServices()); }

    // A delegate on the application's own windows (the real bar, Settings and History),
    // launched normally.
    shell::OrvaneAppDelegate& launchWithWindows(SessionDependencies services) {
        shell::ShellEnvironment desktop = environment();
        desktop.windows = shell::applicationWindowFactories();
        delegate =
            std::make_unique<shell::OrvaneAppDelegate>(std::move(services), std::move(desktop));
        controller = delegate->controller();
        delegate->applicationDidFinishLaunching();
        return *delegate;
    }
    shell::OrvaneAppDelegate& launchWithWindows() { return launchWithWindows(fakeServices()); }

    // Returns a new list at each call; call it again to see events sent since.
    std::vector<TelemetryProps> exportEvents() const {
        return telemetry->propsOf(TelemetryEventName::featureExport);
    }

    std::shared_ptr<FakeSaveDialog> dialog = std::make_shared<FakeSaveDialog>();
    std::shared_ptr<FakeExportAlert> alert = std::make_shared<FakeExportAlert>();
    int terminations = 0;
    bool trayAvailable = true;
    std::unique_ptr<shell::OrvaneAppDelegate> delegate;
};

// Comparing with the result checks the whole property set, so an extra or missing property fails
// as well.
inline TelemetryProps exportProps(const char* format, const char* source, const char* result) {
    return {{"format", TelemetryValue::string(format)},
            {"source", TelemetryValue::string(source)},
            {"result", TelemetryValue::string(result)}};
}

}  // namespace orvane::testing
