/*
 * Tests the JSON form of TranscriptSegment: key order, exact timestamps, equality and the errors
 * for malformed input. The JSON from sampleJson() is the twin of sample(), so encoding is compared
 * with it and decoding starts from an edited copy of it. The ordered_json type keeps insertion
 * order, which is what lets dump() reveal the order of the keys. Decoding reports failure through
 * its result, with an error domain and code.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/transcript/TranscriptSegment.h"
#include "platform/json/JsonObjectReader.h"

using namespace orvane;
using namespace std::chrono;
using nlohmann::ordered_json;
using Channel = TranscriptSegment::Channel;

namespace {

// Dereferenced without a check, so the literal has to stay a valid UUID. It is in upper case
// because the encoder writes it that way and the tests compare text.
const Uuid kId = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

// 2024-05-01T09:30:15.123456789Z
const TranscriptSegment::Timestamp kWhen =
    TranscriptSegment::Timestamp{sys_days{2024y / May / 1} + 9h + 30min + 15s + 123456789ns};

// With its defaults this is the segment that sampleJson() spells out; change the two together.
TranscriptSegment sample(Channel channel = Channel::meeting, std::string translated = "Hallo") {
    return TranscriptSegment(kId, kWhen, channel, "Hello", std::move(translated), true);
}

// The encoding test compares this as text, so the order of the keys and all nine fraction digits
// count.
ordered_json sampleJson() {
    return ordered_json::parse(
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",)"
        R"("timestamp":"2024-05-01T09:30:15.123456789Z","channel":"meeting",)"
        R"("original":"Hello","translated":"Hallo","isFinal":true})");
}

}  // namespace

TEST(TranscriptSegment, encodesTheSixKeysInOrder) {
    EXPECT_EQ(sample().toJson().dump(), sampleJson().dump());
    // An empty translation is still written as an empty string. Dropping the key would make the
    // segment unreadable, as decoding refuses an object without it.
    EXPECT_EQ(sample(Channel::myMic, "").toJson().dump(),
              R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",)"
              R"("timestamp":"2024-05-01T09:30:15.123456789Z","channel":"myMic",)"
              R"("original":"Hello","translated":"","isFinal":true})");
}

TEST(TranscriptSegment, roundTripsToAnEqualSegmentToTheNanosecond) {
    // The inputs cover escapes and non-ASCII text, empty strings, a time before the epoch, and the
    // year 2262, in which a signed 64-bit count of nanoseconds since 1970 runs out.
    const std::vector<TranscriptSegment> segments = {
        sample(),
        TranscriptSegment(Uuid::random(), system_clock::now(), Channel::myMic, "日本語\n\"x\"", "",
                          false),
        TranscriptSegment(Uuid::random(), TranscriptSegment::Timestamp{-1ns}, Channel::meeting, "",
                          "", true),  // just before 1970
        TranscriptSegment(Uuid::random(),
                          TranscriptSegment::Timestamp{sys_days{2262y / January / 1}},
                          Channel::meeting, "late", "spät", true),
    };
    for (const auto& segment : segments) {
        // The trip goes through text and not just through the JSON object, so escaping and parsing
        // are tested as well.
        const auto decoded =
            TranscriptSegment::fromJson(ordered_json::parse(segment.toJson().dump()));
        ASSERT_TRUE(decoded) << segment.toJson().dump();
        EXPECT_EQ(decoded.value(), segment) << segment.toJson().dump();
    }
    // The time has to round down to the earlier second: -1 ns is second -1 plus 999999999 ns.
    // Truncating toward zero would give 1970-01-01T00:00:00 and a negative fraction.
    EXPECT_EQ(segments[2].toJson()["timestamp"], "1969-12-31T23:59:59.999999999Z");
}

TEST(TranscriptSegment, equalityComparesEveryField) {
    const TranscriptSegment base = sample();
    EXPECT_EQ(base, sample());
    // From here each line changes a single field of the base, so a field left out of the
    // comparison fails its own line. The time differs by just one nanosecond, which a comparison
    // in coarser units would miss.
    EXPECT_NE(base,
              TranscriptSegment(Uuid::random(), kWhen, Channel::meeting, "Hello", "Hallo", true));
    EXPECT_NE(base, TranscriptSegment(kId, kWhen + 1ns, Channel::meeting, "Hello", "Hallo", true));
    EXPECT_NE(base, TranscriptSegment(kId, kWhen, Channel::myMic, "Hello", "Hallo", true));
    EXPECT_NE(base, TranscriptSegment(kId, kWhen, Channel::meeting, "Hello!", "Hallo", true));
    EXPECT_NE(base, sample(Channel::meeting, "Hallo!"));
    EXPECT_NE(base, TranscriptSegment(kId, kWhen, Channel::meeting, "Hello", "Hallo", false));
}

TEST(TranscriptSegment, channelRawValuesMatchExactly) {
    EXPECT_EQ(channelFromRaw("meeting"), Channel::meeting);
    EXPECT_EQ(channelFromRaw("myMic"), Channel::myMic);
    EXPECT_EQ(rawValue(Channel::myMic), "myMic");
    // Raw values are neither case-folded nor trimmed: a trailing space is enough to give nothing.
    for (const char* raw : {"Meeting", "MYMIC", "mymic", "", "meeting "}) {
        EXPECT_EQ(channelFromRaw(raw), std::nullopt) << raw;
    }
}

TEST(TranscriptSegment, decodesAnyIdCaseAndIgnoresExtraKeys) {
    ordered_json object = sampleJson();
    // The result can equal sample() only if the id is compared as a parsed value and not as the
    // text that was read.
    object["id"] = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";
    object["speaker"] = "ignored";
    const auto decoded = TranscriptSegment::fromJson(object);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value(), sample());
}

TEST(TranscriptSegment, refusesMissingKeysWrongTypesAndUnknownValues) {
    // Each case spoils one thing in a valid object through edit and names the error code that must
    // follow.
    struct Case {
        const char* name;
        void (*edit)(ordered_json&);
        long code;
    };
    // An absent key and an explicit null both count as a missing value. A value that is present
    // but has the wrong type or lies outside the allowed set is corrupt.
    constexpr long kMissing = decodingerror::kValueNotFound;
    constexpr long kCorrupt = decodingerror::kCorrupt;
    // Types are not converted: neither 1 nor the text "true" passes for a boolean. Timestamps are
    // checked against the calendar, so 30 February is refused, and an offset such as +02:00 is not
    // accepted in place of Z. The year 9999 is a real date, but it does not fit a 64-bit
    // nanosecond clock and has to fail instead of wrapping round.
    const std::vector<Case> cases = {
        {"no id", [](ordered_json& o) { o.erase("id"); }, kMissing},
        {"no timestamp", [](ordered_json& o) { o.erase("timestamp"); }, kMissing},
        {"no channel", [](ordered_json& o) { o.erase("channel"); }, kMissing},
        {"no original", [](ordered_json& o) { o.erase("original"); }, kMissing},
        {"no translated", [](ordered_json& o) { o.erase("translated"); }, kMissing},
        {"no isFinal", [](ordered_json& o) { o.erase("isFinal"); }, kMissing},
        {"null original", [](ordered_json& o) { o["original"] = nullptr; }, kMissing},
        {"isFinal 1", [](ordered_json& o) { o["isFinal"] = 1; }, kCorrupt},
        {"isFinal text", [](ordered_json& o) { o["isFinal"] = "true"; }, kCorrupt},
        {"translated number", [](ordered_json& o) { o["translated"] = 5; }, kCorrupt},
        {"id xyz", [](ordered_json& o) { o["id"] = "xyz"; }, kCorrupt},
        {"id without hyphens",
         [](ordered_json& o) { o["id"] = "E621E1F8C36C495A93FC0C247A3E6E5F"; }, kCorrupt},
        {"channel Meeting", [](ordered_json& o) { o["channel"] = "Meeting"; }, kCorrupt},
        {"channel MYMIC", [](ordered_json& o) { o["channel"] = "MYMIC"; }, kCorrupt},
        {"channel empty", [](ordered_json& o) { o["channel"] = ""; }, kCorrupt},
        {"timestamp number", [](ordered_json& o) { o["timestamp"] = 1714555815.5; }, kCorrupt},
        {"timestamp local time",
         [](ordered_json& o) { o["timestamp"] = "2024-05-01T09:30:15.123456789+02:00"; }, kCorrupt},
        {"timestamp month 13",
         [](ordered_json& o) { o["timestamp"] = "2024-13-01T09:30:15.123456789Z"; }, kCorrupt},
        {"timestamp 30 February",
         [](ordered_json& o) { o["timestamp"] = "2023-02-30T09:30:15.123456789Z"; }, kCorrupt},
        {"timestamp beyond the clock",
         [](ordered_json& o) { o["timestamp"] = "9999-01-01T00:00:00.000000000Z"; }, kCorrupt},
        {"not an object", [](ordered_json& o) { o = ordered_json::array({1}); }, kCorrupt},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so that one edit cannot leak into the next; the last case even
        // replaces the whole object with an array.
        ordered_json object = sampleJson();
        c.edit(object);
        const auto decoded = TranscriptSegment::fromJson(object);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.error().domain, decodingerror::kDomain) << c.name;
        EXPECT_EQ(decoded.error().code, c.code) << c.name << ": " << decoded.error().description;
    }
}
