#pragma once
// The application clipboard (QGuiApplication::clipboard()). GUI thread only; needs a
// QGuiApplication. On X11 what was copied goes away when the program quits.

#include "Orvane/history/Clipboard.h"

namespace orvane::history {

class QtClipboard final : public Clipboard {
  public:
    void putText(const std::string& text) override;
};

}  // namespace orvane::history
