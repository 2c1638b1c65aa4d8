// TranscriptExporter::writeDocx of 1,000 segments (working folder, three parts, zip, replace),
// beside zip alone packing the same three files from a prepared folder. Median of 7.
//
// The export makes its working folder on a memory file system: XDG_RUNTIME_DIR, which a desktop
// session sets, else /dev/shm. --temporary-folder measures the last fallback, the temporary
// folder (as when the user names one in TMPDIR and no runtime folder exists).
//
//   build/bench/docx_export [--temporary-folder]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/ExportBenchSupport.h"
#include "core/export/TranscriptExporter.h"
#include "platform/files/ExportFiles.h"

using namespace orvane;

int main(int argc, char** argv) {
    constexpr int kRuns = 7;
    const bool temporaryFolder = argc > 1 && std::string(argv[1]) == "--temporary-folder";
    if (temporaryFolder) {
        ::unsetenv("XDG_RUNTIME_DIR");
        if (std::getenv("TMPDIR") == nullptr) {
            ::setenv("TMPDIR", "/tmp", 1);
        }
    }
    std::vector<TranscriptSegment> segments;
    const auto start = std::chrono::system_clock::now();
    for (int i = 0; i < 1000; ++i) {
        segments.emplace_back(
            Uuid::random(), start + std::chrono::seconds(i * 3),
            i % 4 == 3 ? TranscriptSegment::Channel::myMic : TranscriptSegment::Channel::meeting,
            "Segment " + std::to_string(i) +
                ": we should ship the Q3 roadmap & review <risks> today.",
            i % 5 == 4 ? "" : "第" + std::to_string(i) + "段：我们今天应该发布路线图。", true);
    }
    auto made = files::createUniquePrivateDirectory(std::filesystem::temp_directory_path(),
                                                    "orvane-bench-docx-");
    if (!made) {
        return 1;
    }
    const auto folder = made.value();
    const auto parts = folder / "parts";
    std::filesystem::create_directories(parts / "_rels");
    std::filesystem::create_directories(parts / "word");
    std::ofstream(parts / "[Content_Types].xml") << TranscriptExporter::contentTypesXml();
    std::ofstream(parts / "_rels" / ".rels") << TranscriptExporter::relationshipsXml();
    std::ofstream(parts / "word" / "document.xml")
        << TranscriptExporter::documentXml("Orvane Bench", segments);

    std::vector<double> ours, reference;
    for (int i = 0; i < kRuns; ++i) {
        const auto destination = folder / "bench.docx";
        auto begin = bench::Clock::now();
        if (Status written =
                TranscriptExporter::writeDocx(destination, "Orvane Bench", segments, start);
            !written) {
            std::fprintf(stderr, "ERROR: %s\n", written.error().description.c_str());
            return 1;
        }
        ours.push_back(bench::secondsSince(begin));
        std::filesystem::remove(destination);

        const auto zipped = folder / "zip.docx";
        begin = bench::Clock::now();
        auto status = process::run(
            "/usr/bin/zip", {"-q", "-r", zipped.string(), "[Content_Types].xml", "_rels", "word"},
            {.workingDirectory = parts});
        reference.push_back(bench::secondsSince(begin));
        if (!status || status.value() != 0) {
            std::fprintf(stderr, "ERROR: zip failed\n");
            return 1;
        }
        std::filesystem::remove(zipped);
    }
    bench::printResult(
        "docx_export",
        temporaryFolder ? "1000 segments, working folder in the temporary folder" : "1000 segments",
        kRuns, bench::median(ours), "zip", bench::median(reference), 1.2);
    std::filesystem::remove_all(folder);
    return 0;
}
