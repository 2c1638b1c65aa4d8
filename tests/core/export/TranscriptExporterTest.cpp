#include "core/export/TranscriptExporter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/files/FolderClaim.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane;
using orvane::testing::runShell;
using orvane::testing::shellQuoted;
using orvane::testing::TemporaryFolder;
using Channel = TranscriptSegment::Channel;

namespace {

// 2026-03-05 09:07:30 UTC.
const TranscriptExporter::Date kStart =
    std::chrono::system_clock::time_point(std::chrono::seconds(1772701650));

TranscriptSegment segment(Channel channel, std::string original, std::string translated,
                          bool isFinal = true) {
    return TranscriptSegment(Uuid::random(), kStart - std::chrono::seconds(18), channel,
                             std::move(original), std::move(translated), isFinal);
}

class TranscriptExporterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "UTC", 1);
    }
    void TearDown() override {
        if (savedTz_) {
            ::setenv("TZ", savedTz_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
    }

    std::string unzipped(const std::filesystem::path& docx, const std::string& part) {
        auto out = runShell("unzip -p " + shellQuoted(docx) + " " + shellQuoted(part));
        EXPECT_EQ(out.exitStatus, 0) << part;
        return out.output;
    }

  private:
    std::optional<std::string> savedTz_;
};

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
    EXPECT_EQ(TranscriptExporter::toMarkdown("T", {}, kStart),
              "# T\n\n- **Date**: 2026-03-05 09:07\n" + kHeader + "- **Segments**: 0\n\n---\n");

    const std::vector<TranscriptSegment> segments = {
        segment(Channel::meeting, "Hello <b>&", ""),
        segment(Channel::myMic, "line one\nline two", "Bonjour"),
        segment(Channel::meeting, "live", "  ", false),  // blanks count as a translation
    };
    EXPECT_EQ(TranscriptExporter::toMarkdown("Orvane & <Co>", segments, kStart),
              "# Orvane & <Co>\n\n- **Date**: 2026-03-05 09:07\n" + kHeader +
                  "- **Segments**: 3\n\n---\n\n"
                  "**[09:07:12] Meeting Audio**\n> Hello <b>&\n\n"
                  "**[09:07:12] You (Mic)**\n> line one\nline two\n\nBonjour\n\n"
                  "**[09:07:12] Meeting Audio**\n> live\n\n  \n");
}

TEST_F(TranscriptExporterTest, wordPackageHoldsTheThreePartsExactly) {
    TemporaryFolder folder;
    const auto docx = folder / "meeting.docx";
    ASSERT_TRUE(TranscriptExporter::writeDocx(docx, "Orvane Meeting Transcript", {}, kStart).ok());
    const auto listing = runShell("unzip -Z1 " + shellQuoted(docx));
    ASSERT_EQ(listing.exitStatus, 0);
    for (const char* part : {"[Content_Types].xml\n", "_rels/.rels\n", "word/document.xml\n"}) {
        EXPECT_NE(listing.output.find(part), std::string::npos) << part << listing.output;
    }
    // unzip reads [...] as a pattern, so the brackets are escaped.
    const auto contentTypes = unzipped(docx, "\\[Content_Types\\].xml");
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
    const std::vector<TranscriptSegment> segments = {
        segment(Channel::meeting, "a & b <c> \"d\" 'e' &amp;", ""),
        segment(Channel::myMic, "x\x0By\x01z\xEF\xBF\xBE!\xFF", "  "),
    };
    ASSERT_TRUE(TranscriptExporter::writeDocx(docx, "R&D", segments, kStart).ok());
    const auto document = unzipped(docx, "word/document.xml");
    EXPECT_EQ(count(document, "<w:p>"), 1u + 2u + 3u);
    EXPECT_NE(document.find(">R&amp;D<"), std::string::npos);
    EXPECT_NE(document.find(">a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; &amp;amp;<"),
              std::string::npos);
    // Regression: characters XML 1.0 forbids made an ill-formed document that Word refuses.
    EXPECT_NE(document.find(">xyz!<"), std::string::npos);
    EXPECT_NE(document.find("[09:07:12] You (Mic)"), std::string::npos);
    EXPECT_NE(document.find("<w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">  </w:t>"),
              std::string::npos);
    EXPECT_NE(document.find("<w:rPr><w:color w:val=\"555555\"/></w:rPr>"), std::string::npos);
}

TEST_F(TranscriptExporterTest, replacesAnOldFileAndLeavesNoWorkingFolder) {
    TemporaryFolder tmp;
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    TemporaryFolder folder;
    {
        const auto existing = folder / "report.docx";
        std::ofstream(existing) << "junk that is not a zip";
        EXPECT_TRUE(TranscriptExporter::writeDocx(existing, "T", {}, kStart).ok());
        EXPECT_EQ(runShell("unzip -tq " + shellQuoted(existing)).exitStatus, 0);

        // Regression: zip adds ".zip" to a name without an extension and still exits 0.
        const auto bare = folder / "report";
        EXPECT_TRUE(TranscriptExporter::writeDocx(bare, "T", {}, kStart).ok());
        EXPECT_EQ(runShell("unzip -tq " + shellQuoted(bare)).exitStatus, 0);
        EXPECT_FALSE(std::filesystem::exists(folder / "report.zip"));

        // Regression: a relative destination landed inside the working folder and was deleted.
        const auto here = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        EXPECT_TRUE(TranscriptExporter::writeDocx("-relative.docx", "T", {}, kStart).ok());
        std::filesystem::current_path(here);
        EXPECT_TRUE(std::filesystem::exists(folder / "-relative.docx"));

        const auto missingFolder =
            TranscriptExporter::writeDocx(folder / "absent" / "x.docx", "T", {}, kStart);
        ASSERT_FALSE(missingFolder.ok());
        EXPECT_EQ(missingFolder.error().domain, "OrvaneExport");
        EXPECT_EQ(missingFolder.error().code, 15);
        EXPECT_EQ(missingFolder.error().description, "Failed to package .docx archive.");

        // A failed packing keeps the user's earlier file.
        const auto kept = TranscriptExporter::writeDocxForTesting(existing, "T", {}, "/bin/false");
        ASSERT_FALSE(kept.ok());
        EXPECT_EQ(kept.error().code, 1);
        EXPECT_EQ(runShell("unzip -tq " + shellQuoted(existing)).exitStatus, 0);

        const auto unlaunchable =
            TranscriptExporter::writeDocxForTesting(existing, "T", {}, folder / "no-zip-here");
        ASSERT_FALSE(unlaunchable.ok());
        EXPECT_EQ(unlaunchable.error().code, ENOENT);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1)
        << "only the destination folder";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);
    if (oldTmp) {
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

TEST_F(TranscriptExporterTest, removesWorkingFoldersThatKilledExportsLeft) {
    TemporaryFolder tmp;
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    const auto left = tmp / ("orvane-docx-" + Uuid::random().text());
    const auto running = tmp / ("orvane-docx-" + Uuid::random().text());
    {
        auto abandoned = files::FolderClaim::claim(left);  // let go as a killed export's is
        ASSERT_TRUE(abandoned.ok());
        std::filesystem::create_directory(left / "word");
        std::ofstream(left / "word" / "document.xml") << "the transcript";
    }
    auto inUse = files::FolderClaim::claim(running);  // another export, still going
    ASSERT_TRUE(inUse.ok());
    TemporaryFolder folder;
    EXPECT_TRUE(TranscriptExporter::writeDocx(folder / "a.docx", "T", {}, kStart).ok());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::filesystem::exists(left) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(running));
    if (oldTmp) {
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}
