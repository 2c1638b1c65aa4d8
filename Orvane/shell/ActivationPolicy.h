#pragma once
// Whether the application shows as a tray-only accessory or as a regular application with its
// windows, following the settings and history windows. Plain state; main queue only.
//
// Linux desktops have no Dock icon to switch, so the policy is kept for the rules that read it;
// the windows themselves are shown and raised by the shell.

namespace orvane::shell {

enum class ActivationPolicy { accessory, regular };

// Whether one of the two windows stays on screen while another one closes.
struct WindowVisibility {
    bool exists = false;
    bool visible = false;
    bool isClosing = false;
    bool stays() const { return exists && visible && !isClosing; }
};

class ActivationPolicyState {
  public:
    ActivationPolicy policy() const { return policy_; }

    // A settings or history window is being shown.
    void windowWillShow() { policy_ = ActivationPolicy::regular; }
    // A window closes: back to accessory once neither window stays visible.
    void windowWillClose(WindowVisibility settings, WindowVisibility history) {
        if (!settings.stays() && !history.stays()) {
            policy_ = ActivationPolicy::accessory;
        }
    }

  private:
    ActivationPolicy policy_ = ActivationPolicy::accessory;
};

}  // namespace orvane::shell
