#pragma once
// A Voice fake that records what it was asked to say and never makes a sound. Main thread
// only, like the real interpreter. Header-only, so only the binaries that link the core need it.

#include <string>
#include <string_view>
#include <vector>

#include "core/voice/Voice.h"

namespace orvane::testing {

class RecordingVoice final : public Voice {
  public:
    struct Line {
        std::string text;
        std::string languageCode;
        float rate;
        bool operator==(const Line&) const = default;
    };

    bool isEnabled() const override { return enabled_; }
    void setEnabled(bool enabled) override { enabled_ = enabled; }
    float rate() const override { return rate_; }
    void setRate(float rate) override { rate_ = rate; }

    // Records every call, enabled or not, so tests can check what the caller asked for.
    void speak(std::string_view text, std::string_view languageCode) override {
        spoken.push_back({std::string(text), std::string(languageCode), rate_});
    }
    void stop() override { ++stopCount; }

    std::vector<Line> spoken;
    int stopCount = 0;

  private:
    bool enabled_ = false;
    float rate_ = 0.54f;
};

}  // namespace orvane::testing
