#pragma once
// Finds the installed offline model pack (Pack A), says which meeting languages it serves and
// cleans its recognizer's text. Stateless; every function may be called from any thread.
//
// A pack folder holds sense-voice-int8/model.int8.onnx, sense-voice-int8/tokens.txt and
// silero_vad_v5.onnx. It is searched for in this order: a given folder, $ORVANE_PACK_A_DIR,
// <executable dir>/../share/orvane/models/pack-a, then defaultInstallDirectory().

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// A located pack.
struct SherpaPackAModels {
    std::filesystem::path rootDirectory;
    std::string senseVoiceModelPath;
    std::string senseVoiceTokensPath;
    std::string sileroVadModelPath;

    bool operator==(const SherpaPackAModels&) const = default;
};

class SherpaPackAModelLocator {
  public:
    SherpaPackAModelLocator() = delete;

    // The places searched after a given folder, as this process sees them.
    struct SearchPlaces {
        std::optional<std::string> environmentValue;              // ORVANE_PACK_A_DIR
        std::optional<std::filesystem::path> resourcesDirectory;  // <exe dir>/../share/orvane
        std::filesystem::path defaultInstallDirectory;
    };
    static SearchPlaces currentPlaces();

    // The folders tried, in order: `explicitRoot`, the environment value when not empty,
    // the resources folder + "models/pack-a", the default install folder.
    static std::vector<std::filesystem::path> candidateDirectories(
        const std::optional<std::filesystem::path>& explicitRoot, const SearchPlaces& places);

    // The first candidate holding all three files; none gives no value.
    static std::optional<SherpaPackAModels> resolveInstalledModels(
        const std::optional<std::filesystem::path>& explicitRoot = std::nullopt);
    static std::optional<SherpaPackAModels> resolveInstalledModels(
        const std::optional<std::filesystem::path>& explicitRoot, const SearchPlaces& places);

    // $XDG_DATA_HOME/orvane/models/pack-a (an absolute XDG_DATA_HOME only), else
    // ~/.local/share/orvane/models/pack-a. The folder need not exist.
    static std::filesystem::path defaultInstallDirectory();

    // Looks again at every call, so a pack installed while the program runs is found.
    static bool isPackAReady();

    // True for identifiers beginning (case-insensitively) with en, zh, ja, ko or yue.
    static bool supports(std::string_view localeIdentifier);
    // The recognizer's language hint: ja, ko, en, yue, else "auto" (Chinese included).
    static std::string senseVoiceLanguageCode(std::string_view localeIdentifier);
    // Removes "<|...|>" tags, collapses white-space runs to one space and trims both ends.
    static std::string cleanTranscript(std::string_view text);
};

}  // namespace orvane
