/*
 * Makes one non-blocking exchange on a local stream socket: connect and send get a single try
 * each, then a poll loop gathers the reply, and a failure shows only as an empty or short string.
 */
#include "Orvane/shell/LocalSocketRequest.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace orvane::shell {

namespace {

int remainingMs(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // poll() takes a negative timeout as no limit, so a deadline 5 ms past must give 0, not -5.
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

std::string askLocalSocket(const std::filesystem::path& path, std::string_view request,
                           size_t replySize, std::chrono::steady_clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Room must remain for the terminating zero: the copy below leaves the last byte of the zeroed
    // field alone.
    if (path.native().size() >= sizeof address.sun_path) {
        return {};
    }
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return {};
    }
    std::string reply;
    pollfd watched{fd, POLLIN, 0};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        // Reads are not cut to size: with a replySize of 20, two full reads return 32 bytes.
        while (reply.size() < replySize && ::poll(&watched, 1, remainingMs(deadline)) == 1) {
            char buffer[16];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            reply.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    return reply;
}

}  // namespace orvane::shell
