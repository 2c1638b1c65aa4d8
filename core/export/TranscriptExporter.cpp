#include "core/export/TranscriptExporter.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/files/ExportFiles.h"
#include "platform/files/PrivateFiles.h"
#include "platform/process/Process.h"
#include "platform/text/Unicode.h"

namespace orvane {

namespace {

constexpr const char* kZip = "/usr/bin/zip";
constexpr const char* kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// Each export reads the time zone afresh once (tzset), so a changed zone is seen by the next
// export; localtime_r alone would keep using the zone read earlier.
void refreshTimeZone() {
    ::tzset();
}

std::string formatLocal(TranscriptExporter::Date date, const char* pattern) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(date));
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, pattern, &local);
    return text;
}

const char* channelLabel(TranscriptSegment::Channel channel) {
    return channel == TranscriptSegment::Channel::myMic ? "You (Mic)" : "Meeting Audio";
}

std::string segmentTime(const TranscriptSegment& segment) {
    return formatLocal(segment.timestamp(), "%H:%M:%S");
}

bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void appendEscaped(std::string& out, std::string_view text);

// Appends one paragraph, building it in place: a body holds thousands of them.
void appendParagraph(std::string& body, const char* runProperties, std::string_view text) {
    body += "<w:p><w:r><w:rPr>";
    body += runProperties;
    body += "</w:rPr><w:t xml:space=\"preserve\">";
    appendEscaped(body, text);
    body += "</w:t></w:r></w:p>";
}

Error posixError(int code, const std::string& what, const std::filesystem::path& path) {
    return Error{files::kPosixErrorDomain, code,
                 what + " " + path.string() + ": " + std::strerror(code)};
}

// Writes a part atomically (a temporary file renamed into place). Not flushed to disk: the
// working folder lives only until zip has read it.
Status writePart(const std::filesystem::path& file, const std::string& contents) {
    const auto partial = files::temporarySiblingPath(file);
    std::FILE* out = std::fopen(partial.c_str(), "wxe");  // a new file, inside the private folder
    if (!out) {
        return posixError(errno, "Could not create", partial);
    }
    const bool written = std::fwrite(contents.data(), 1, contents.size(), out) == contents.size();
    const int code = errno;
    if (std::fclose(out) != 0 || !written) {
        files::removeQuietly(partial);
        return posixError(written ? errno : code, "Could not write", file);
    }
    return files::replaceWithCompleted(partial, file);
}

