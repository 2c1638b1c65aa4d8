/*
 * Runs the transcript exporter to Markdown and to a Word package and checks the results byte for
 * byte, through unzip where a package is involved. Segments built by one helper go into
 * toMarkdown, documentXml or writeDocx, and the output is compared with literal text. The rest
 * covers how a package is made: a working folder is chosen from the environment, zip runs there,
 * and a failure must leave the user's earlier file intact and no working folder behind. The tests
 * steer this through TZ, XDG_RUNTIME_DIR, TMPDIR and the current directory, which belong to the
 * whole process, so the order of changing and restoring them matters.
 */
#include "core/export/TranscriptExporter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/files/FolderClaim.h"
#include "platform/text/Unicode.h"
#include "tests/support/BecomesTrue.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane;
using orvane::testing::runShell;
using orvane::testing::ScopedEnvironment;
using orvane::testing::shellQuoted;
using orvane::testing::SmallFileSystem;
using orvane::testing::TemporaryFolder;
using Channel = TranscriptSegment::Channel;

namespace {

// 2026-03-05 09:07:30 UTC.
const TranscriptExporter::Date kStart =
    std::chrono::system_clock::time_point(std::chrono::seconds(1772701650));

// Each segment starts 18 seconds before kStart, so 09:07:30 becomes the 09:07:12 seen in the
// expected headings. The id is random, which is harmless because the compared output does not
// contain it.
TranscriptSegment segment(Channel channel, std::string original, std::string translated,
                          bool isFinal = true) {
    return TranscriptSegment(Uuid::random(), kStart - std::chrono::seconds(18), channel,
                             std::move(original), std::move(translated), isFinal);
}

// gtest builds a new fixture for each test, so both variables are set afresh before each body
// runs. A test that needs other values overrides them locally.
class TranscriptExporterTest : public ::testing::Test {
  protected:
    // With -p unzip writes only the part's bytes to standard output, so the result can be compared
    // exactly. The check is EXPECT because gtest's fatal assertions cannot be used in a function
    // that returns a value; after a failure the caller still gets whatever was printed.
    std::string unzipped(const std::filesystem::path& docx, const std::string& part) {
        auto out = runShell("unzip -p " + shellQuoted(docx) + " " + shellQuoted(part));
        EXPECT_EQ(out.exitStatus, 0) << part;
        return out.output;
    }

    // The expected dates and headings are written in UTC, while the exporter prints local time.
    // Without this the literals would match only on a machine set to UTC.
    ScopedEnvironment tz_{"TZ", "UTC"};
    // The working folder's place is the tests' to choose.
    ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", nullptr};
};

// Counts matches of what in text. The search resumes one character after each match, so
// overlapping ones count too: "aa" is found twice in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

const std::string kHeader = "- **Captured with**: Orvane (100% Local On-Device Audio)\n";

}  // namespace

TEST_F(TranscriptExporterTest, markdownLayout) {
    // With no segments the file ends right after the rule, without the blank line that otherwise
    // leads into the first segment.
    EXPECT_EQ(TranscriptExporter::toMarkdown("T", {}, kStart),
              "# T\n\n- **Date**: 2026-03-05 09:07\n" + kHeader + "- **Segments**: 0\n\n---\n");

    // The three segments cover no translation, a real one, and one made of blanks. The last is
    // also not final, which must neither drop it nor mark it.
    const std::vector<TranscriptSegment> segments = {
        segment(Channel::meeting, "Hello <b>&", ""),
        segment(Channel::myMic, "line one\nline two", "Bonjour"),
        segment(Channel::meeting, "live", "  ", false),  // blanks count as a translation
    };
    // Markdown takes the title and texts without escaping, so & and < stay as they are. The line
    // break in the second original becomes a space, which keeps the whole text inside its one
    // quoted line. An empty translation adds nothing, whereas two blanks are written as a
    // paragraph of their own.
    EXPECT_EQ(TranscriptExporter::toMarkdown("Orvane & <Co>", segments, kStart),
              "# Orvane & <Co>\n\n- **Date**: 2026-03-05 09:07\n" + kHeader +
                  "- **Segments**: 3\n\n---\n\n"
                  "**[09:07:12] Meeting Audio**\n> Hello <b>&\n\n"
                  "**[09:07:12] You (Mic)**\n> line one line two\n\nBonjour\n\n"
                  "**[09:07:12] Meeting Audio**\n> live\n\n  \n");
}

