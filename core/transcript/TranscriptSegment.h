#pragma once
// TranscriptSegment: one line of a session's transcript, an immutable value. Any thread.
//
// JSON form: one object with exactly the keys "id", "timestamp", "channel", "original",
// "translated", "isFinal", in that order. "id" is the upper-case UUID text, "channel" the
// channel's raw value, and "timestamp" UTC ISO 8601 with nine fraction digits
// ("2024-05-01T09:30:00.123456789Z"), so the instant comes back to the nanosecond.

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/text/Uuid.h"

namespace orvane {

class TranscriptSegment {
  public:
    enum class Channel {
        meeting,  // the captured system audio
        myMic,    // the user's microphone
    };
    using Timestamp = std::chrono::system_clock::time_point;

    TranscriptSegment(Uuid id, Timestamp timestamp, Channel channel, std::string original,
                      std::string translated, bool isFinal);

    const Uuid& id() const { return id_; }
    // When the line was stored.
    Timestamp timestamp() const { return timestamp_; }
    Channel channel() const { return channel_; }
    // The recognised text, in the spoken language.
    const std::string& original() const { return original_; }
    // The translation; empty when none arrived.
    const std::string& translated() const { return translated_; }
    // False only for the live line appended for display and export.
    bool isFinal() const { return isFinal_; }

    // All six fields; texts compare byte for byte.
    bool operator==(const TranscriptSegment&) const = default;

    nlohmann::ordered_json toJson() const;
    // Fails with a decoding error on a missing key, a wrong type, a malformed id or timestamp,
    // or an unknown channel. Keys beyond the six are ignored.
    static Result<TranscriptSegment> fromJson(const nlohmann::ordered_json& object);

  private:
    Uuid id_;
    Timestamp timestamp_;
    Channel channel_;
    std::string original_;
    std::string translated_;
    bool isFinal_;
};

// "meeting" or "myMic".
std::string_view rawValue(TranscriptSegment::Channel channel);
// Exact, case-sensitive match of a raw value; anything else gives nothing.
std::optional<TranscriptSegment::Channel> channelFromRaw(std::string_view raw);

}  // namespace orvane
