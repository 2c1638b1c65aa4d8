#pragma once
// The transcript exports: Markdown text and a minimal Word document (.docx) packed by the zip
// tool. Stateless; any thread. writeDocx() blocks its caller until zip exits; concurrent calls
// use separate working folders.
//
//   std::string text = TranscriptExporter::toMarkdown("Orvane Meeting Transcript", segments,
//                                                     startedAt);
//   Status saved = TranscriptExporter::writeDocx(path, "Orvane Meeting Transcript", segments,
//                                                startedAt);

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/transcript/TranscriptSegment.h"
#include "platform/base/Result.h"

namespace orvane {

class TranscriptExporter {
  public:
    using Date = std::chrono::system_clock::time_point;

    // The error domain of a failed packing; the code is zip's exit status.
    static constexpr const char* kExportErrorDomain = "OrvaneExport";

    TranscriptExporter() = delete;

    // Dates and times are in the local time zone. Never fails.
    static std::string toMarkdown(const std::string& title,
                                  const std::vector<TranscriptSegment>& segments, Date startedAt);

    // Writes the Word package to `destination`, replacing a file there only once the package is
    // complete. `startedAt` is not written into the document. Fails with the file or launch error,
    // or with domain "OrvaneExport" and zip's exit status ("Failed to package .docx archive."
    // followed by zip's own account of the cause).
    static Status writeDocx(const std::filesystem::path& destination, const std::string& title,
                            const std::vector<TranscriptSegment>& segments, Date startedAt);

    // How long zip may pack: the export waits for it on the caller's thread.
    static constexpr std::chrono::milliseconds kZipTimeLimit{20000};

    // writeDocx with another zip program, so tests can reach the launch failure.
    static Status writeDocxForTesting(const std::filesystem::path& destination,
                                      const std::string& title,
                                      const std::vector<TranscriptSegment>& segments,
                                      const std::filesystem::path& zipExecutable,
                                      std::chrono::milliseconds zipTimeLimit = kZipTimeLimit);

    // The three package parts, as written.
    static const std::string& contentTypesXml();
    static const std::string& relationshipsXml();
    static std::string documentXml(const std::string& title,
                                   const std::vector<TranscriptSegment>& segments);
    // XML 1.0 escaping of &, <, >, " and ' in that order; characters XML 1.0 forbids and bytes
    // that are not UTF-8 are dropped.
    static std::string escapeXml(std::string_view text);
};

}  // namespace orvane
