/*
 * claim() alternates between trying the lock and messaging its holder until one of the Outcome
 * values is settled. A process that gets `first` keeps the returned lock and then builds a
 * RunningCopy on the same folder; that order matters, because the constructor removes any socket
 * already at the path. Both sides share the socket name and a one-line exchange: the launcher
 * sends "show\n", and accept() runs the callback and answers "ok\n". claim() blocks its caller
 * between attempts, while the listening side runs from Qt signals.
 */
#include "Orvane/shell/RunningCopy.h"

#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <thread>

#include "Orvane/shell/LocalSocketRequest.h"

namespace orvane::shell {

namespace {

constexpr const char* kLockName = "instance.lock";
constexpr const char* kSocketName = "instance.socket";
constexpr const char kShowRequest[] = "show\n";
// An array rather than a pointer, so sizeof less the terminating zero gives the reply's length: 4
// - 1 = 3 bytes.
constexpr const char kShownReply[] = "ok\n";
// How long the running copy waits for a request that does not come.
constexpr int kRequestLimitMs = 2000;
constexpr auto kRetryPause = std::chrono::milliseconds(100);

using Clock = std::chrono::steady_clock;

// Asks the copy listening on `socketPath` to show itself; true once it said it did.
bool askToShow(const std::filesystem::path& socketPath, Clock::time_point deadline) {
    // A hung copy's full backlog fails the connect at once, and the caller tries again.
    return askLocalSocket(socketPath, kShowRequest, sizeof kShownReply - 1, deadline) ==
           kShownReply;
}

}  // namespace

std::filesystem::path runningCopyFolder() {
    // An empty value counts as unset: it would give the relative path "orvane", and launches from
    // different working directories would not meet.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        return std::filesystem::path(runtime) / "orvane";
    }
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored) /
           ("orvane-" + std::to_string(::geteuid()));
}

RunningCopy::Claim RunningCopy::claim(const std::filesystem::path& folder,
                                      std::chrono::milliseconds patience,
                                      const std::function<bool()>& giveUp) {
    const auto deadline = Clock::now() + patience;
    // sun_path also has to hold the terminating zero, hence >=: with Linux's 108 bytes the longest
    // usable path is 107.
    if ((folder / kSocketName).native().size() >= sizeof(sockaddr_un::sun_path)) {
        return {Outcome::unavailable, "the runtime folder's path is too long for a socket", {}};
    }
    for (;;) {
        auto lock = files::InstanceLock::tryAcquire(folder, kLockName);
        if (!lock) {
            return {Outcome::unavailable, lock.error().description, {}};
        }
        if (lock.value().held()) {
            return {Outcome::first, {}, std::move(lock).value()};
        }
        if (askToShow(folder / kSocketName, deadline)) {
            return {Outcome::shownOther, {}, {}};
        }
        // The coming pause counts against the deadline: with 5 s of patience, an attempt that
        // fails at 4.9 s or later is the last. Even with no patience at all, the lock and the
        // holder are each tried once before this test.
        if (Clock::now() + kRetryPause >= deadline || (giveUp && giveUp())) {
            return {Outcome::noAnswer, "the running copy did not answer", {}};
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

RunningCopy::RunningCopy(const std::filesystem::path& folder, std::function<void()> show,
                         QObject* parent)
    : QObject(parent), show_(std::move(show)), server_(std::make_unique<QLocalServer>()) {
    const QString path = QString::fromStdString((folder / kSocketName).string());
    // Whatever is there was left by a copy that ended: this one holds the lock.
    QLocalServer::removeServer(path);
    // Has to be set before listen(), which applies it to the socket it creates; it limits
    // connections to the same user.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        qWarning("orvane: later launches cannot reach this copy: %s",
                 qPrintable(server_->errorString()));
        return;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &RunningCopy::accept);
}

RunningCopy::~RunningCopy() {
    server_->close();
}

bool RunningCopy::listening() const {
    return server_->isListening();
}

void RunningCopy::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // The socket frees itself once disconnected, and as the timer's context object it takes
        // the pending timeout with it, so the abort below cannot reach a deleted socket.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kRequestLimitMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // The request may arrive in pieces, say "sh" and then "ow\n": without a full line,
            // wait for the next readyRead, unless more than 64 bytes have already come.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > 64) {
                    socket->abort();
                }
                return;
            }
            const QByteArray request = socket->readLine(64);
            if (request != kShowRequest) {
                socket->abort();
                return;
            }
            // Runs before the reply, so the launcher reads "ok" only after the callback has
            // returned.
            show_();
            socket->write(kShownReply);
            // Unlike abort(), this lets the pending reply go out before the socket closes.
            socket->disconnectFromServer();
        });
    }
}

}  // namespace orvane::shell
