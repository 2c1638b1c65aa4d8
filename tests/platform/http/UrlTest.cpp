#include <gtest/gtest.h>

#include "platform/http/Url.h"

using namespace orvane;
using namespace orvane::http;

// Plain URLs are read without libcurl, the others by libcurl's parser: both give the same parts.
TEST(Url, keepsTheHostExactlyAsWritten) {
    struct Case {
        const char* text;
        const char* host;
        std::optional<int> port;
        const char* path;
    };
    const Case cases[] = {
        {"http://127.0.0.1:11434/v1/chat/completions", "127.0.0.1", 11434, "/v1/chat/completions"},
        {"https://api.example.com/v1/messages?x=1#f", "api.example.com", std::nullopt,
         "/v1/messages"},
        {"http://LOCALHOST:80/x", "LOCALHOST", 80, "/x"},
        {"http://127.1/x", "127.1", std::nullopt, "/x"},  // the parser alone would say 127.0.0.1
        {"http://%6cocalhost/", "%6cocalhost", std::nullopt, "/"},
        {"http://[::1]:8080/x", "[::1]", 8080, "/x"},
        {"http://user:secret@localhost:5/p", "localhost", 5, "/p"},
        {"http://localhost", "localhost", std::nullopt, "/"},
        {"http:/localhost/x", "", std::nullopt, "/x"},  // no "//": no authority as written
        {"ftp://files.example.com/a", "files.example.com", std::nullopt, "/a"},
        {"http://h.example:8080?x=/a", "h.example", 8080, "/"},
        {"http://h.example/a/./b/../c", "h.example", std::nullopt, "/a/c"},
        {"http://h.example:0080/%61", "h.example", 80, "/%61"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<ParsedUrl> parsed = parseUrl(c.text);
        ASSERT_TRUE(parsed.ok());
        EXPECT_EQ(parsed.value().host, c.host);
        EXPECT_EQ(parsed.value().port, c.port);
        EXPECT_EQ(parsed.value().path, c.path);
    }
    EXPECT_EQ(parseUrl("HTTPS://example.com/").value().scheme, "https");
}

TEST(Url, rejectsTextThatIsNoAbsoluteUrl) {
    for (const char* text : {"", "localhost/x", "just words", "http://a b/", "://x"}) {
        SCOPED_TRACE(text);
        Result<ParsedUrl> parsed = parseUrl(text);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().code, urlerror::kBadURL);
    }
    EXPECT_FALSE(parseUrl(std::string_view("http://a\0b/", 11)).ok());
}
