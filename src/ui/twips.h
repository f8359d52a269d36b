#pragma once

#include <QRect>
#include <QtMath>

namespace stampwell::ui {

// The window is designed in twips; at 96 dots per inch a pixel is 15 of them.
inline constexpr double kTwipsPerPixel = 15.0;

inline int twipsToPixels(int twips) { return qRound(twips / kTwipsPerPixel); }

inline QRect twipsRect(int left, int top, int width, int height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

}  // namespace stampwell::ui
