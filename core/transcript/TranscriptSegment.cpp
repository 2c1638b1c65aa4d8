/*
 * Converts transcript lines to and from their JSON object. Writing renders the time as fixed-width
 * UTC text; reading collects the fields first, then checks the id, time and channel, and builds a
 * segment only when all of them hold. The time reader accepts just the shape the time writer
 * produces, so those two helpers must change together.
 */
#include "core/transcript/TranscriptSegment.h"

#include <charconv>
#include <cstdio>

#include "platform/json/JsonObjectReader.h"

namespace orvane {

namespace {

using namespace std::chrono;
using Timestamp = TranscriptSegment::Timestamp;

std::string formatTimestamp(Timestamp timestamp) {
    const auto nanos = duration_cast<nanoseconds>(timestamp.time_since_epoch());
    // Rounding down, where a plain cast would round toward zero, keeps the time of day
    // non-negative before 1970: one nanosecond before the epoch falls on day -1 and prints as
    // 1969-12-31T23:59:59.999999999Z.
    const auto day = floor<days>(nanos);
    const year_month_day date{sys_days{day}};
    const hh_mm_ss time{nanos - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%09lldZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()),
                  static_cast<long long>(time.subseconds().count()));
    return text;
}

// Reads `width` decimal digits at `position`.
std::optional<int> digits(std::string_view text, std::size_t position, std::size_t width) {
    int value = 0;
    const char* begin = text.data() + position;
    const auto [end, error] = std::from_chars(begin, begin + width, value);
    // from_chars stops at the first non-digit and accepts a leading minus, so both ends are
    // tested: "5:" stops one character early and "-5" would otherwise give -5. The caller must
    // ensure that the text reaches position + width.
    if (error != std::errc() || end != begin + width || *begin == '+' || *begin == '-') {
        return std::nullopt;
    }
    return value;
}

// Exactly the form formatTimestamp writes.
std::optional<Timestamp> parseTimestamp(std::string_view text) {
    constexpr std::string_view kShape = "0000-00-00T00:00:00.000000000Z";
    if (text.size() != kShape.size()) {
        return std::nullopt;
    }
    // Once this loop passes, each 0 of the shape is a digit in the text, so the digits() results
    // below can be dereferenced unchecked. Nine digits give at most 999999999, which fits an int.
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool wantDigit = kShape[i] == '0';
        const bool isDigit = text[i] >= '0' && text[i] <= '9';
        if (wantDigit != isDigit || (!wantDigit && text[i] != kShape[i])) {
            return std::nullopt;
        }
    }
    const year_month_day date{year{*digits(text, 0, 4)},
                              month{static_cast<unsigned>(*digits(text, 5, 2))},
                              day{static_cast<unsigned>(*digits(text, 8, 2))}};
    const int hour = *digits(text, 11, 2);
    const int minute = *digits(text, 14, 2);
    const int second = *digits(text, 17, 2);
    const int fraction = *digits(text, 20, 9);
    // The shape alone admits 2024-02-30 and 25:00:00; date.ok() refuses the first and the bounds
    // the second. A leap second written as :60 is refused too.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    // Whole seconds first, so a date beyond the clock's range is refused instead of wrapping.
    const auto secondsSinceEpoch =
        sys_days{date}.time_since_epoch() + hours{hour} + minutes{minute} + seconds{second};
    // The spare second leaves room for the fraction added below. With a 64-bit nanosecond clock
    // the maximum is about 9223372036.85 seconds, so the limit is 9223372035 and the largest sum,
    // 9223372035.999999999, still fits.
    constexpr auto kLimit = duration_cast<seconds>(Timestamp::duration::max()) - seconds{1};
    if (secondsSinceEpoch > kLimit || secondsSinceEpoch < -kLimit) {
        return std::nullopt;
    }
    return Timestamp{duration_cast<Timestamp::duration>(secondsSinceEpoch) +
                     duration_cast<Timestamp::duration>(nanoseconds{fraction})};
}

}  // namespace

TranscriptSegment::TranscriptSegment(Uuid id, Timestamp timestamp, Channel channel,
                                     std::string original, std::string translated, bool isFinal)
    : id_(id),
      timestamp_(timestamp),
      channel_(channel),
      original_(std::move(original)),
      translated_(std::move(translated)),
      isFinal_(isFinal) {}

std::string_view rawValue(TranscriptSegment::Channel channel) {
    switch (channel) {
        case TranscriptSegment::Channel::meeting:
            return "meeting";
        case TranscriptSegment::Channel::myMic:
            return "myMic";
    }
    return {};
}

std::optional<TranscriptSegment::Channel> channelFromRaw(std::string_view raw) {
    // Comparing against rawValue keeps the spellings in one place; a new channel must also join
    // this list to be readable.
    for (auto channel : {TranscriptSegment::Channel::meeting, TranscriptSegment::Channel::myMic}) {
        if (raw == rawValue(channel)) {
            return channel;
        }
    }
    return std::nullopt;
}

nlohmann::ordered_json TranscriptSegment::toJson() const {
    // ordered_json keeps insertion order, so the order of these assignments is the key order of
    // the output.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["id"] = id_.text();
    object["timestamp"] = formatTimestamp(timestamp_);
    object["channel"] = rawValue(channel_);
    object["original"] = original_;
    object["translated"] = translated_;
    object["isFinal"] = isFinal_;
    return object;
}

Result<TranscriptSegment> TranscriptSegment::fromJson(const nlohmann::ordered_json& object) {
    JsonObjectReader read(object);
    const auto idText = read.string("id");
    const auto timestampText = read.string("timestamp");
    const auto channelText = read.string("channel");
    auto original = read.string("original");
    auto translated = read.string("translated");
    const bool isFinal = read.boolean("isFinal");

    const auto id = Uuid::parse(idText);
    // Testing ok() first lets an earlier read failure stand instead of a complaint about text that
    // was never read.
    if (read.ok() && !id) {
        read.fail(decodingerror::corrupt("id", "is not a UUID"));
    }
    const auto timestamp = parseTimestamp(timestampText);
    if (read.ok() && !timestamp) {
        read.fail(decodingerror::corrupt("timestamp", "is not an ISO 8601 date"));
    }
    const auto channel = channelFromRaw(channelText);
    if (read.ok() && !channel) {
        read.fail(decodingerror::corrupt("channel", "has no case named \"" + channelText + "\""));
    }
    if (!read.ok()) {
        return read.error();
    }
    // The dereferences rely on fail() turning ok() false: an empty optional means an error was
    // recorded, and that returned above.
    return TranscriptSegment(*id, *timestamp, *channel, std::move(original), std::move(translated),
                             isFinal);
}

}  // namespace orvane
