#pragma once
// The generated test model pack (a tiny SenseVoice-shaped recognizer whose every speech segment
// reads "hello world", and the real Silero VAD v5 model), and copies of it with one file broken.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/speech/SherpaPackAModelLocator.h"

namespace orvane::testing {

inline constexpr const char* kFixtureText = "hello world";

inline SherpaPackAModels fixturePack() {
    const std::filesystem::path root = ORVANE_FIXTURE_PACK;
    return SherpaPackAModels{root, (root / "sense-voice-int8" / "model.int8.onnx").string(),
                             (root / "sense-voice-int8" / "tokens.txt").string(),
                             (root / "silero_vad_v5.onnx").string()};
}

// A private folder under the system temp folder, removed at the end of the test.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orvane-sherpa.XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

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
