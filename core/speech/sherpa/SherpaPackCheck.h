#pragma once
// The pack-check helper: a separate program that loads one part of a model pack, and decodes a
// second of silence with it, so a file that makes sherpa-onnx end its process ends only the
// helper. Both ends of its command line live here. Any thread.
//
//   orvane-pack-check recognizer|detector|pack <model> <tokens> <vad-model> <threads> <language>
//
// For one part it exits with 0 when the part loaded and decoded, and with any other status (its
// own, a signal's, or the one the library ended it with) when it did not. "pack" tries the
// recognizer and then the detector in one run and exits with 0, or with the part that failed
// (kPackCheckRecognizerFailed or kPackCheckDetectorFailed), even when the library ended it.
//
// The helper and the process it forks for "pack" end with whoever started them: each dies with
// its parent, and when the standard input is a pipe (the caller's lifeline) its end-of-file
// ends them too, so a caller killed by SIGKILL leaves nothing behind.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/speech/SherpaPackAModelLocator.h"

namespace orvane::sherpa {

inline constexpr const char* kPackCheckProgramName = "orvane-pack-check";

// Where the helper may be for a program at `executable`, in the order looked at: beside it (the
// build tree) and in ../libexec/orvane/ (an installed program).
std::vector<std::filesystem::path> packCheckHelperCandidates(
    const std::filesystem::path& executable);

enum class PackPart { recognizer, detector, pack };

inline constexpr int kPackCheckRecognizerFailed = 3;
inline constexpr int kPackCheckDetectorFailed = 4;

// The arguments after the program's name for checking `part` of `models`.
std::vector<std::string> packCheckArguments(PackPart part, const SherpaPackAModels& models,
                                            int32_t numThreads, const std::string& language);

// The helper's whole life: reads its arguments, tries the part and ends the process with the
// exit status (it returns only the usage status, 2). Only the helper calls it, as a broken file
// may end the calling process.
int runPackCheck(int argc, char** argv);

}  // namespace orvane::sherpa
