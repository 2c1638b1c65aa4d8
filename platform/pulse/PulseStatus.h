#pragma once
// What a status of the sound-server capture means, in words a user reads: the capture reports
// the server's error codes (and kNoDefaultOutput) as bare numbers.

#include <string>

namespace orvane::pulse {

// Whether `code` says the sound server stopped or cannot be reached at all.
bool isServerGone(long code);
// The cause `code` names, as a phrase to follow "could not start: " ("the sound server is not
// running"); the server's own text for codes without one of ours.
std::string statusCause(long code);

}  // namespace orvane::pulse
