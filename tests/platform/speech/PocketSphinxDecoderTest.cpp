#include "platform/speech/PocketSphinxDecoder.h"

#include <gtest/gtest.h>
#include <pocketsphinx.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/speech/LanguageModelDictionary.h"
#include "tests/support/SpeechClips.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane;
using namespace orvane::speech;

namespace {

// The samples of a 16-bit mono WAV file (its "data" chunk).
std::vector<std::int16_t> wavSamples(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const auto data = bytes.find("data", 12);
    if (data == std::string::npos) {
        return {};
    }
    std::vector<std::int16_t> samples((bytes.size() - data - 8) / 2);
    std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
    return samples;
}

// What PocketSphinx itself gives for one utterance with the model's whole dictionary, from a
// decoder of its own (a decoder adapts to what it hears).
std::string decodeWithWholeDictionary(const std::vector<std::int16_t>& samples) {
    const std::string model = PocketSphinxDecoder::kModelDirectory;
    cmd_ln_t* config =
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", (model + "/en-us").c_str(), "-lm",
                    (model + "/en-us.lm.bin").c_str(), "-dict",
                    (model + "/cmudict-en-us.dict").c_str(), "-logfn", "/dev/null", nullptr);
    ps_decoder_t* decoder = ps_init(config);
    cmd_ln_free_r(config);
    if (!decoder) {
        return "(PocketSphinx did not load)";
    }
    ps_start_utt(decoder);
    ps_process_raw(decoder, samples.data(), samples.size(), FALSE, FALSE);
    ps_end_utt(decoder);
    const char* text = ps_get_hyp(decoder, nullptr);
    std::string hypothesis = text ? text : "";
    ps_free(decoder);
    return hypothesis;
}

}  // namespace

TEST(LanguageModelDictionary, keepsEveryPronunciationOfTheWordsTheModelKnows) {
    EXPECT_EQ(detail::baseWord("read(2)"), "read");
    EXPECT_EQ(detail::baseWord("(2)"), "(2)");       // nothing before the parenthesis
    EXPECT_EQ(detail::baseWord("a(b)c"), "a(b)c");   // not at the end
    EXPECT_EQ(detail::baseWord("x(1)(2)"), "x(1)");  // the last parenthesis only
    std::istringstream dictionary(
        "## a comment\n"
        "read R IY D\n"
        "read(2) R EH D\n"
        "reed R IY D\n"
        ";; another comment\n"
        "\n"
        "  \tred\tR EH D\n"
        "x(1)(2) EH K S\n");
    const std::set<std::string> known{"read", "red", "x(1)"};
    EXPECT_EQ(detail::dictionaryForLanguageModel(
                  dictionary, [&](const std::string& word) { return known.contains(word); }),
              "read R IY D\nread(2) R EH D\n  \tred\tR EH D\nx(1)(2) EH K S\n");
}

// The decoder leaves out the dictionary's words its language model lacks; the search never
// entered them, so every result must stay what the whole dictionary gives.
TEST(PocketSphinxDecoder, decodesAsWithTheWholeDictionary) {
    if (!PocketSphinxDecoder::modelInstalled()) {
        GTEST_SKIP() << "the en-US PocketSphinx model is not installed";
    }
    orvane::testing::TemporaryFolder temp;
    int clip = 0;
    for (const char* text :
         {"Please share your screen with the team.",
          "Our revenue grew twelve percent compared to the same quarter last year.",
          "Kubernetes clusters in Frankfurt were upgraded overnight without downtime.",
          "Antidisestablishmentarianism is a word nobody uses in meetings."}) {
        const auto path = orvane::testing::makeSpokenClip(
            temp.path() / ("clip" + std::to_string(++clip) + ".wav"), text, 0.3, 16000, 1);
        const auto samples = wavSamples(path);
        ASSERT_FALSE(samples.empty()) << text;
        auto lease = PocketSphinxDecoder::acquire();
        ASSERT_TRUE(lease) << lease.error().description;
        lease.value()->startUtterance();
        lease.value()->process(samples);
        const std::string ours = lease.value()->endUtterance();
        EXPECT_FALSE(ours.empty()) << text;
        EXPECT_EQ(ours, decodeWithWholeDictionary(samples)) << text;
    }
}
