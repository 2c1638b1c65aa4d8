#pragma once
// The desktop clipboard as the history window writes it: one plain text that replaces whatever
// was there. GUI thread only. QtClipboard is the real one; tests keep the text in memory.

#include <string>

namespace orvane::history {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // Clears the clipboard, then puts `text` on it as plain text. Failures are not reported.
    virtual void putText(const std::string& text) = 0;
};

}  // namespace orvane::history
