#pragma once

// What a later start sends to the running window: a 4-byte big-endian length, then the paths in
// UTF-8, each ended by NUL. The window answers one byte once it has them. The length is checked
// before anything is kept, so a stray client can make the window hold no more than the limit.

#include <QByteArray>
#include <QStringList>

namespace stampwell::platform::qt {

inline constexpr qsizetype kHandOverLimit = 16 * 1024 * 1024;
inline const QByteArray kHandOverReceived = QByteArrayLiteral("\x01");

QByteArray handOverMessage(const QStringList& paths);

struct HandOverRead {
    enum State { Incomplete, Complete, Malformed } state = Incomplete;
    QStringList paths;
};

// Reads a message from the bytes received so far.
HandOverRead readHandOverMessage(const QByteArray& received);

}  // namespace stampwell::platform::qt
