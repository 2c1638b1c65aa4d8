// The real program on a headless Wayland compositor (weston), which it starts itself.
#include <gtest/gtest.h>

#include "tests/app/OrvaneProcess.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TemporaryFolder.h"

namespace orvane::testing {
namespace {

bool westonInstalled() {
    return runShell("command -v weston >/dev/null && echo yes").output == "yes\n";
}

// A Wayland client can neither learn nor choose where its window is, yet a Wayland run stored
// the bar's frame at launch ({{0, 454}, {840, 186}} with no move), and the next X11 launch
// opened the bar at the corner. Nothing is stored now that the program does not know, and a
// frame stored by an X11 run stays as it was.
TEST(Wayland, aRunStoresNoFrameItCannotKnow) {
    if (!westonInstalled()) {
        GTEST_SKIP() << "weston is not installed (scripts/setup installs it)";
    }
    struct Case {
        const char* name;
        std::string storedBefore;  // the preferences file's frame entry, or empty
        std::string frameAfter;
    };
    const Case cases[] = {
        {"first launch", "", ""},
        {"frame of an X11 run", "{{100, 200}, {900, 200}}", "{{100, 200}, {900, 200}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder("orvane-wayland");
        const std::string dir = shellQuoted(folder.path());
        std::string prepare = "mkdir -p " + dir + "/config/orvane; ";
        if (!c.storedBefore.empty()) {
            prepare += "printf '%s' '{\"orvane.floatingBar.frame.v3\": \"" + c.storedBefore +
                       "\"}' > " + dir + "/config/orvane/preferences.json; ";
        }
        auto run = runShell(
            prepare + "XDG_RUNTIME_DIR=" + dir +
            " timeout 30 weston --backend=headless-backend.so --socket=wl-test --idle-time=0 "
            ">/dev/null 2>&1 & weston=$!; "
            "for i in $(seq 100); do [ -S " +
            dir + "/wl-test ] && break; sleep 0.05; done; " + "env -u DISPLAY " +
            orvaneEnvironment(dir, "WAYLAND_DISPLAY=wl-test QT_QPA_PLATFORM=wayland ") +
            "timeout 20 " + orvaneExecutable() + " 2>/dev/null & pid=$!; " + awaitRunningCopy(dir) +
            // Long enough for the compositor's first configure and the bar's settle delay.
            "sleep 1.5; kill -TERM $pid; wait $pid; echo status=$?; kill -TERM $weston; "
            "wait $weston; grep -o 'frame.v3\": \"[^\"]*' " +
            dir + "/config/orvane/preferences.json | cut -d'\"' -f3");
        EXPECT_EQ(run.output, "status=0\n" + (c.frameAfter.empty() ? "" : c.frameAfter + "\n"));
    }
}

}  // namespace
}  // namespace orvane::testing
