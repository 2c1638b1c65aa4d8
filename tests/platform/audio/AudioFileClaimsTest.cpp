// Audio files whose headers state sizes far beyond what the file holds: each is read or refused
// without the reader taking the memory the header claims.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioCodecs.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/FfmpegAllocationLimit.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TemporaryFolder.h"

extern "C" {
#include <libavutil/mem.h>
}

using namespace orvane::audio;
using orvane::testing::runShell;
using orvane::testing::shellQuoted;
using orvane::testing::TemporaryFolder;

namespace {

// Set for the child process: the file to read and where to write what it cost.
constexpr const char* kChildFileVariable = "ORVANE_TEST_CLAIM_FILE";
constexpr const char* kChildReportVariable = "ORVANE_TEST_CLAIM_REPORT";

using Bytes = std::vector<std::uint8_t>;

Bytes fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (bigEndian ? 24 - 8 * i : 8 * i));
    }
}

Bytes text(const std::string& s) {
    return {s.begin(), s.end()};
}

Bytes le32(std::uint32_t value) {
    Bytes out(4);
    put32(out, 0, value, false);
    return out;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Where a four-character code first occurs in the file; fails the test when it does not.
std::size_t find(const Bytes& bytes, const char* code) {
    const auto at = std::search(bytes.begin(), bytes.end(), code, code + 4);
    EXPECT_NE(at, bytes.end()) << code;
    return static_cast<std::size_t>(at - bytes.begin());
}

// A 16 kHz mono 16-bit WAV whose LIST chunk, and the INFO tag in it, "hold" almost 2 GB.
Bytes wavWithHugeListChunk() {
    const Bytes fmt =
        joined({text("fmt "), le32(16), {1, 0, 1, 0}, le32(16000), le32(32000), {2, 0, 16, 0}});
    const Bytes list = joined({text("LIST"), le32(0x7ffffff0), text("INFOINAM"), le32(0x7fffff00),
                               text("weekly meeting")});
    const Bytes data = joined({text("data"), le32(200), Bytes(200)});
    const Bytes body = joined({text("WAVE"), fmt, list, data});
    return joined({text("RIFF"), le32(static_cast<std::uint32_t>(body.size())), body});
}

struct Cost {
    long virtualKb = -1, residentKb = -1;
    std::string outcome;
};

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::strlen(field));
        }
    }
    return -1;
}

// Reads the file in a process of its own, so no earlier test's memory hides what it costs.
Cost readInChild(const std::filesystem::path& file, const std::filesystem::path& report) {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    const auto run =
        runShell(std::string(kChildFileVariable) + "=" + shellQuoted(file) + " " +
                 kChildReportVariable + "=" + shellQuoted(report) + " " + shellQuoted(self) +
                 " --gtest_filter=AudioFileClaims.readsTheFileAParentTestNames"
                 " >/dev/null 2>&1");
    Cost cost;
    std::ifstream in(report);
    if (run.exitStatus == 0) {
        in >> cost.virtualKb >> cost.residentKb >> cost.outcome;
    }
    return cost;
}

}  // namespace

// Regression: FFmpeg allocated what headers state before reading it, so a WAV of a few hundred
// bytes took 2 GB and an M4A of 1.5 KB made it allocate 1 GiB.
TEST(AudioFileClaims, aSmallFileWithHugeStatedSizesCostsLittleMemory) {
    TemporaryFolder folder;
    const auto made = [&](const char* name, const char* codec) {
        const auto path = folder / name;
        EXPECT_EQ(runShell("ffmpeg -v error -f lavfi -i sine=d=0.2:r=8000 -c:a " +
                           std::string(codec) + " " + shellQuoted(path))
                      .exitStatus,
                  0);
        return fileBytes(path);
    };
    const Bytes m4a = made("made.m4a", "aac"), aiff = made("made.aiff", "pcm_s16be");
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases{{"list.wav", wavWithHugeListChunk()}};
    // A name chunk of almost 2 GB ahead of the sound data.
    Bytes named = aiff;
    const Bytes name = joined({text("NAME"), Bytes{0x7f, 0xff, 0xff, 0xf0}, text("abc")});
    named.insert(named.begin() + static_cast<long>(find(named, "SSND")), name.begin(), name.end());
    cases.push_back({"name.aiff", named});
    // Sample-size and chunk-offset tables of tens of millions of entries.
    for (auto [file, code, offset, count] : {std::tuple{"stsz.m4a", "stsz", 12, 0x2aaaaaau},
                                             std::tuple{"stco.m4a", "stco", 8, 0x3ffffffu}}) {
        Bytes bytes = m4a;
        put32(bytes, find(bytes, code) + offset, count, true);
        cases.push_back({file, bytes});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 4096u);
        writeBytes(folder / c.name, c.bytes);
        const Cost cost = readInChild(folder / c.name, folder / "report.txt");
        ASSERT_GE(cost.virtualKb, 0) << "the child did not report";
        EXPECT_LT(cost.virtualKb, 64 * 1024) << cost.outcome;
        EXPECT_LT(cost.residentKb, 64 * 1024) << cost.outcome;
    }
}

// A long export's muxer needs blocks of hundreds of MB while small files are being read; once the
// last file closes FFmpeg's own limit is back.
TEST(AudioFileClaims, ffmpegsLimitIsTheLargestAllowanceHeld) {
    constexpr std::size_t kBlock = std::size_t{48} << 20;
    const auto fits = [] {
        void* block = av_malloc(kBlock);
        av_free(block);
        return block != nullptr;
    };
    {
        auto reader = ffmpeg::AllocationAllowance::forReading(4096);
        EXPECT_FALSE(fits());
        {
            auto writer = ffmpeg::AllocationAllowance::forWriting();
            EXPECT_FALSE(fits());
            writer.grow(2 * kBlock);
            EXPECT_TRUE(fits());
            auto moved = std::move(writer);
            EXPECT_TRUE(fits());
        }
        EXPECT_FALSE(fits());
        auto longFile = ffmpeg::AllocationAllowance::forReading(kBlock);
        EXPECT_TRUE(fits());
    }
    EXPECT_TRUE(fits());
}

// The other process of aSmallFileWithHugeStatedSizesCostsLittleMemory; does nothing on its own.
// Reports the growth of its virtual and resident peaks while it read the file to the end, and how
// the read ended.
TEST(AudioFileClaims, readsTheFileAParentTestNames) {
    const char* file = std::getenv(kChildFileVariable);
    const char* report = std::getenv(kChildReportVariable);
    if (!file || !report) {
        GTEST_SKIP() << "started by aSmallFileWithHugeStatedSizesCostsLittleMemory";
    }
    // FFmpeg's codecs are a module loaded on first use: what mapping its libraries costs is not
    // what the file costs.
    ASSERT_NE(detail::audioCodecs(), nullptr);
    const long virtualBefore = statusKb("VmSize:"), residentBefore = statusKb("VmRSS:");
    std::string outcome = "read";
    if (auto opened = AudioFile::openForReading(file); !opened) {
        outcome = "refused:" + std::to_string(opened.error().code);
    } else {
        auto buffer = PcmBuffer::create(opened.value()->processingFormat(), 4096);
        orvane::Status read = orvane::success();
        while ((read = opened.value()->read(*buffer)) && buffer->frameLength() > 0) {
        }
        if (!read) {
            outcome = "failed:" + std::to_string(read.error().code);
        }
    }
    std::ofstream(report) << statusKb("VmPeak:") - virtualBefore << " "
                          << statusKb("VmHWM:") - residentBefore << " " << outcome;
}
