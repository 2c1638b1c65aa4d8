// The real program on the X server (ctest runs these under Xvfb as app_tests_x11), driven with
// real input.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tests/app/OrvaneProcess.h"
#include "tests/core/speech/SherpaFixturePack.h"
#include "tests/support/BecomesTrue.h"
#include "tests/support/PulseFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/x11driver/X11Driver.h"

extern char** environ;

namespace orvane::testing {
namespace {

using namespace std::chrono_literals;

// The orvane executable with `extra` ("NAME=value") added to this process's environment; killed
// with SIGKILL if it is still running when the test ends.
class RealProgram {
  public:
    explicit RealProgram(const std::vector<std::string>& extra) {
        std::vector<std::string> environment(extra);
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view text(*entry);
            const auto name = text.substr(0, text.find('=') + 1);
            if (std::none_of(extra.begin(), extra.end(),
                             [&](const std::string& set) { return set.starts_with(name); })) {
                environment.emplace_back(text);
            }
        }
        std::vector<char*> envp;
        for (std::string& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::string program = orvanePath().string();
        char* argv[] = {program.data(), nullptr};
        if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
            pid_ = -1;
        }
    }
    RealProgram(const RealProgram&) = delete;
    RealProgram& operator=(const RealProgram&) = delete;
    ~RealProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }
    // Whether it ended within `limit`, its exit status in `status`.
    bool endsWithin(std::chrono::milliseconds limit, int& status) {
        const bool ended =
            becomesTrue([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
        if (ended) {
            pid_ = -1;
        }
        return ended;
    }

  private:
    pid_t pid_ = -1;
};

// Regression: a quit while the model pack loaded waited for the whole load after the event loop
// had ended (the loader was joined), so SIGTERM could not end the program for as long as the
// load took.
TEST(X11Program, sigtermWhileAStartLoadsTheModelPackEndsTheProgramWithinSeconds) {
    if (QGuiApplication::platformName() != "xcb") {
        GTEST_SKIP() << "needs an X server (app_tests_x11)";
    }
    PULSE_FIXTURES_OR_SKIP();
    TemporaryFolder folder("orvane-quit-while-loading");
    const SherpaPackAModels pack = copySlowLoadingPack(folder / "pack");
    const std::string dir = folder.path().string();
    // A runtime folder of its own: a copy of the program running elsewhere for this user would
    // take the launch over, and this one would exit without a bar.
    RealProgram program({"ORVANE_PACK_A_DIR=" + pack.rootDirectory.string(), "TMPDIR=" + dir,
                         "XDG_CONFIG_HOME=" + dir + "/config", "XDG_RUNTIME_DIR=" + dir,
                         "QT_QPA_PLATFORM=xcb"});
    ASSERT_GT(program.pid(), 0);

    X11Driver input;
    ASSERT_TRUE(input.connected());
    const auto bar = input.windowOf(program.pid(), 20s);
    ASSERT_TRUE(bar) << "the bar never appeared";
    input.click(*bar, 320, 110);  // the bar takes the keyboard when clicked
    // Pressed again only when a press found the bar not yet taking keys: a second press while
    // the load runs would cancel it.
    ASSERT_TRUE(becomesTrue(
        [&] {
            input.pressControlAnd('s');
            return becomesTrue([&] { return packHelpersTrying(pack) > 0; }, 5s);
        },
        20s))
        << "Ctrl+S started no load";

    ::kill(program.pid(), SIGTERM);
    int status = -1;
    EXPECT_TRUE(program.endsWithin(4s, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(becomesTrue([&] { return packHelpersTrying(pack) == 0; }, 2s));
}

}  // namespace
}  // namespace orvane::testing
