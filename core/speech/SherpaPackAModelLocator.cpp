/*
 * Turns a few possible places into an ordered list of folders, takes the first one where the
 * pack's files exist, and holds the text rules that go with that pack. currentPlaces() reads the
 * environment and the file system, while candidateDirectories() works only on what it is given, so
 * the search can also run on made-up places. Nothing is cached between calls, so a changed
 * variable or folder shows at the next lookup.
 */
#include "core/speech/SherpaPackAModelLocator.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "platform/text/Ascii.h"
#include "platform/text/Unicode.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

const char* const kEnvironmentVariable = "ORVANE_PACK_A_DIR";

// The error_code overload keeps a path that can't be examined from throwing; it counts as missing
// and the search goes on.
bool exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Existence is the whole test; no file is opened. One missing file rejects the folder, so a pack
// is never put together from two folders.
std::optional<SherpaPackAModels> packAt(const fs::path& root) {
    SherpaPackAModels models{
        root,
        (root / "sense-voice-int8" / "model.int8.onnx").string(),
        (root / "sense-voice-int8" / "tokens.txt").string(),
        (root / "silero_vad_v5.onnx").string(),
    };
    if (exists(models.senseVoiceModelPath) && exists(models.senseVoiceTokensPath) &&
        exists(models.sileroVadModelPath)) {
        return models;
    }
    return std::nullopt;
}

fs::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> scratch{};
    if (getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found &&
        found->pw_dir) {
        // pw_dir points into scratch; the conversion to a path copies the text before scratch goes
        // away.
        return found->pw_dir;
    }
    return "/";
}

std::optional<fs::path> resourcesDirectory() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::nullopt;
    }
    // For /opt/app/bin/orvane this is /opt/app/bin/../share/orvane, returned as
    // /opt/app/share/orvane if that folder exists.
    fs::path resources = executable.parent_path() / ".." / "share" / "orvane";
    if (!fs::is_directory(resources, error)) {
        return std::nullopt;
    }
    return resources.lexically_normal();
}

// Removes every match of <\|[^|]+\|>, scanning left to right as a regular expression would.
std::string withoutTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '|') {
            // The search starts behind "<|", and bar > i + 2 demands at least one character
            // inside. In "<|en|>Hi" bar is 4, so i jumps to 6 and "Hi" is left. "<||>" has bar at
            // 2 and is kept, as is "<|a|b|>", whose first bar is not followed by '>'.
            std::size_t bar = text.find('|', i + 2);
            if (bar != std::string_view::npos && bar > i + 2 && bar + 1 < text.size() &&
                text[bar + 1] == '>') {
                i = bar + 2;
                continue;
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

}  // namespace

SherpaPackAModelLocator::SearchPlaces SherpaPackAModelLocator::currentPlaces() {
    SearchPlaces places;
    if (const char* value = std::getenv(kEnvironmentVariable)) {
        places.environmentValue = value;
    }
    places.resourcesDirectory = resourcesDirectory();
    places.defaultInstallDirectory = defaultInstallDirectory();
    return places;
}

std::vector<fs::path> SherpaPackAModelLocator::candidateDirectories(
    const std::optional<fs::path>& explicitRoot, const SearchPlaces& places) {
    std::vector<fs::path> candidates;
    // An explicit root comes first but does not end the search: if it lacks a file, the later
    // places are still tried.
    if (explicitRoot) {
        candidates.push_back(*explicitRoot);
    }
    if (places.environmentValue && !places.environmentValue->empty()) {
        candidates.emplace_back(*places.environmentValue);
    }
    if (places.resourcesDirectory) {
        candidates.push_back(*places.resourcesDirectory / "models" / "pack-a");
    }
    candidates.push_back(places.defaultInstallDirectory);
    return candidates;
}

std::optional<SherpaPackAModels> SherpaPackAModelLocator::resolveInstalledModels(
    const std::optional<fs::path>& explicitRoot) {
    return resolveInstalledModels(explicitRoot, currentPlaces());
}

std::optional<SherpaPackAModels> SherpaPackAModelLocator::resolveInstalledModels(
    const std::optional<fs::path>& explicitRoot, const SearchPlaces& places) {
    for (const fs::path& candidate : candidateDirectories(explicitRoot, places)) {
        if (auto models = packAt(candidate)) {
            return models;
        }
    }
    return std::nullopt;
}

fs::path SherpaPackAModelLocator::defaultInstallDirectory() {
    fs::path dataHome;
    // An empty value has a null character at xdg[0], so it takes the fallback just as an unset or
    // relative one does.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        dataHome = xdg;
    } else {
        dataHome = homeDirectory() / ".local" / "share";
    }
    return dataHome / "orvane" / "models" / "pack-a";
}

bool SherpaPackAModelLocator::isPackAReady() {
    return resolveInstalledModels().has_value();
}

bool SherpaPackAModelLocator::supports(std::string_view localeIdentifier) {
    const std::string lower = asciiLowercased(localeIdentifier);
    for (const char* prefix : {"en", "zh", "ja", "ko", "yue"}) {
        if (lower.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

std::string SherpaPackAModelLocator::senseVoiceLanguageCode(std::string_view localeIdentifier) {
    const std::string lower = asciiLowercased(localeIdentifier);
    // No code here begins another one, so their order does not matter. "JA-JP" gives "ja"; "zh-CN"
    // matches none and gives "auto", though supports() accepts it.
    for (const char* code : {"ja", "ko", "en", "yue"}) {
        if (lower.starts_with(code)) {
            return code;
        }
    }
    return "auto";
}

std::string SherpaPackAModelLocator::cleanTranscript(std::string_view text) {
    // Tags go first because removing one can leave two spaces side by side, which the collapsing
    // step then joins.
    return trimWhiteSpace(collapseWhiteSpace(withoutTags(text)));
}

}  // namespace orvane
