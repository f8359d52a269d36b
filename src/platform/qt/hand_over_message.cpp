/*
 * Builds and parses the hand-over message. handOverMessage puts the byte count of the NUL-ended
 * UTF-8 paths in front of them. readHandOverMessage is called again with everything received so
 * far until it answers complete or malformed.
 */
#include "platform/qt/hand_over_message.h"

#include <QtEndian>

namespace stampwell::platform::qt {

namespace {
constexpr qsizetype kLengthBytes = 4;
}

QByteArray handOverMessage(const QStringList& paths) {
    QByteArray body;
    for (const QString& path : paths) body += path.toUtf8() + '\0';
    QByteArray message(kLengthBytes, '\0');
    qToBigEndian(static_cast<quint32>(body.size()), message.data());
    return message + body;
}

HandOverRead readHandOverMessage(const QByteArray& received) {
    if (received.size() < kLengthBytes) return {};
    const qsizetype length = qFromBigEndian<quint32>(received.constData());
    // More bytes than the stated length count as malformed, because one connection carries one
    // message.
    if (length > kHandOverLimit || received.size() > kLengthBytes + length) return {HandOverRead::Malformed, {}};
    if (received.size() < kLengthBytes + length) return {};
    const QByteArray body = received.mid(kLengthBytes);
    if (!body.isEmpty() && !body.endsWith('\0')) return {HandOverRead::Malformed, {}};
    HandOverRead read{HandOverRead::Complete, {}};
    // Drops the final NUL and skips empty names, so "a\0\0b\0" yields a and b, and an empty body
    // yields no paths.
    for (const QByteArray& path : body.chopped(body.isEmpty() ? 0 : 1).split('\0'))
        if (!path.isEmpty()) read.paths << QString::fromUtf8(path);
    return read;
}

}  // namespace stampwell::platform::qt
