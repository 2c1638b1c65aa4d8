#pragma once
// The generated test model pack (a tiny SenseVoice-shaped recognizer that reads every speech
// segment as "hello world hello ...", a word per 0.48 s begun, and the real Silero VAD v5 model),
// and copies of it to break one file of.

#include <filesystem>
#include <fstream>
#include <iterator>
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

// A copy of the fixture pack in `root` with millions of extra tokens: it loads, but only after
// seconds of parsing (in the pack-check helper and again in the program).
inline SherpaPackAModels copySlowLoadingPack(const std::filesystem::path& root) {
    const SherpaPackAModels pack = copyFixturePack(root);
    std::string lines;
    for (int id = 0; id < 4'000'000; ++id) {
        lines += 'x' + std::to_string(id) + ' ' + std::to_string(id + 100) + '\n';
    }
    std::ofstream(pack.senseVoiceTokensPath, std::ios::app) << lines;
    return pack;
}

// How many processes of the pack-check helper (the helper and the child it forks) are trying
// `pack` now; ended processes waiting to be reaped do not count.
inline int packHelpersTrying(const SherpaPackAModels& pack) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::string line;
        try {
            std::ifstream file(entry.path() / "cmdline", std::ios::binary);
            line.assign(std::istreambuf_iterator<char>(file), {});
        } catch (const std::ios_base::failure&) {
            continue;  // the process ended while it was read
        }
        const std::string program = line.substr(0, line.find('\0'));
        if (std::filesystem::path(program).filename() == "orvane-pack-check" &&
            line.find(pack.senseVoiceTokensPath) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

inline void overwriteFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

}  // namespace orvane::testing
