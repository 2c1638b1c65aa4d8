#pragma once
// A 128-bit UUID with the 36-character text form 8-4-4-4-12. Values are immutable and safe to
// share between threads; random() may be called from any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

class Uuid {
  public:
    using Bytes = std::array<std::uint8_t, 16>;

    // A fresh version 4 (random) UUID from the kernel's random source.
    static Uuid random();
    // Accepts exactly 8-4-4-4-12 hexadecimal digits in either case; anything else gives nothing.
    static std::optional<Uuid> parse(std::string_view text);

    explicit Uuid(const Bytes& bytes) : bytes_(bytes) {}

    // Upper-case text, for example "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string text() const;
    const Bytes& bytes() const { return bytes_; }

    bool operator==(const Uuid&) const = default;

  private:
    Bytes bytes_;
};

}  // namespace orvane
