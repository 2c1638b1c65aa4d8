/*
 * Covers the two JSON documents of a benchmark: the corpus file it reads and the report it writes.
 * Corpus tests start from one valid document and change it, so each refusal has a single cause.
 * Report tests serialize a filled output, inspect the raw text and parse it back, which ties the
 * writer and the reader to the same keys.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "benchmark/BenchmarkRecords.h"

using namespace orvane::benchmark;
using nlohmann::json;

namespace {

// Built anew on each call, so a test may change its copy without affecting another.
json validCorpus() {
    return json::parse(R"({
        "schemaVersion": 1, "corpusVersion": "v1", "sampleRateHz": 16000, "channels": 1,
        "clips": [{"id": "c01", "locale": "en-US", "metric": "wer", "voice": "en-us+klatt",
                   "rateWpm": 160, "addNoiseSnrDb": 20.5, "reference": "hello world"}]
    })");
}

}  // namespace

TEST(CorpusFile, readsEveryFieldAndTheOptionalNoise) {
    auto corpus = CorpusFile::parse(validCorpus().dump());
    ASSERT_TRUE(corpus.ok()) << corpus.error().description;
    EXPECT_EQ(corpus.value().corpusVersion, "v1");
    ASSERT_EQ(corpus.value().clips.size(), 1u);
    const auto& clip = corpus.value().clips[0];
    EXPECT_EQ(clip.id, "c01");
    EXPECT_EQ(clip.rateWpm, 160);
    EXPECT_EQ(clip.addNoiseSnrDb, 20.5);
    // The audio is looked up beside the corpus file: the file name is replaced by wav/, the clip's
    // id and .wav.
    EXPECT_EQ(CorpusFile::audioPath("bench/ground_truth.json", clip), "bench/wav/c01.wav");

    // A null and an absent noise level must both read as no noise, and an unknown key must not
    // fail the parse.
    json nullNoise = validCorpus();
    nullNoise["clips"][0]["addNoiseSnrDb"] = nullptr;
    json withoutNoise = validCorpus();
    withoutNoise["clips"][0].erase("addNoiseSnrDb");
    withoutNoise["unknown"] = "ignored";
    for (const json& document : {nullNoise, withoutNoise}) {
        auto parsed = CorpusFile::parse(document.dump());
        ASSERT_TRUE(parsed.ok());
        EXPECT_FALSE(parsed.value().clips[0].addNoiseSnrDb.has_value());
    }
}

TEST(CorpusFile, refusesMissingKeysAndWrongTypes) {
    struct Case {
        const char* what;
        std::function<void(json&)> change;
    };
    // The JSON library's own number conversion would cut 1.5 down to 1 without an error, so the
    // parser has to check types itself. The last case is beyond any signed 64-bit integer and must
    // be refused, not wrapped.
    const Case cases[] = {
        {"no voice", [](json& d) { d["clips"][0].erase("voice"); }},
        {"no rateWpm", [](json& d) { d["clips"][0].erase("rateWpm"); }},
        {"no clips", [](json& d) { d.erase("clips"); }},
        {"no corpusVersion", [](json& d) { d.erase("corpusVersion"); }},
        {"fractional rate", [](json& d) { d["clips"][0]["rateWpm"] = 1.5; }},
        {"Boolean rate", [](json& d) { d["clips"][0]["rateWpm"] = true; }},
        {"string noise", [](json& d) { d["clips"][0]["addNoiseSnrDb"] = "20"; }},
        {"numeric id", [](json& d) { d["clips"][0]["id"] = 1; }},
        {"clips not an array", [](json& d) { d["clips"] = json::object(); }},
        {"clip not an object", [](json& d) { d["clips"][0] = "c01"; }},
        {"huge unsigned",
         [](json& d) { d["schemaVersion"] = std::numeric_limits<uint64_t>::max(); }},
    };
    for (const auto& c : cases) {
        json document = validCorpus();
        c.change(document);
        EXPECT_FALSE(CorpusFile::parse(document.dump()).ok()) << c.what;
    }
    EXPECT_FALSE(CorpusFile::parse("[1, 2]").ok());
    EXPECT_FALSE(CorpusFile::parse("{not json").ok());
    EXPECT_FALSE(CorpusFile::load("/nonexistent/corpus.json").ok());
}

TEST(BenchmarkOutput, writesSortedKeysAndLeavesAbsentOptionalsOut) {
    BenchmarkOutput output;
    output.generatedAtIso = isoTimestampNow();
    output.engine = "engine";
    output.corpusVersion = "v1";
    output.runsPerClip = 2;
    output.speechAuthStatus = "authorized";
    ClipSummary clip;
    clip.id = "c01";
    // One clean sample and one failed one, so the optional error is seen both left out and
    // written.
    clip.samples.push_back(ClipRunSample{1, 10.5, 3.2, 0.1234, 0, 11, true, std::nullopt});
    clip.samples.push_back(ClipRunSample{2, 0, 0, 0, 1, 0, true, std::string("missing_wav")});
    output.clips.push_back(clip);

    auto text = output.toJson();
    ASSERT_TRUE(text.ok());
    json document = json::parse(text.value());
    EXPECT_FALSE(document.contains("packA"));
    // Searching the whole text works because none of the strings set above contains "null"; an
    // absent optional written as null would show up here.
    EXPECT_EQ(text.value().find("null"), std::string::npos);
    EXPECT_FALSE(document["clips"][0]["samples"][0].contains("error"));
    EXPECT_EQ(document["clips"][0]["samples"][1]["error"], "missing_wav");
    // Keys in ascending order, as the pretty printer wrote them.
    EXPECT_LT(text.value().find("\"corePipeline\""), text.value().find("\"corpusVersion\""));
    // The order is checked in the text, because a parsed document sorts its keys and would hide
    // the written order.
    EXPECT_LT(text.value().find("\"p95WallMs\""), text.value().find("\"sampleHypothesis\""));
    EXPECT_NE(text.value().find("\n  "), std::string::npos);

    // The last figure, 3.5, is packCheckMs, the optional one that is cleared further down.
    output.packA = EngineBenchSummary{"id", "name", true, "v", 1.5, 2.5, {clip}, 3.5};
    auto withPack = BenchmarkOutput::parse(output.toJson().value());
    ASSERT_TRUE(withPack.ok()) << withPack.error().description;
    ASSERT_TRUE(withPack.value().packA.has_value());
    EXPECT_EQ(withPack.value().packA->packCheckMs, 3.5);
    output.packA->packCheckMs.reset();  // reports written before the field read back without it
    EXPECT_FALSE(json::parse(output.toJson().value())["packA"].contains("packCheckMs"));
    EXPECT_EQ(BenchmarkOutput::parse(output.toJson().value()).value().packA->packCheckMs,
              std::nullopt);
    EXPECT_EQ(withPack.value().packA->clips[0].samples[1].error, "missing_wav");
    EXPECT_DOUBLE_EQ(withPack.value().clips[0].samples[0].rtf, 0.1234);
}

// The JSON library writes infinity and NaN as null without complaint, so toJson has to look for
// them and fail.
TEST(BenchmarkOutput, refusesFiguresJsonCannotCarry) {
    BenchmarkOutput output;
    output.corePipeline.peakRssMB = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(output.toJson().ok());
    // Made finite again, so that the second refusal can come only from the clip's NaN.
    output.corePipeline.peakRssMB = 1;
    output.clips.push_back(ClipSummary{});
    output.clips[0].medianRtf = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(output.toJson().ok());
}

TEST(BenchmarkOutput, roundsHalvesAwayFromZero) {
    // 2.25 is exact in binary, so this is a true half: 22.5 goes to 23 and gives 2.3, where
    // rounding to even would give 2.2.
    EXPECT_DOUBLE_EQ(roundTo(2.25, 1), 2.3);
    EXPECT_DOUBLE_EQ(roundTo(-2.25, 1), -2.3);
    EXPECT_DOUBLE_EQ(roundTo(0.00005, 4), 0.0001);
    EXPECT_DOUBLE_EQ(roundTo(1.23456, 3), 1.235);
}

TEST(BenchmarkOutput, timestampIsUtcToTheSecond) {
    std::string stamp = isoTimestampNow();
    // The form YYYY-MM-DDTHH:MM:SSZ has 20 characters; a fraction of a second or a numeric offset
    // would change the length.
    ASSERT_EQ(stamp.size(), 20u);
    EXPECT_EQ(stamp[4], '-');
    EXPECT_EQ(stamp[10], 'T');
    EXPECT_EQ(stamp.back(), 'Z');
}
