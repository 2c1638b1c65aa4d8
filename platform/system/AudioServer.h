#pragma once
// Whether a PulseAudio-compatible sound server answers (PULSE_SERVER, else the user's default
// socket). Any thread; blocks up to `timeout` while connecting, never starts a server itself.

#include <chrono>

namespace orvane::system {

bool audioServerReachable(std::chrono::milliseconds timeout = std::chrono::milliseconds(1500));

}  // namespace orvane::system