// The exports write local times: zones with part-hour offsets, on both sides of UTC and across
// midnight, must shift the date and every heading alike.
TEST_F(TranscriptExporterTest, localTimesFollowZonesWithPartHourOffsets) {
    // Each row is 09:07 UTC moved by the zone's offset. Kathmandu gives 09:07 + 5:45 = 14:52, and
    // Marquesas gives 09:07 - 9:30 = 23:37 on 4 March, so the date line has to change with the
    // hour. Minutes differ between rows, which exposes code that handles whole hours only.
    const struct {
        const char* zone;
        const char* date;
        const char* heading;
    } zones[] = {
        {"UTC", "2026-03-05 09:07", "09:07:12"},
        {"Asia/Kathmandu", "2026-03-05 14:52", "14:52:12"},      // +05:45
        {"Australia/Adelaide", "2026-03-05 19:37", "19:37:12"},  // +10:30 (summer time)
        {"America/St_Johns", "2026-03-05 05:37", "05:37:12"},    // -03:30
        {"Pacific/Marquesas", "2026-03-04 23:37", "23:37:12"},   // -09:30, the day before
    };
    const std::vector<TranscriptSegment> segments = {segment(Channel::myMic, "hi", "salut")};
    for (const auto& z : zones) {
        SCOPED_TRACE(z.zone);
        // The C library quietly falls back to UTC when it cannot find a zone. Checking for the
        // zone's file first makes a machine without time zone data fail here rather than look like
        // wrong arithmetic.
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / z.zone));
        ::setenv("TZ", z.zone, 1);
        // TZ has just changed within the running process, so this passes only if the zone is
        // looked up again for each export and not kept from the first one.
        const std::string markdown = TranscriptExporter::toMarkdown("T", segments, kStart);
        EXPECT_NE(markdown.find("- **Date**: " + std::string(z.date) + "\n"), std::string::npos)
            << markdown;
        EXPECT_NE(markdown.find("**[" + std::string(z.heading) + "] You (Mic)**"),
                  std::string::npos)
            << markdown;
        // documentXml receives no export date, so the heading is the only time to check in the
        // Word body.
        const std::string document = TranscriptExporter::documentXml("T", segments);
        EXPECT_NE(document.find("[" + std::string(z.heading) + "] You (Mic)"), std::string::npos);
    }
}

TEST_F(TranscriptExporterTest, wordPackageHoldsTheThreePartsExactly) {
    TemporaryFolder folder;
    const auto docx = folder / "meeting.docx";
    ASSERT_TRUE(TranscriptExporter::writeDocx(docx, "Orvane Meeting Transcript", {}, kStart).ok());
    // The -Z1 listing has one bare name per line. The newline in each searched string makes the
    // match reach the end of the name, so "word/document.xml.bak" would not pass for the document.
    const auto listing = runShell("unzip -Z1 " + shellQuoted(docx));
    ASSERT_EQ(listing.exitStatus, 0);
    for (const char* part : {"[Content_Types].xml\n", "_rels/.rels\n", "word/document.xml\n"}) {
        EXPECT_NE(listing.output.find(part), std::string::npos) << part << listing.output;
    }
    // unzip reads [...] as a pattern, so the brackets are escaped.
    const auto contentTypes = unzipped(docx, "\\[Content_Types\\].xml");
    // Size and text are both non-fatal checks, so a mismatch reports the byte count along with the
    // differing text. The part ends at its closing tag with no newline after it.
    EXPECT_EQ(contentTypes.size(), 440u);
    EXPECT_EQ(contentTypes,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
              "  <Default Extension=\"rels\" "
              "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
              "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
              "  <Override PartName=\"/word/document.xml\" "
              "ContentType=\"application/"
              "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>\n"
              "</Types>");
    const auto rels = unzipped(docx, "_rels/.rels");
    EXPECT_EQ(rels.size(), 302u);
    EXPECT_EQ(rels,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<Relationships "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
              "  <Relationship Id=\"rId1\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "officeDocument\" Target=\"word/document.xml\"/>\n"
              "</Relationships>");
    const auto document = unzipped(docx, "word/document.xml");
    EXPECT_EQ(document.size(), 291u);
    // Without segments the body is just the title paragraph, and the export date given to
    // writeDocx does not appear. Word measures w:sz in half-points, so 32 means 16 points.
    EXPECT_EQ(document,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<w:document "
              "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n"
              "  <w:body><w:p><w:r><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr>"
              "<w:t xml:space=\"preserve\">Orvane Meeting Transcript</w:t></w:r></w:p>"
              "</w:body>\n</w:document>");
}

