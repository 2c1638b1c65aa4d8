#include "tests/support/SpeechClips.h"

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

#include "platform/audio/AudioFile.h"
#include "platform/audio/PcmBuffer.h"

namespace orvane::testing {
namespace {

bool run(const std::string& command) {
    int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::filesystem::path makeSpokenClip(const std::filesystem::path& path, const std::string& text,
                                     double silenceSeconds, int sampleRate, int channels) {
    const std::string out = "'" + path.string() + "'";
    const std::string format =
        " -r " + std::to_string(sampleRate) + " -c " + std::to_string(channels) + " -b 16 ";
    std::string command;
    if (text.empty()) {
        command = "sox -n" + format + out + " trim 0 " + std::to_string(silenceSeconds);
    } else {
        // The text comes from the tests themselves and never holds a quote.
        command = "espeak-ng -v en-us -s 160 --stdout '" + text + "' | sox -t wav -" + format +
                  out + " pad 0 " + std::to_string(silenceSeconds);
    }
    return run(command + " 2>/dev/null") ? path : std::filesystem::path{};
}

bool feedClip(const std::filesystem::path& path, std::uint32_t framesPerBuffer,
              const std::function<void(std::shared_ptr<audio::PcmBuffer>)>& consume) {
    auto file = audio::AudioFile::openForReading(path);
    if (!file) {
        return false;
    }
    for (;;) {
        auto buffer = audio::PcmBuffer::create(file.value()->processingFormat(), framesPerBuffer);
        if (!buffer || !file.value()->read(*buffer).ok()) {
            return false;
        }
        if (buffer->frameLength() == 0) {
            return true;
        }
        consume(std::move(buffer));
    }
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test.XXXXXX").string();
    if (mkdtemp(pattern.data())) {
        path_ = pattern;
    }
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace orvane::testing
