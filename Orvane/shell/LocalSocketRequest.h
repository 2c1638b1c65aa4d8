#pragma once
// One request and its short reply over a local stream socket, bounded by a deadline: for the
// probes that run before the toolkit exists, where a peer that accepts and never answers must
// not hold the start-up.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvane::shell {

// Sends `request` to the socket at `path` and returns what came back until `replySize` bytes
// had arrived, the peer closed, or `deadline` passed; empty when it could not be sent. The
// connect does not wait: a listener whose backlog is full fails at once.
std::string askLocalSocket(const std::filesystem::path& path, std::string_view request,
                           size_t replySize, std::chrono::steady_clock::time_point deadline);

}  // namespace orvane::shell
