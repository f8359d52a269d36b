/*
 * The text is read in the C locale, so the decimal separator is always a point, whatever the
 * user's locale.
 */
#include "app/integer_text.h"

#include "kernel/failure.h"

#include <QLocale>
#include <cmath>

namespace stampwell::app {

namespace {
inline constexpr int kTypeMismatch = 13;
}

std::int16_t toInteger16(const QString& text) {
    bool isNumber = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &isNumber);
    // A parsed infinity or NaN is refused as a type mismatch, not as an overflow.
    if (!isNumber || !std::isfinite(value)) throw Failure(kTypeMismatch, "Type mismatch");
    // For example 2.5 gives 2 and 3.5 gives 4, while 32767.5 rounds to 32768 and overflows.
    const double rounded = std::nearbyint(value);  // the default rounding mode rounds half to even
    if (rounded < -32768.0 || rounded > 32767.0) throw Failure(failure_number::Overflow, "Overflow");
    return static_cast<std::int16_t>(rounded);
}

}  // namespace stampwell::app