// Removes the working folder when the export ends, however it ends.
struct WorkingFolder {
    std::filesystem::path path;
    ~WorkingFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

Status writeDocxWith(const std::filesystem::path& destination, const std::string& title,
                     const std::vector<TranscriptSegment>& segments,
                     const std::filesystem::path& zip) {
    std::error_code error;
    const auto temporary = std::filesystem::temp_directory_path(error);
    if (error) {
        return posixError(error.value(), "Could not find the temporary folder", "");
    }
    auto made = files::createUniquePrivateDirectory(temporary, "orvane-docx-");
    if (!made) {
        return made.error();
    }
    WorkingFolder working{made.value()};
    for (const char* sub : {"_rels", "word"}) {
        if (::mkdir((working.path / sub).c_str(), 0700) != 0) {
            return posixError(errno, "Could not create the folder", working.path / sub);
        }
    }
    const std::pair<const char*, std::string> parts[] = {
        {"[Content_Types].xml", TranscriptExporter::contentTypesXml()},
        {"_rels/.rels", TranscriptExporter::relationshipsXml()},
        {"word/document.xml", TranscriptExporter::documentXml(title, segments)},
    };
    for (const auto& [name, contents] : parts) {
        if (Status written = writePart(working.path / name, contents); !written) {
            return written;
        }
    }

    // zip runs in the working folder, so a relative destination must not be read from there;
    // absolute paths also keep a name beginning with "-" from passing for an option.
    const auto target = std::filesystem::absolute(destination, error);
    if (error) {
        return posixError(error.value(), "Could not resolve", destination);
    }
    // zip updates an archive that already exists, so it always writes a fresh file; the
    // destination is replaced only when that file is complete.
    const auto partial = files::temporarySiblingPath(target);
    auto exit =
        process::run(zip, {"-q", "-r", partial.string(), "[Content_Types].xml", "_rels", "word"},
                     {.workingDirectory = working.path});
    if (!exit) {
        return exit.error();
    }
    if (exit.value() != 0) {
        files::removeQuietly(partial);
        return Error{TranscriptExporter::kExportErrorDomain, exit.value(),
                     "Failed to package .docx archive."};
    }
    struct stat info {};
    if (::stat(partial.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        files::removeQuietly(partial.string() + ".zip");
        return Error{TranscriptExporter::kExportErrorDomain, 0, "Failed to package .docx archive."};
    }
    return files::replaceWithCompleted(partial, target);
}

}  // namespace

std::string TranscriptExporter::toMarkdown(const std::string& title,
                                           const std::vector<TranscriptSegment>& segments,
                                           Date startedAt) {
    refreshTimeZone();
    std::string text;
    auto line = [&text](std::string_view content) {
        text.append(content);
        text.push_back('\n');
    };
    line("# " + title);
    line("");
    line("- **Date**: " + formatLocal(startedAt, "%Y-%m-%d %H:%M"));
    line("- **Captured with**: Orvane (100% Local On-Device Audio)");
    line("- **Segments**: " + std::to_string(segments.size()));
    line("");
    line("---");
    line("");
    for (const auto& segment : segments) {
        line("**[" + segmentTime(segment) + "] " + channelLabel(segment.channel()) + "**");
        line("> " + segment.original());
        if (!segment.translated().empty()) {
            line("");
            line(segment.translated());
        }
        line("");
    }
    // Lines are joined with a line feed and none follows the last (empty) line.
    text.pop_back();
    return text;
}

Status TranscriptExporter::writeDocx(const std::filesystem::path& destination,
                                     const std::string& title,
                                     const std::vector<TranscriptSegment>& segments, Date) {
    return writeDocxWith(destination, title, segments, kZip);
}

Status TranscriptExporter::writeDocxForTesting(const std::filesystem::path& destination,
                                               const std::string& title,
                                               const std::vector<TranscriptSegment>& segments,
                                               const std::filesystem::path& zipExecutable) {
    return writeDocxWith(destination, title, segments, zipExecutable);
}

const std::string& TranscriptExporter::contentTypesXml() {
    static const std::string xml =
        std::string(kDeclaration) +
        "\n<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "\n  <Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "\n  <Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "\n  <Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "\n</Types>";
    return xml;
}

const std::string& TranscriptExporter::relationshipsXml() {
    static const std::string xml =
        std::string(kDeclaration) +
        "\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "\n  <Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/>"
        "\n</Relationships>";
    return xml;
}

std::string TranscriptExporter::documentXml(const std::string& title,
                                            const std::vector<TranscriptSegment>& segments) {
    refreshTimeZone();
    std::string body;
    body.reserve(256 + segments.size() * 256);
    appendParagraph(body, "<w:b/><w:sz w:val=\"32\"/>", title);
    for (const auto& segment : segments) {
        appendParagraph(body, "<w:b/><w:color w:val=\"666666\"/>",
                        "[" + segmentTime(segment) + "] " + channelLabel(segment.channel()));
        appendParagraph(body, "<w:color w:val=\"555555\"/>", segment.original());
        if (!segment.translated().empty()) {
            appendParagraph(body, "<w:b/>", segment.translated());
        }
    }
    return std::string(kDeclaration) +
           "\n<w:document "
           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
           "\n  <w:body>" +
           body + "</w:body>\n</w:document>";
}

std::string TranscriptExporter::escapeXml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + text.size() / 8);
    appendEscaped(escaped, text);
    return escaped;
}

namespace {

void appendEscaped(std::string& escaped, std::string_view text) {
    // Text that needs no change is copied in runs; a run ends at a character to escape or drop.
    std::size_t runStart = 0;
    std::size_t position = 0;
    auto replace = [&](std::size_t end, std::size_t next, const char* with) {
        escaped.append(text.substr(runStart, end - runStart));
        escaped.append(with);
        runStart = position = next;
    };
    while (position < text.size()) {
        const auto byte = static_cast<unsigned char>(text[position]);
        if (byte >= 0x80) {
            const std::size_t start = position;
            const auto codePoint = decodeUtf8(text, position);
            if (!codePoint) {
                replace(start, start + 1, "");  // not UTF-8: dropped
            } else if (!isXmlChar(*codePoint)) {
                replace(start, position, "");
            }
            continue;
        }
        switch (byte) {
            case '&':
                replace(position, position + 1, "&amp;");
                break;
            case '<':
                replace(position, position + 1, "&lt;");
                break;
            case '>':
                replace(position, position + 1, "&gt;");
                break;
            case '"':
                replace(position, position + 1, "&quot;");
                break;
            case '\'':
                replace(position, position + 1, "&apos;");
                break;
            default:
                if (isXmlChar(byte)) {
                    ++position;
                } else {
                    replace(position, position + 1, "");
                }
        }
    }
    escaped.append(text.substr(runStart));
}

}  // namespace

}  // namespace orvane
