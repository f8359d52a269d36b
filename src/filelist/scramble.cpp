/*
 * Shifts each byte by the key's byte at the same position, repeating the key and keeping every
 * result within 1 to 255, and undoes that shift. The text forms carry a string's UTF-8 bytes as
 * Latin-1 characters, and the reverse checks that range before decoding the bytes as UTF-8 again.
 */
#include "filelist/scramble.h"

#include "kernel/failure.h"

namespace stampwell::filelist {

namespace {

constexpr int kHighestCode = 255;

int keyCodeAt(const QByteArray& key, qsizetype position) {
    // The modulo repeats the key: with a three-byte key, position 4 uses the key's byte at index
    // 1.
    return static_cast<unsigned char>(key[position % key.size()]);
}

void letEventsRun(platform::EventPump* events) {
    if (events) events->processPendingEvents();
}

QByteArray scrambled(const QByteArray& codes, const QByteArray& key, platform::EventPump* events) {
    // An empty key would make the modulo in keyCodeAt divide by zero, so it is refused with
    // Failure 5 first.
    if (key.isEmpty()) throw Failure(failure_number::InvalidProcedureCall, "Invalid procedure call or argument");
    QByteArray result(codes.size(), '\0');
    for (qsizetype i = 0; i < codes.size(); ++i) {
        letEventsRun(events);
        int value = static_cast<unsigned char>(codes[i]) + keyCodeAt(key, i);
        // The wrap is by 255, not 256, so code 0 is never produced: 200 plus a key code of 100
        // gives 300, which is stored as 45.
        if (value > kHighestCode) value -= kHighestCode;
        result[i] = static_cast<char>(value);
    }
    return result;
}

QByteArray unscrambled(const QByteArray& codes, const QByteArray& key, platform::EventPump* events) {
    if (key.isEmpty()) throw Failure(failure_number::InvalidProcedureCall, "Invalid procedure call or argument");
    QByteArray result(codes.size(), '\0');
    for (qsizetype i = 0; i < codes.size(); ++i) {
        letEventsRun(events);
        int value = static_cast<unsigned char>(codes[i]) - keyCodeAt(key, i);
        // This reverses the wrap: 45 minus 100 is -55, and adding 255 gives back 200.
        if (value < 1) value += kHighestCode;
        result[i] = static_cast<char>(value);
    }
    return result;
}

QByteArray codesOfStoredText(const QString& text) {
    QByteArray codes;
    codes.reserve(text.size());
    for (const QChar character : text) {
        if (character.unicode() > kHighestCode)
            throw Failure(failure_number::InvalidProcedureCall, "Invalid procedure call or argument");
        codes.append(static_cast<char>(character.unicode()));
    }
    return codes;
}

}  // namespace

QByteArray scrambleCodes(const QByteArray& codes, const QByteArray& key) { return scrambled(codes, key, nullptr); }

QByteArray unscrambleCodes(const QByteArray& codes, const QByteArray& key) { return unscrambled(codes, key, nullptr); }

QString scrambleText(const QString& text, const QString& key, platform::EventPump* events) {
    return QString::fromLatin1(scrambled(text.toUtf8(), key.toUtf8(), events));
}

QString unscrambleText(const QString& text, const QString& key, platform::EventPump* events) {
    return QString::fromUtf8(unscrambled(codesOfStoredText(text), key.toUtf8(), events));
}

}  // namespace stampwell::filelist
