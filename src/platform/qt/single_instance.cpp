/*
 * Lets one start per display own the window. claim takes a lock file and listens on a local socket
 * beside it. A start that cannot claim can send its paths with handOver and wait for a one-byte
 * receipt. The owner gathers each connection's bytes until a whole message arrives, answers, then
 * passes the paths to its receiver.
 */
#include "platform/qt/single_instance.h"

#include "platform/qt/hand_over_message.h"

#include <QGuiApplication>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace stampwell::platform::qt {

namespace {

constexpr int kConnectMs = 1000;
// The running window confirms on its event loop, which a long folder walk only lets run now and then.
constexpr int kConfirmMs = 5000;

QString safeForFileName(const QString& text) {
    QString safe = text;
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    // Anything but letters, digits, dot, underscore and hyphen becomes "_", so "xcb-:0" gives
    // "xcb-_0".
    return safe.replace(unsafe, QStringLiteral("_"));
}

bool writeAll(QLocalSocket& socket, const QByteArray& bytes) {
    socket.write(bytes);
    // Loops until Qt's write buffer is empty; a wait that times out or fails gives false.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(kConfirmMs)) return false;
    return true;
}

}  // namespace

QtInstanceLink::QtInstanceLink(const QString& folder, const QString& linkName)
    : folder_(folder), name_(QStringLiteral("stampwell-") + safeForFileName(linkName)) {}

QtInstanceLink::~QtInstanceLink() = default;

QString QtInstanceLink::socketPath() const { return folder_ + u'/' + name_ + QStringLiteral(".socket"); }

bool QtInstanceLink::claim() {
    auto lock = std::make_unique<QLockFile>(folder_ + u'/' + name_ + QStringLiteral(".lock"));
    // Only a dead holder makes the lock stale, never its age: the window may run for weeks.
    lock->setStaleLockTime(0);
    // Zero wait: a lock held by a living start fails at once instead of blocking this start.
    if (!lock->tryLock(0)) return false;
    lock_ = std::move(lock);
    QLocalServer::removeServer(socketPath());  // left behind by a start that crashed
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &QtInstanceLink::acceptConnections);
    // Should listening fail, later starts find nobody to hand over to and open windows of their own.
    server_.listen(socketPath());
    return true;
}

bool QtInstanceLink::handOver(const QStringList& paths) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kConnectMs)) return false;
    if (!writeAll(socket, handOverMessage(paths))) return false;
    // The receipt byte is sent only after the whole message was read, so it confirms delivery.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(kConfirmMs)) return false;
    return socket.read(1) == kHandOverReceived;
}

void QtInstanceLink::acceptConnections() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readHandOver(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readHandOver(socket);
    }
}

void QtInstanceLink::readHandOver(QLocalSocket* socket) {
    // Peeks rather than reads, so partial bytes stay queued and each readyRead parses the whole
    // message received so far.
    const HandOverRead read = readHandOverMessage(socket->peek(socket->bytesAvailable()));
    if (read.state == HandOverRead::Incomplete) return;
    if (read.state == HandOverRead::Malformed) {
        socket->abort();
        return;
    }
    // Drains the message and flushes the answer before calling the receiver, so the sender is
    // answered before the paths are handled.
    socket->readAll();
    socket->write(kHandOverReceived);
    socket->flush();
    socket->disconnectFromServer();
    if (receiver_) receiver_(read.paths);
}

QString linkNameFor(const QString& platform, const QString& display) {
    static const QRegularExpression screenSuffix(QStringLiteral("(:\\d+)\\.\\d+$"));
    QString name = display;
    // On X, ":0.0" becomes ":0", so both name one link; Wayland names are kept as given.
    if (platform == QLatin1String("xcb")) name.replace(screenSuffix, QStringLiteral("\\1"));
    return platform + u'-' + name;
}

std::unique_ptr<QtInstanceLink> displayInstanceLink() {
    const QString platform = QGuiApplication::platformName();
    QString display;
    // X uses DISPLAY; Wayland uses WAYLAND_DISPLAY, falling back to wayland-0; every other
    // platform gets no link.
    if (platform == QLatin1String("xcb"))
        display = qEnvironmentVariable("DISPLAY");
    else if (platform == QLatin1String("wayland"))
        display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    else
        return nullptr;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder there is nowhere for the lock and socket, so there is no link.
    if (folder.isEmpty()) return nullptr;
    return std::make_unique<QtInstanceLink>(folder, linkNameFor(platform, display));
}

}  // namespace stampwell::platform::qt
