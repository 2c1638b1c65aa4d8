#pragma once
// Case folding for identifiers that are ASCII by definition (locale codes, key names, URL
// schemes): only A-Z change, every other byte, UTF-8 sequences included, stays as it is. Pure,
// safe to call from any thread.

#include <string>
#include <string_view>

namespace orvane {

std::string asciiLowercased(std::string_view text);

}  // namespace orvane
