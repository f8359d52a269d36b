#pragma once

// The light scrambling of the stored sample record. It works on character codes 1 to 255: a text's
// codes are the bytes of its UTF-8 form, and the scrambled text carries them as the characters
// U+0001 to U+00FF, so any path survives the round trip and the stored form never holds code 0.

#include "platform/user_interaction.h"

#include <QByteArray>
#include <QString>

namespace stampwell::filelist {

inline const QString kScrambleKey = QStringLiteral("quiltmap");

// Code-level forms: each code shifted by the key's code at the same position (the key repeating),
// wrapping within 1..255. Exact inverses of each other for every code from 1 to 255.
QByteArray scrambleCodes(const QByteArray& codes, const QByteArray& key);
QByteArray unscrambleCodes(const QByteArray& codes, const QByteArray& key);

// Text forms. Pending window events run once per character, as the record can be long.
QString scrambleText(const QString& text, const QString& key, platform::EventPump* events = nullptr);
// A character above U+00FF cannot come from scrambleText; it throws Failure 5.
QString unscrambleText(const QString& text, const QString& key, platform::EventPump* events = nullptr);

}  // namespace stampwell::filelist
