/*
 * Makes test clips by running espeak-ng and sox through the shell, and plays an audio file to a
 * callback one buffer at a time. A failure comes back as an empty path from makeSpokenClip and as
 * false from feedClip.
 */
#include "tests/support/SpeechClips.h"

#include "platform/audio/AudioFile.h"
#include "platform/audio/PcmBuffer.h"
#include "tests/support/ShellCommand.h"

namespace orvane::testing {
std::filesystem::path makeSpokenClip(const std::filesystem::path& path, const std::string& text,
                                     double silenceSeconds, int sampleRate, int channels) {
    const std::string out = shellQuoted(path);
    const std::string format =
        " -r " + std::to_string(sampleRate) + " -c " + std::to_string(channels) + " -b 16 ";
    std::string command;
    if (text.empty()) {
        // The null input -n is endless silence, so trim sets the length: 0.5 gives half a second.
        command = "sox -R -n" + format + out + " trim 0 " + std::to_string(silenceSeconds);
    } else {
        // The text comes from the tests themselves and never holds a quote.
        command = "espeak-ng -v en-us -s 160 --stdout '" + text + "' | sox -R -t wav -" + format +
                  out + " pad 0 " + std::to_string(silenceSeconds);
    }
    return runShell(command + " 2>/dev/null").exitStatus == 0 ? path : std::filesystem::path{};
}

bool feedClip(const std::filesystem::path& path, std::uint32_t framesPerBuffer,
              const std::function<void(std::shared_ptr<audio::PcmBuffer>)>& consume) {
    auto file = audio::AudioFile::openForReading(path);
    if (!file) {
        return false;
    }
    for (;;) {
        // A new buffer each round, because consume shares ownership and may keep the one it was
        // given.
        auto buffer = audio::PcmBuffer::create(file.value()->processingFormat(), framesPerBuffer);
        if (!buffer || !file.value()->read(*buffer).ok()) {
            return false;
        }
        // A successful read of no frames is taken as the end, so consume never gets an empty
        // buffer.
        if (buffer->frameLength() == 0) {
            return true;
        }
        consume(std::move(buffer));
    }
}

}  // namespace orvane::testing
