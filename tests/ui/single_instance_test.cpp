// The link between starts of the window program: the socket, the lock and the message they exchange.

#include "platform/qt/hand_over_message.h"
#include "platform/qt/single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace stampwell::platform::qt;

namespace {

// Hands over from another thread, as a second process would, while this thread's event loop lets
// the holding link answer.
bool handOverFromAnotherStart(QtInstanceLink& other, const QStringList& paths) {
    auto answer = std::async(std::launch::async, [&] { return other.handOver(paths); });
    const QDeadlineTimer deadline(15000);
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return answer.get();
}

// Binds a socket to the path and closes it without listening: the file stays behind.
void leaveSocketFile(const QString& path) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(static_cast<size_t>(name.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    EXPECT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(socket);
}

QByteArray lengthThen(quint32 length, const QByteArray& body) {
    QByteArray message(4, '\0');
    qToBigEndian(length, message.data());
    return message + body;
}

}  // namespace

TEST(InstanceLink, TheFirstStartHoldsTheLinkAndLaterStartsHandTheirPathsOver) {
    QTemporaryDir runtime;
    QtInstanceLink first(runtime.path(), "xcb-:7");
    QtInstanceLink second(runtime.path(), "xcb-:7");
    QtInstanceLink otherDisplay(runtime.path(), "xcb-:8");
    QList<QStringList> received;
    first.setReceiver([&](const QStringList& paths) { received << paths; });

    EXPECT_FALSE(second.handOver({"/early.psd"}));  // nobody holds the link yet
    ASSERT_TRUE(first.claim());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(otherDisplay.claim());  // each display has a window of its own

    const QStringList paths = {"/photos/a b.psd", QString::fromUtf8("/caf\xc3\xa9/\xe2\x9c\x93.psb"), "/x\ny.psd"};
    EXPECT_TRUE(handOverFromAnotherStart(second, paths));
    EXPECT_TRUE(handOverFromAnotherStart(second, {}));  // a start without paths only brings the window forward
    EXPECT_EQ(received, (QList<QStringList>{paths, {}}));
}

TEST(InstanceLink, ASocketLeftByACrashedStartNeverBlocksANewOne) {
    QTemporaryDir runtime;
    QtInstanceLink crashed(runtime.path(), "xcb-:7");
    // A socket file nobody listens on, as a killed window leaves it. (A lock naming a dead process is
    // shown by the end-to-end test, which kills a real window.)
    leaveSocketFile(crashed.socketPath());
    ASSERT_TRUE(QFileInfo(crashed.socketPath()).exists());

    QtInstanceLink next(runtime.path(), "xcb-:7");
    EXPECT_FALSE(next.handOver({"/a.psd"}));
    ASSERT_TRUE(next.claim());
    QStringList received;
    next.setReceiver([&](const QStringList& paths) { received = paths; });
    QtInstanceLink later(runtime.path(), "xcb-:7");
    EXPECT_TRUE(handOverFromAnotherStart(later, {"/b.psd"}));
    EXPECT_EQ(received, QStringList{"/b.psd"});
}

TEST(InstanceLink, LinkNamesTellDisplaysApart) {
    EXPECT_EQ(linkNameFor("xcb", ":0"), "xcb-:0");
    EXPECT_EQ(linkNameFor("xcb", ":0.0"), "xcb-:0");
    EXPECT_EQ(linkNameFor("xcb", "host:10.1"), "xcb-host:10");
    EXPECT_EQ(linkNameFor("wayland", "wayland-1"), "wayland-wayland-1");
    QTemporaryDir runtime;
    EXPECT_EQ(QtInstanceLink(runtime.path(), "wayland-/run/user/1000/w.sock").socketPath(),
              runtime.path() + "/stampwell-wayland-_run_user_1000_w.sock.socket");
}

TEST(HandOverMessage, ReadsWholeMessagesAndRefusesDamagedOnes) {
    const QByteArray good = handOverMessage({"/a.psd", "/b c"});
    EXPECT_EQ(readHandOverMessage(good).state, HandOverRead::Complete);
    EXPECT_EQ(readHandOverMessage(good).paths, QStringList({"/a.psd", "/b c"}));
    struct Case {
        const char* what;
        QByteArray received;
        HandOverRead::State expected;
    } const cases[] = {
        {"nothing yet", "", HandOverRead::Incomplete},
        {"part of the length", good.left(3), HandOverRead::Incomplete},
        {"part of the paths", good.chopped(1), HandOverRead::Incomplete},
        {"no paths", lengthThen(0, ""), HandOverRead::Complete},
        {"more than the length says", good + "x", HandOverRead::Malformed},
        {"a path without its end", lengthThen(2, "/a"), HandOverRead::Malformed},
        {"over the limit", lengthThen(kHandOverLimit + 1, "/a"), HandOverRead::Malformed},
        {"the largest length", lengthThen(0xffffffffu, ""), HandOverRead::Malformed},
    };
    for (const Case& c : cases) EXPECT_EQ(readHandOverMessage(c.received).state, c.expected) << c.what;
}