TEST_F(TranscriptExporterTest, wordBodyEscapesAndCountsParagraphs) {
    TemporaryFolder folder;
    const auto docx = folder / "escaped.docx";
    // The first text already contains "&amp;", which must be escaped again and not taken for
    // finished markup. The second mixes two control characters, the noncharacter U+FFFE (bytes EF
    // BF BE) and a lone FF byte that is not UTF-8. A hex escape runs on through following hex
    // digits, so letters a to f must not be put straight after one.
    const std::vector<TranscriptSegment> segments = {
        segment(Channel::meeting, "a & b <c> \"d\" 'e' &amp;", ""),
        segment(Channel::myMic, "x\x0By\x01z\xEF\xBF\xBE!\xFF", "  "),
    };
    ASSERT_TRUE(TranscriptExporter::writeDocx(docx, "R&D", segments, kStart).ok());
    const auto document = unzipped(docx, "word/document.xml");
    // One paragraph for the title, two for the first segment (heading and text), and three for the
    // second, whose blank translation still gets its own: six in all.
    EXPECT_EQ(count(document, "<w:p>"), 1u + 2u + 3u);
    EXPECT_NE(document.find(">R&amp;D<"), std::string::npos);
    // The > and < around the searched text are the ends of the neighbouring tags, so the match
    // covers the run's whole text and nothing may be left over on either side.
    EXPECT_NE(document.find(">a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; &amp;amp;<"),
              std::string::npos);
    // Regression: characters XML 1.0 forbids made an ill-formed document that Word refuses.
    EXPECT_NE(document.find(">xyz!<"), std::string::npos);
    EXPECT_NE(document.find("[09:07:12] You (Mic)"), std::string::npos);
    // The translation of two blanks must arrive unchanged. Without xml:space="preserve" a reader
    // may drop them.
    EXPECT_NE(document.find("<w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">  </w:t>"),
              std::string::npos);
    EXPECT_NE(document.find("<w:rPr><w:color w:val=\"555555\"/></w:rPr>"), std::string::npos);
}

TEST_F(TranscriptExporterTest, replacesAnOldFileAndLeavesNoWorkingFolder) {
    TemporaryFolder tmp;
    // The fixture leaves the runtime folder unset, so naming a temporary folder here sends the
    // working folders into tmp, where the last checks can count them.
    const ScopedEnvironment tmpdir("TMPDIR", tmp.path().c_str());
    // Made after TMPDIR was changed, so it lies inside tmp. That is the one entry expected there
    // at the end; declaring it earlier would change the count.
    TemporaryFolder folder;
    {
        const auto existing = folder / "report.docx";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the export replaces it.
        std::ofstream(existing) << "junk that is not a zip";
        EXPECT_TRUE(TranscriptExporter::writeDocx(existing, "T", {}, kStart).ok());
        // unzip -t checks each entry against its checksum and exits with 0 only for a sound
        // archive, so leftover junk would fail here.
        EXPECT_EQ(runShell("unzip -tq " + shellQuoted(existing)).exitStatus, 0);

        // Regression: zip adds ".zip" to a name without an extension and still exits 0.
        const auto bare = folder / "report";
        EXPECT_TRUE(TranscriptExporter::writeDocx(bare, "T", {}, kStart).ok());
        EXPECT_EQ(runShell("unzip -tq " + shellQuoted(bare)).exitStatus, 0);
        EXPECT_FALSE(std::filesystem::exists(folder / "report.zip"));

        // Regression: a relative destination landed inside the working folder and was deleted.
        const auto here = std::filesystem::current_path();
        // The current directory is shared by the whole process, so it is put back before anything
        // is checked. The export in between uses EXPECT, since an ASSERT would return and leave
        // later code in the wrong folder. The leading dash in the name also shows that zip does
        // not read it as an option.
        std::filesystem::current_path(folder.path());
        EXPECT_TRUE(TranscriptExporter::writeDocx("-relative.docx", "T", {}, kStart).ok());
        std::filesystem::current_path(here);
        EXPECT_TRUE(std::filesystem::exists(folder / "-relative.docx"));

        // Regression: every failure said only "Failed to package .docx archive.", whatever
        // the cause; zip's own account of it now follows, naming the chosen destination.
        std::ofstream(folder / "plain-file") << "x";
        // The three rows fail for different reasons: a missing parent, a regular file standing
        // where a folder is needed, and /proc, where even root cannot create files.
        const struct {
            std::filesystem::path destination;
            const char* cause;
        } unwritable[] = {
            {folder / "absent" / "x.docx", "No such file or directory"},
            {folder / "plain-file" / "x.docx", "Not a directory"},
            {"/proc/orvane-export.docx", "No such file or directory"},
        };
        for (const auto& c : unwritable) {
            const auto failed = TranscriptExporter::writeDocx(c.destination, "T", {}, kStart);
            ASSERT_FALSE(failed.ok()) << c.destination;
            EXPECT_EQ(failed.error().domain, "OrvaneExport");
            EXPECT_EQ(failed.error().code, 15);
            // The lines zip printed are joined with "; " after the fixed sentence. They already
            // name the destination, so no "Could not save" comes before them, unlike the full disk
            // case below.
            EXPECT_EQ(failed.error().description,
                      "Failed to package .docx archive. zip I/O error: " + std::string(c.cause) +
                          "; zip error: Could not create output file (" + c.destination.string() +
                          ").");
        }
        // Helper files are removed as soon as they have served, because the last check counts what
        // is left in the folder.
        std::filesystem::remove(folder / "plain-file");

        // A failed packing keeps the user's earlier file.
        const auto kept = TranscriptExporter::writeDocxForTesting(existing, "T", {}, "/bin/false");
        ASSERT_FALSE(kept.ok());
        // /bin/false prints nothing and exits with 1, which becomes the code.
        EXPECT_EQ(kept.error().code, 1);
        EXPECT_EQ(runShell("unzip -tq " + shellQuoted(existing)).exitStatus, 0);

        // A full disk, as zip reports it.
        const auto fullDisk = folder / "full-disk-zip";
        std::ofstream(fullDisk) << "#!/bin/sh\n"
                                   "echo 'zip I/O error: No space left on device' >&2\n"
                                   "echo 'zip error: Output file write failure (write error on "
                                   "zip file)' >&2\nexit 14\n";
        // The script needs the execute permission to be launched. Its stream was closed by the
        // previous statement, as Linux refuses to run a file that is still open for writing.
        std::filesystem::permissions(fullDisk, std::filesystem::perms::owner_all);
        const auto full = TranscriptExporter::writeDocxForTesting(existing, "T", {}, fullDisk);
        ASSERT_FALSE(full.ok());
        EXPECT_EQ(full.error().code, 14);
        // zip's words do not say which file was being saved here, so the destination is put in
        // front of them.
        EXPECT_EQ(full.error().description,
                  "Could not save " + existing.string() +
                      ": Failed to package .docx archive. zip I/O error: No space left on device; "
                      "zip error: Output file write failure (write error on zip file).");
        EXPECT_EQ(runShell("unzip -tq " + shellQuoted(existing)).exitStatus, 0);
        std::filesystem::remove(fullDisk);

        // A zip that never ended held the export, on the main thread, for good.
        const auto hanging = folder / "hanging-zip";
        // exec turns the shell into sleep instead of starting a second process, so stopping the
        // launched process stops the sleep as well.
        std::ofstream(hanging) << "#!/bin/sh\nexec sleep 30\n";
        std::filesystem::permissions(hanging, std::filesystem::perms::owner_all);
        const auto cutOff = TranscriptExporter::writeDocxForTesting(existing, "T", {}, hanging,
                                                                    std::chrono::milliseconds(300));
        ASSERT_FALSE(cutOff.ok());
        // A run cut off at its limit has no exit status to pass on, so the code is the system's
        // ETIMEDOUT. The 300 ms limit is far below the 30 s sleep, so the program cannot end by
        // itself first.
        EXPECT_EQ(cutOff.error().code, ETIMEDOUT);
        EXPECT_EQ(runShell("unzip -tq " + shellQuoted(existing)).exitStatus, 0);
        std::filesystem::remove(hanging);

        const auto unlaunchable =
            TranscriptExporter::writeDocxForTesting(existing, "T", {}, folder / "no-zip-here");
        ASSERT_FALSE(unlaunchable.ok());
        // The program does not exist, so launching it fails and the code is the system error, not
        // an exit status.
        EXPECT_EQ(unlaunchable.error().code, ENOENT);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1)
        << "only the destination folder";
    // The three are report.docx, report and -relative.docx. A partial archive left by one of the
    // failed exports would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);
}

// The parts are written on a memory file system (the user's runtime folder, else /dev/shm)
// unless the user named a temporary folder and has no runtime folder, and are gone once the
// export returns.
TEST_F(TranscriptExporterTest, theWorkingFolderIsMadeInTheRuntimeFolderElseInMemoryElseTemporary) {
    // These are made before TMPDIR is changed, so the destination folder is not inside tmp, and
    // tmp can be expected to be empty after each export.
    TemporaryFolder runtime, tmp, folder;
    // A zip that notes where it runs, then packs as the real one.
    const auto zip = folder / "noting-zip";
    // The exporter starts zip inside its working folder, so pwd reveals a path that is gone by the
    // time the export returns. exec hands over the arguments unchanged and lets the real zip's
    // exit status through.
    std::ofstream(zip) << "#!/bin/sh\npwd > " << shellQuoted(folder / "ran-in")
                       << "\nexec /usr/bin/zip \"$@\"\n";
    std::filesystem::permissions(zip, std::filesystem::perms::owner_all);
    const std::filesystem::path sharedMemory = "/dev/shm";
    // A usable runtime folder wins even when TMPDIR is set. One that does not exist or is a
    // relative path is passed over in favour of TMPDIR, and with neither variable set the choice
    // is /dev/shm. The pointers refer to paths held by the objects above, which outlive the loop.
    const struct {
        const char* runtimeDir;
        const char* tmpDir;
        const std::filesystem::path* expectedParent;
    } cases[] = {
        {runtime.path().c_str(), tmp.path().c_str(), &runtime.path()},
        {nullptr, tmp.path().c_str(), &tmp.path()},
        {"/nonexistent-orvane-runtime", tmp.path().c_str(), &tmp.path()},
        {"relative-runtime", tmp.path().c_str(), &tmp.path()},
        {nullptr, nullptr, &sharedMemory},
        {runtime.path().c_str(), nullptr, &runtime.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.runtimeDir ? c.runtimeDir : "unset") + ", TMPDIR " +
                     (c.tmpDir ? c.tmpDir : "unset"));
        const ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", c.runtimeDir);
        const ScopedEnvironment tmpdir("TMPDIR", c.tmpDir);
        const auto docx = folder / "report.docx";
        ASSERT_TRUE(TranscriptExporter::writeDocxForTesting(docx, "T", {}, zip).ok());
        EXPECT_EQ(runShell("unzip -tq " + shellQuoted(docx)).exitStatus, 0);
        std::ifstream noted(folder / "ran-in");
        std::string ranIn;
        // getline drops the newline that pwd prints. Kept in the path, it would make the later
        // check that the folder is gone pass for a name that never existed.
        std::getline(noted, ranIn);
        EXPECT_EQ(std::filesystem::path(ranIn).parent_path(), *c.expectedParent);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(runtime.path()), {}), 0);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 0);
        EXPECT_FALSE(std::filesystem::exists(ranIn));
    }
}

