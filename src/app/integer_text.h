#pragma once

#include <QString>
#include <cstdint>

namespace stampwell::app {

// Converts stored text to a 16-bit signed integer the way the settings are read back: blanks around
// the number are allowed and a fraction rounds half to even. Text that is no number throws Failure 13
// (type mismatch); a number outside -32768..32767 throws Failure 6 (overflow).
std::int16_t toInteger16(const QString& text);

}  // namespace stampwell::app
