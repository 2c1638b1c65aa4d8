#pragma once
// Opening the links the windows offer. "settings://sound" (SessionController::kAudioPrivacyURL)
// opens the desktop's sound settings; web links go to the default browser. GUI thread only.

#include <string>
#include <vector>

namespace orvane::shell {

// The sound-settings programs to try, in order, each as an argument vector.
const std::vector<std::vector<std::string>>& soundSettingsCommands();

// The first of `commands` whose program `isInstalled` accepts, or none (empty).
std::vector<std::string> firstInstalledCommand(
    const std::vector<std::vector<std::string>>& commands,
    bool (*isInstalled)(const std::string& program));

// Opens `url`; false when nothing could open it. Only http and https links reach the browser.
bool openURL(const std::string& url);

// What the user is told when `url` could not be opened: a title and what to do instead.
struct OpenFailure {
    std::string title;
    std::string message;
};
OpenFailure openFailure(const std::string& url);

// Opens `url`, or says in an alert why nothing opened (without waiting for it to close).
void openURLOrExplain(const std::string& url);

}  // namespace orvane::shell