TEST_F(TranscriptExporterTest, markdownKeepsEachTextValidAndOnItsLine) {
    // Regression: control characters, bytes that are not UTF-8 and line breaks from the
    // recognizer or the translation service went into the file as they came, so one reply could
    // end a quote or start a heading of its own.
    const struct {
        // A std::string and not a C string, because one case holds a NUL byte that would otherwise
        // end the text early. Line separators turn into a space, a run of them into just one,
        // while other control characters and invalid bytes vanish: "\r\n" gives one space, and an
        // escape sequence loses only its ESC and keeps "[2J".
        std::string text;
        std::string written;
    } cases[] = {
        {"one\ntwo\r\nthree\rfour", "one two three four"},
        {"a\n\n\n# Heading", "a # Heading"},
        {"vertical\vtab\ffeed", "vertical tab feed"},
        {"next\u0085line\u2028sep\u2029para", "next line sep para"},
        {"bell\x07nul" + std::string(1, '\0') + "esc\x1B[2Jdel\x7F", "bellnulesc[2Jdel"},
        {"c1\u0080\u009Bx", "c1x"},
        {"bad \xFF\xC3( cut \xE2\x82", "bad ( cut "},
        {"tab\tstays, \u00e9t\u00e9 \u4f60\u597d \U0001F600",
         "tab\tstays, \u00e9t\u00e9 \u4f60\u597d \U0001F600"},
        {"\uFFFE\uFFFFnon", "non"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same text serves as original and translation, so both ways into the file are
        // covered. The title is cleaned too: its line break becomes a space and the control
        // character goes, leaving "T itle".
        const std::string markdown = TranscriptExporter::toMarkdown(
            "T\nitle\x01", {segment(Channel::meeting, c.text, c.text)}, kStart);
        EXPECT_TRUE(isValidUtf8(markdown));
        // rfind with position 0 can match only at the very start, so this asks whether the file
        // begins with the title line.
        EXPECT_EQ(markdown.rfind("# T itle\n", 0), 0u);
        const std::string tail =
            "**[09:07:12] Meeting Audio**\n> " + c.written + "\n\n" + c.written + "\n";
        // Sizes are unsigned, so without this check a shorter output would make the subtraction
        // below wrap around and substr throw.
        ASSERT_GE(markdown.size(), tail.size());
        EXPECT_EQ(markdown.substr(markdown.size() - tail.size()), tail);
    }
}

TEST_F(TranscriptExporterTest, aFullRuntimeFolderFallsBackToTheTemporaryFolder) {
    // Regression: the Word export failed with "No space left on device" naming a hidden
    // working folder when the runtime folder (a small tmpfs with a quota) was full.
    SmallFileSystem runtime(64 * 1024);
    ORVANE_SKIP_UNLESS_MOUNTED(runtime);
    // Both are made before TMPDIR is replaced, so the destination lies outside tmp and the check
    // for an empty tmp holds.
    TemporaryFolder tmp, folder;
    const ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.path().c_str());
    const ScopedEnvironment tmpdir("TMPDIR", tmp.path().c_str());
    runtime.fill();
    // 200 copies of one segment make a document with a real need for space, so it cannot slip into
    // a few spare bytes of the full folder.
    const std::vector<TranscriptSegment> segments(200, segment(Channel::meeting, "words", "mots"));
    const auto docx = folder / "report.docx";
    const Status written = TranscriptExporter::writeDocx(docx, "T", segments, kStart);
    ASSERT_TRUE(written.ok()) << written.error().description;
    EXPECT_NE(unzipped(docx, "word/document.xml").find(">mots<"), std::string::npos);
    // The one entry is what fill() put there. A working folder abandoned after the failed attempt
    // would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(runtime.path()), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 0);

    // With nowhere to work, the error names the destination and the full folder, not the
    // working folder.
    SmallFileSystem alsoFull(64 * 1024);
    alsoFull.fill();
    const ScopedEnvironment fullTmp("TMPDIR", alsoFull.path().c_str());
    const Status failed = TranscriptExporter::writeDocx(docx, "T", segments, kStart);
    ASSERT_FALSE(failed.ok());
    // Both candidate folders are full now, and the message names the temporary one, which was
    // tried last.
    EXPECT_EQ(failed.error().description,
              "Could not save " + docx.string() + ": Could not write the document's parts in " +
                  alsoFull.path().string() + ": No space left on device");
    EXPECT_EQ(runShell("unzip -tq " + shellQuoted(docx)).exitStatus, 0);  // the earlier one
}

