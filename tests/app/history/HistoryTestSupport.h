#pragma once
// Shared pieces of the history window tests: a clipboard that remembers what was put on it and
// quick segment builders. Test thread only.

#include <string>
#include <vector>

#include "Orvane/history/Clipboard.h"
#include "core/transcript/TranscriptSegment.h"

namespace orvane::testing {

class MemoryClipboard final : public history::Clipboard {
  public:
    void putText(const std::string& text) override { puts.push_back(text); }
    std::vector<std::string> puts;
};

inline TranscriptSegment segment(
    std::string original, std::string translated = "",
    TranscriptSegment::Channel channel = TranscriptSegment::Channel::meeting) {
    return TranscriptSegment(Uuid::random(), std::chrono::system_clock::now(), channel,
                             std::move(original), std::move(translated), true);
}

}  // namespace orvane::testing
