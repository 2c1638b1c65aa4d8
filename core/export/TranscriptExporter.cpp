#include "core/export/TranscriptExporter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <future>
#include <vector>

#include "platform/dispatch/GlobalQueue.h"
#include "platform/files/ExportFiles.h"
#include "platform/files/FolderClaim.h"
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

std::tm localTime(TranscriptExporter::Date date) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(date));
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return local;
}

std::string formatLocal(TranscriptExporter::Date date, const char* pattern) {
    const std::tm local = localTime(date);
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

// "[HH:MM:SS] <channel>", the heading of a segment's paragraph. Formatted by hand: a transcript
// has thousands of them and strftime costs more than the whole rest of the line.
void appendSegmentHeading(std::string& out, const TranscriptSegment& segment) {
    const std::tm local = localTime(segment.timestamp());
    const auto twoDigits = [&out](int value) {
        out.push_back(static_cast<char>('0' + value / 10 % 10));
        out.push_back(static_cast<char>('0' + value % 10));
    };
    out.push_back('[');
    twoDigits(local.tm_hour);
    out.push_back(':');
    twoDigits(local.tm_min);
    out.push_back(':');
    twoDigits(local.tm_sec);
    out += "] ";
    out += channelLabel(segment.channel());
}

// Code points neither export writes: the C0 controls other than tab and the line breaks XML
// allows, and the noncharacters U+FFFE and U+FFFF.
constexpr bool isForbiddenControl(char32_t c) {
    return (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || c == 0xFFFE || c == 0xFFFF;
}

constexpr bool isXmlChar(char32_t c) {
    return !isForbiddenControl(c) && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

// Line breaks, which in the Markdown would end a line's text before its end: LF, VT, FF, CR,
// NEL and the Unicode line and paragraph separators.
constexpr bool isLineBreak(char32_t c) {
    return (c >= 0xA && c <= 0xD) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// A line's text as the Markdown holds it: valid UTF-8 on one line. Bytes that are not UTF-8 and
// control characters (C0, DEL, C1) are dropped; each run of line breaks becomes one space.
std::string markdownText(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    bool inBreak = false;
    forEachCodePoint(text, [&](std::size_t begin, std::size_t end, std::optional<char32_t> c) {
        if (!c) {
            return;
        }
        if (isLineBreak(*c)) {
            if (!inBreak) {
                clean.push_back(' ');
            }
            inBreak = true;
            return;
        }
        inBreak = false;
        if (isForbiddenControl(*c) || (*c >= 0x7F && *c <= 0x9F)) {
            return;
        }
        clean.append(text.substr(begin, end - begin));
    });
    return clean;
}

void appendEscaped(std::string& out, std::string_view text);

// Paragraphs are built in place, between an opening and a closing: a body holds thousands.
void openParagraph(std::string& body, std::string_view runProperties) {
    body += "<w:p><w:r><w:rPr>";
    body += runProperties;
    body += "</w:rPr><w:t xml:space=\"preserve\">";
}

void closeParagraph(std::string& body) {
    body += "</w:t></w:r></w:p>";
}

void appendParagraph(std::string& body, std::string_view runProperties, std::string_view text) {
    openParagraph(body, runProperties);
    appendEscaped(body, text);
    closeParagraph(body);
}

Error posixError(int code, const std::string& what, const std::filesystem::path& path) {
    return Error{files::kPosixErrorDomain, code,
                 what + " " + path.string() + ": " + std::strerror(code)};
}

// "Failed to package .docx archive." with the cause after it, as the other exports name theirs.
Error packagingError(int zipStatus, const std::string& cause) {
    std::string description = "Failed to package .docx archive.";
    if (!cause.empty()) {
        description += " " + cause;
        if (description.back() != '.') {
            description += '.';
        }
    }
    return Error{TranscriptExporter::kExportErrorDomain, zipStatus, std::move(description)};
}

// zip's own account of a failure ("zip I/O error: No space left on device"), its lines joined,
// with the hidden partial file named as the destination the user chose.
std::string zipCause(const std::string& messages, const std::string& partial,
                     const std::string& destination) {
    constexpr int kMaxLines = 4;
    std::string cause;
    int lines = 0;
    std::size_t start = 0;
    while (start < messages.size() && lines < kMaxLines) {
        std::size_t end = messages.find('\n', start);
        if (end == std::string::npos) {
            end = messages.size();
        }
        std::string line = messages.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        for (auto at = line.find(partial); at != std::string::npos;
             at = line.find(partial, at + destination.size())) {
            line.replace(at, partial.size(), destination);
        }
        cause += cause.empty() ? line : "; " + line;
        ++lines;
    }
    return cause;
}

// Writes a part straight into the private working folder: no one else can see it there and it
// lives only until zip has read it, so it needs neither a temporary name nor a flush to disk.
// The error names the folder the working folder is in, which is what is full or refused.
Status writePart(const std::filesystem::path& file, std::string_view contents,
                 const std::filesystem::path& workingParent) {
    const auto failed = [&](int code) {
        return posixError(code, "Could not write the document's parts in", workingParent);
    };
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return failed(errno);
    }
    if (!files::writeAllAt(fd, contents.data(), contents.size(), 0)) {
        const int code = errno;
        ::close(fd);
        return failed(code);
    }
    if (::close(fd) != 0) {
        return failed(errno);
    }
    return success();
}

constexpr const char* kPartFolders[] = {"_rels", "word"};
constexpr const char* kPartFiles[] = {"[Content_Types].xml", "_rels/.rels", "word/document.xml"};
// What zip packs, one name a line, the folders with all they hold.
constexpr std::string_view kPartNames = "[Content_Types].xml\n_rels\nword\n";

constexpr const char* kWorkingFolderPrefix = "orvane-docx-";

// Removes the working folder when the export ends, however it ends. The parts are removed by
// name; whatever else turns up there is left to the full recursive removal. The folder is
// claimed while it lives, so one that a killed export left behind is found by a later export.
struct WorkingFolder {
    std::filesystem::path path;
    files::FolderClaim claim;
    ~WorkingFolder() {
        for (const char* file : kPartFiles) {
            ::unlink((path / file).c_str());
        }
        for (const char* folder : kPartFolders) {
            ::rmdir((path / folder).c_str());
        }
        claim.removeFolder();
        if (::rmdir(path.c_str()) != 0 && errno != ENOENT) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

// Where the working folder may go, best first. A memory file system keeps the transcript's parts
// off the disk and makes creating and removing the folders cost next to nothing (on a
// disk-backed /tmp removing them costs more than zip itself): the user's runtime folder where the
// desktop session has one, else the system's shared-memory folder unless the user named a
// temporary folder. The temporary folder comes last, for when those are full (the runtime folder
// is a small tmpfs with a per-user quota) or missing.
std::vector<std::filesystem::path> workingFolderParents() {
    std::vector<std::filesystem::path> parents;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && std::filesystem::path(runtime).is_absolute()) {
        parents.emplace_back(runtime);
    }
    if (std::getenv("TMPDIR") == nullptr) {
        parents.emplace_back("/dev/shm");
    }
    std::error_code error;
    if (auto temporary = std::filesystem::temp_directory_path(error); !error) {
        parents.push_back(std::move(temporary));
    }
    return parents;
}

// One try at packing in a working folder of its own in `parent`. Gives nothing when the working
// folder could not be made or filled (the next parent may do), else the outcome, with `failure`
// set to why it could not.
std::optional<Status> packIn(const std::filesystem::path& parent,
                             const std::filesystem::path& target, const std::string& title,
                             const std::vector<TranscriptSegment>& segments,
                             const std::filesystem::path& zip,
                             std::chrono::milliseconds zipTimeLimit, Error& failure) {
    auto made = files::createUniquePrivateDirectory(parent, kWorkingFolderPrefix);
    if (!made) {
        failure = posixError(made.error().code, "Could not make a working folder in", parent);
        return std::nullopt;
    }
    auto claimed = files::FolderClaim::claim(made.value());
    if (!claimed) {
        ::rmdir(made.value().c_str());
        failure = posixError(claimed.error().code, "Could not make a working folder in", parent);
        return std::nullopt;
    }
    WorkingFolder working{made.value(), std::move(claimed).value()};
    // Working folders of exports that were killed, off the caller's thread.
    dispatch::globalQueue(dispatch::Priority::utility)->async([parent] {
        files::removeAbandonedFolders(parent, kWorkingFolderPrefix);
    });
    for (const char* sub : kPartFolders) {
        if (::mkdir((working.path / sub).c_str(), 0700) != 0) {
            failure = posixError(errno, "Could not make a working folder in", parent);
            return std::nullopt;
        }
    }
    // zip updates an archive that already exists, so it always writes a fresh file; the
    // destination is replaced only when that file is complete.
    const auto partial = files::temporarySiblingPath(target);
    // The body is built and written on a thread of its own while this one starts zip, which
    // blocks it for about as long; zip reads the part names once the parts are there.
    auto body = std::async(std::launch::async | std::launch::deferred, [&] {
        return writePart(working.path / kPartFiles[2],
                         TranscriptExporter::documentXml(title, segments), parent);
    });
    std::string zipMessages;
    auto started = process::start(
        zip, {"-q", "-r", partial.string(), "-@"},
        {.workingDirectory = working.path, .timeout = zipTimeLimit, .messages = &zipMessages});
    if (!started) {
        (void)body.get();
        return started.error();
    }
    process::RunningProgram& packer = started.value();
    Status written =
        writePart(working.path / kPartFiles[0], TranscriptExporter::contentTypesXml(), parent);
    if (written) {
        written =
            writePart(working.path / kPartFiles[1], TranscriptExporter::relationshipsXml(), parent);
    }
    if (Status bodyWritten = body.get(); written && !bodyWritten) {
        written = bodyWritten;
    }
    if (!written) {
        packer.finishInput("");  // nothing to pack: zip gives up
        (void)packer.wait();
        files::removeQuietly(partial);
        failure = written.error();
        return std::nullopt;
    }
    packer.finishInput(kPartNames);
    auto exit = packer.wait();
    if (!exit) {
        files::removeQuietly(partial);
        return exit.error();
    }
    if (exit.value() != 0) {
        files::removeQuietly(partial);
        return packagingError(exit.value(),
                              zipCause(zipMessages, partial.string(), target.string()));
    }
    struct stat info {};
    if (::stat(partial.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        files::removeQuietly(partial.string() + ".zip");
        return packagingError(0, "zip wrote no archive at " + target.string());
    }
    return files::replaceWithCompleted(partial, target);
}

Status writeDocxWith(const std::filesystem::path& destination, const std::string& title,
                     const std::vector<TranscriptSegment>& segments,
                     const std::filesystem::path& zip, std::chrono::milliseconds zipTimeLimit) {
    // zip runs in the working folder, so a relative destination must not be read from there;
    // absolute paths also keep a name beginning with "-" from passing for an option.
    std::error_code error;
    const auto target = std::filesystem::absolute(destination, error);
    if (error) {
        return posixError(error.value(), "Could not resolve", destination);
    }
    Error failure{files::kPosixErrorDomain, ENOENT, "Could not find the temporary folder"};
    for (const auto& parent : workingFolderParents()) {
        if (auto packed = packIn(parent, target, title, segments, zip, zipTimeLimit, failure)) {
            return *packed ? *packed : files::namingDestination(packed->error(), target);
        }
    }
    return files::namingDestination(failure, target);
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
    line("# " + markdownText(title));
    line("");
    line("- **Date**: " + formatLocal(startedAt, "%Y-%m-%d %H:%M"));
    line("- **Captured with**: Orvane (100% Local On-Device Audio)");
    line("- **Segments**: " + std::to_string(segments.size()));
    line("");
    line("---");
    line("");
    for (const auto& segment : segments) {
        line("**[" + segmentTime(segment) + "] " + channelLabel(segment.channel()) + "**");
        line("> " + markdownText(segment.original()));
        if (!segment.translated().empty()) {
            line("");
            line(markdownText(segment.translated()));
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
    return writeDocxWith(destination, title, segments, kZip, kZipTimeLimit);
}

Status TranscriptExporter::writeDocxForTesting(const std::filesystem::path& destination,
                                               const std::string& title,
                                               const std::vector<TranscriptSegment>& segments,
                                               const std::filesystem::path& zipExecutable,
                                               std::chrono::milliseconds zipTimeLimit) {
    return writeDocxWith(destination, title, segments, zipExecutable, zipTimeLimit);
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
    constexpr std::string_view kHeadingRun = "<w:b/><w:color w:val=\"666666\"/>";
    constexpr std::string_view kOriginalRun = "<w:color w:val=\"555555\"/>";
    constexpr std::string_view kTranslatedRun = "<w:b/>";
    // One allocation in the common case: the markup of three paragraphs per segment plus its
    // text, with room for some escaping.
    std::size_t textBytes = title.size();
    for (const auto& segment : segments) {
        textBytes += segment.original().size() + segment.translated().size();
    }
    std::string document;
    document.reserve(512 + segments.size() * 320 + textBytes + textBytes / 4);
    document += kDeclaration;
    document +=
        "\n<w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "\n  <w:body>";
    appendParagraph(document, "<w:b/><w:sz w:val=\"32\"/>", title);
    for (const auto& segment : segments) {
        openParagraph(document, kHeadingRun);
        appendSegmentHeading(document, segment);  // digits and a fixed label: nothing to escape
        closeParagraph(document);
        appendParagraph(document, kOriginalRun, segment.original());
        if (!segment.translated().empty()) {
            appendParagraph(document, kTranslatedRun, segment.translated());
        }
    }
    document += "</w:body>\n</w:document>";
    return document;
}

std::string TranscriptExporter::escapeXml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + text.size() / 8);
    appendEscaped(escaped, text);
    return escaped;
}

namespace {

// Bytes that end a run of text copied as it is: the five escaped characters, the control
// characters XML forbids, and every byte of a multi-byte sequence (checked one by one).
constexpr std::array<bool, 256> kEndsRun = [] {
    std::array<bool, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[byte] = byte >= 0x80 || !isXmlChar(static_cast<char32_t>(byte)) || byte == '&' ||
                      byte == '<' || byte == '>' || byte == '"' || byte == '\'';
    }
    return table;
}();

// Skips, without decoding, a well-formed two- or three-byte sequence of a code point XML
// allows: all of U+0080-07FF and U+1000-FFFD bar the surrogates, which covers the letters of
// most scripts. Anything else (including U+FFFE and U+FFFF) is left to the full check.
bool isCommonXmlSequence(std::string_view text, std::size_t& position) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continues = [&](std::size_t i) {
        return i < text.size() && (byteAt(i) & 0xC0) == 0x80;
    };
    const unsigned char lead = byteAt(position);
    if (lead >= 0xC2 && lead <= 0xDF && continues(position + 1)) {
        position += 2;
        return true;
    }
    const bool threeByteLead =
        (lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE ||
        (lead == 0xEF && position + 1 < text.size() && byteAt(position + 1) != 0xBF);
    if (threeByteLead && continues(position + 1) && continues(position + 2)) {
        position += 3;
        return true;
    }
    return false;
}

// What an ASCII byte that ends a run becomes: its entity, or nothing for a control character
// XML forbids.
std::string_view xmlEntity(unsigned char byte) {
    switch (byte) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&apos;";
        default:
            return "";
    }
}

void appendEscaped(std::string& escaped, std::string_view text) {
    // Text that needs no change is copied in runs; a run ends at a character to escape or drop.
    std::size_t runStart = 0;
    std::size_t position = 0;
    auto replace = [&](std::size_t end, std::size_t next, std::string_view with) {
        escaped.append(text.data() + runStart, end - runStart);
        escaped.append(with);
        runStart = position = next;
    };
    const std::size_t size = text.size();
    while (position < size) {
        const auto byte = static_cast<unsigned char>(text[position]);
        if (!kEndsRun[byte]) {
            ++position;
            continue;
        }
        if (isCommonXmlSequence(text, position)) {
            continue;
        }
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
        replace(position, position + 1, xmlEntity(byte));
    }
    escaped.append(text.data() + runStart, size - runStart);
}

}  // namespace

}  // namespace orvane