TEST_F(TranscriptExporterTest, removesWorkingFoldersThatKilledExportsLeft) {
    TemporaryFolder tmp;
    const char* oldTmp = std::getenv("TMPDIR");
    // setenv may invalidate the pointer that getenv returned, so the value is copied first.
    // Afterwards oldTmp serves only to tell whether the variable was set.
    const std::string savedTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    const auto left = tmp / ("orvane-docx-" + Uuid::random().text());
    const auto running = tmp / ("orvane-docx-" + Uuid::random().text());
    {
        auto abandoned = files::FolderClaim::claim(left);  // let go as a killed export's is
        ASSERT_TRUE(abandoned.ok());
        // A folder with contents, so the clean-up has to delete the whole tree and not just an
        // empty directory.
        std::filesystem::create_directory(left / "word");
        std::ofstream(left / "word" / "document.xml") << "the transcript";
    }
    // This claim lives until the end of the test, so the folder counts as in use while the export
    // below cleans up.
    auto inUse = files::FolderClaim::claim(running);  // another export, still going
    ASSERT_TRUE(inUse.ok());
    TemporaryFolder folder;
    EXPECT_TRUE(TranscriptExporter::writeDocx(folder / "a.docx", "T", {}, kStart).ok());
    // The removal may still be going on when writeDocx returns, hence the wait of up to 20
    // seconds. The result is not needed, because the next check looks at the folder itself.
    orvane::testing::becomesTrue([&] { return !std::filesystem::exists(left); },
                                 std::chrono::seconds(20));
    EXPECT_FALSE(std::filesystem::exists(left));
    // Checked after the wait, because before the clean-up had run it would hold whatever the code
    // did.
    EXPECT_TRUE(std::filesystem::exists(running));
    // A variable that was unset is unset again, since an empty TMPDIR is not the same as none.
    if (oldTmp) {
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}
