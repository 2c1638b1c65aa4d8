#pragma once
// Standard base64 (RFC 4648, "+/" alphabet, "=" padding). Pure functions, any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

std::string base64Encode(const std::vector<std::uint8_t>& bytes);

// Strict: the length must be a multiple of four, padding only at the end, no blanks or line
// breaks, and unused bits of the last digit zero. Anything else gives nothing.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace orvane
