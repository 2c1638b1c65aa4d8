#pragma once
// The generated test model pack (a tiny SenseVoice-shaped recognizer that reads every speech
// segment as "hello world hello ...", a word per 0.48 s begun, and the real Silero VAD v5 model),
// and copies of it to break one file of.

#include <filesystem>
#include <fstream>
#include <string>

#include "core/speech/SherpaPackAModelLocator.h"

namespace orvane::testing {

// True for the texts the fixture recognizer gives: "hello", "hello world", "hello world hello"...
inline bool isFixtureText(const std::string& text) {
    std::string expected = "hello";
    for (int words = 1; expected.size() <= text.size(); ++words) {
        if (expected == text) {
            return true;
        }
        expected += words % 2 == 1 ? " world" : " hello";
    }
    return false;
}

inline SherpaPackAModels fixturePack() {
    const std::filesystem::path root = ORVANE_FIXTURE_PACK;
    return SherpaPackAModels{root, (root / "sense-voice-int8" / "model.int8.onnx").string(),
                             (root / "sense-voice-int8" / "tokens.txt").string(),
                             (root / "silero_vad_v5.onnx").string()};
}

// A copy of the fixture pack in `root`; the caller then breaks one of its files.
inline SherpaPackAModels copyFixturePack(const std::filesystem::path& root) {
    const SherpaPackAModels source = fixturePack();
    std::filesystem::create_directories(root / "sense-voice-int8");
    SherpaPackAModels copy{root, (root / "sense-voice-int8" / "model.int8.onnx").string(),
                           (root / "sense-voice-int8" / "tokens.txt").string(),
                           (root / "silero_vad_v5.onnx").string()};
    std::filesystem::copy_file(source.senseVoiceModelPath, copy.senseVoiceModelPath);
    std::filesystem::copy_file(source.senseVoiceTokensPath, copy.senseVoiceTokensPath);
    std::filesystem::copy_file(source.sileroVadModelPath, copy.sileroVadModelPath);
    return copy;
}

inline void overwriteFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

}  // namespace orvane::testing
