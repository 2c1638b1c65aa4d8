/*
 * Reads simple http and https URLs by cutting the text from left to right: scheme, host, port,
 * then the rest. Doubtful text yields null rather than an error, which leaves the decision to the
 * caller's fuller parser. The host helpers work on text alone and look nothing up.
 */
#include "platform/http/PlainUrl.h"

#include <algorithm>
#include <charconv>

#include "platform/text/Ascii.h"

namespace orvane::http::detail {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '-' || c == '.' ||
           c == '_';
}

// Printable ASCII, without the characters whose handling differs between parsers.
bool isPlainTailCharacter(char c) {
    // Bytes from 0x80 up fail whether char is signed (they are negative) or unsigned (they exceed
    // 0x7f).
    return c > 0x20 && c < 0x7f && c != '%' && c != '\\';
}

// libcurl removes "." and ".." segments from the path it reports.
bool hasDotSegment(std::string_view path) {
    for (std::size_t start = 0; start < path.size();) {
        // "/a/../b" splits into "", "a", ".." and "b", so it matches; "/a..b" does not. The last
        // segment ends at the path's size.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "." || segment == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<ParsedUrl> parsePlainUrl(std::string_view text) {
    const std::size_t separator = text.find("://");
    if (separator == std::string_view::npos) {
        return std::nullopt;
    }
    std::string scheme = asciiLowercased(text.substr(0, separator));
    if (scheme != "http" && scheme != "https") {
        return std::nullopt;
    }
    std::string_view rest = text.substr(separator + 3);
    const std::size_t hostEnd = std::min(rest.find_first_of(":/?#"), rest.size());
    const std::string_view host = rest.substr(0, hostEnd);
    // An '@' or '[' is not a host character, so user info and IPv6 literals end here.
    if (host.empty() || !std::all_of(host.begin(), host.end(), isHostCharacter)) {
        return std::nullopt;
    }
    rest.remove_prefix(hostEnd);

    ParsedUrl parsed;
    parsed.scheme = std::move(scheme);
    parsed.host = std::string(host);
    if (rest.starts_with(':')) {
        rest.remove_prefix(1);
        const std::size_t digits = std::min(rest.find_first_of("/?#"), rest.size());
        int port = 0;
        const auto [end, failure] = std::from_chars(rest.data(), rest.data() + digits, port);
        // from_chars() would take "-1", hence the digit check. "65535" passes, "65536" and an
        // empty port do not, and "00080" reads as 80.
        if (digits == 0 || digits > 5 ||
            !std::all_of(rest.begin(), rest.begin() + digits, isDigit) || failure != std::errc() ||
            end != rest.data() + digits || port > 65535) {
            return std::nullopt;
        }
        parsed.port = port;
        rest.remove_prefix(digits);
    }
    if (!std::all_of(rest.begin(), rest.end(), isPlainTailCharacter)) {
        return std::nullopt;
    }
    // Dots in a query or fragment are harmless to the path: "/a?x=/../" stays plain.
    const std::string_view path = rest.substr(0, rest.find_first_of("?#"));
    if (hasDotSegment(path)) {
        return std::nullopt;
    }
    parsed.path = path.empty() ? "/" : std::string(path);
    return parsed;
}

std::string hostAsWritten(std::string_view text) {
    const auto colon = text.find(':');
    std::string_view rest = text.substr(colon + 1);
    if (!rest.starts_with("//")) {
        return {};
    }
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // For "//u:p@h:80/x" the authority "u:p@h:80" becomes "h:80", then "h". The last '@' counts,
    // as user info may hold one itself.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    // The colons inside "[::1]:443" belong to the address, so the cut is at the bracket.
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        return std::string(
            authority.substr(0, close == std::string_view::npos ? close : close + 1));
    }
    return std::string(authority.substr(0, authority.find(':')));
}

bool isReservedInvalidHost(std::string_view host) {
    std::string name = asciiLowercased(host);
    if (name.ends_with('.')) {
        name.pop_back();
    }
    // The dot in the suffix matters: "a.INVALID." matches, "notinvalid" does not.
    return name == "invalid" || name.ends_with(".invalid");
}

}  // namespace orvane::http::detail
