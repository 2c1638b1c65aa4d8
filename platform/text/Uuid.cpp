/*
 * Converts 128-bit identifiers between 16 raw bytes and their 36-character text, and draws new
 * ones from the kernel. parse() and text() both take the bytes in order, high half first, so
 * parsing the output of text() gives the same value back, though lower-case input comes back in
 * upper case.
 */
#include "platform/text/Uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

namespace orvane {

namespace {

// Positions of the hyphens in the text form.
constexpr bool isHyphenAt(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}
constexpr std::size_t kTextLength = 36;

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void fillRandom(Uuid::Bytes& bytes) {
    std::size_t filled = 0;
    // getrandom() may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // asks again for just the remainder.
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Without the kernel's random source no identifier can be trusted to be unique.
            std::abort();
        }
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace

Uuid Uuid::random() {
    Bytes bytes;
    fillRandom(bytes);
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != kTextLength) {
        return std::nullopt;
    }
    Bytes bytes{};
    // Counts digits only: 36 characters less 4 hyphens make 32, so nibble / 2 stays within 0 to
    // 15.
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < kTextLength; ++i) {
        if (isHyphenAt(i)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            continue;
        }
        const int value = hexValue(text[i]);
        if (value < 0) {
            return std::nullopt;
        }
        // The first digit moves up when the second arrives: "E6" gives 0x0E, then 0xE6. This needs
        // the bytes zeroed above.
        bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] << 4 | value);
        ++nibble;
    }
    return Uuid(bytes);
}

std::string Uuid::text() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(kTextLength);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            result.push_back('-');
        }
        result.push_back(kDigits[bytes_[i] >> 4]);
        result.push_back(kDigits[bytes_[i] & 0x0F]);
    }
    return result;
}

}  // namespace orvane
