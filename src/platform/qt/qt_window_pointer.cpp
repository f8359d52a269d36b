/*
 * Keeps the wanted pointer kind and custom cursor apart from the window and reapplies them
 * whenever the window, the kind or the cursor changes. Also reads cursor files into a QCursor that
 * keeps their own hot spot.
 */
#include "platform/qt/qt_window_pointer.h"

#include "kernel/failure.h"

#include <QFile>
#include <QPixmap>
#include <QtEndian>

namespace stampwell::platform::qt {

namespace {

inline constexpr int kInvalidPicture = 481;
inline constexpr int kCursorResourceType = 2;

// A cursor file's header: reserved, type, count, then the first entry, whose words 2 and 3 are the
// hot spot. Anything shorter or of another type has no hot spot of its own.
QPoint hotSpotOf(const QByteArray& file) {
    constexpr qsizetype kHeader = 6, kEntryHotSpot = 4, kNeeded = kHeader + kEntryHotSpot + 4;
    // Needs 14 bytes: 6 for the header, then the first entry, whose hot-spot words sit at offsets
    // 10 and 12.
    if (file.size() < kNeeded) return {-1, -1};
    const auto word = [&](qsizetype offset) { return qFromLittleEndian<quint16>(file.constData() + offset); };
    if (word(0) != 0 || word(2) != kCursorResourceType || word(4) == 0) return {-1, -1};
    return {word(kHeader + kEntryHotSpot), word(kHeader + kEntryHotSpot + 2)};
}

}  // namespace

QCursor loadCursorFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Failure(kInvalidPicture, "Invalid picture");
    const QByteArray bytes = file.readAll();
    QPixmap picture;
    if (!picture.loadFromData(bytes) || picture.isNull()) throw Failure(kInvalidPicture, "Invalid picture");
    QPoint hotSpot = hotSpotOf(bytes);
    // A hot spot outside the picture is dropped; (-1, -1) lets QCursor use the picture's centre.
    if (hotSpot.x() >= picture.width() || hotSpot.y() >= picture.height()) hotSpot = {-1, -1};
    return QCursor(picture, hotSpot.x(), hotSpot.y());
}

void QtWindowPointer::setWindow(QWidget* window) {
    window_ = window;
    show();
}

void QtWindowPointer::setPointer(PointerKind kind) {
    kind_ = kind;
    show();
}

void QtWindowPointer::setCustomCursor(const QCursor& cursor) {
    custom_ = cursor;
    show();
}

void QtWindowPointer::show() {
    // With no window yet, or one already destroyed, the stored state simply waits for the next
    // show.
    if (!window_) return;
    switch (kind_) {
    // Default removes the window's own cursor, so the window inherits its parent's.
    case PointerKind::Default: window_->unsetCursor(); break;
    case PointerKind::Arrow: window_->setCursor(Qt::ArrowCursor); break;
    case PointerKind::Busy: window_->setCursor(Qt::WaitCursor); break;
    case PointerKind::Custom: window_->setCursor(custom_.value_or(QCursor(Qt::PointingHandCursor))); break;
    }
}

}  // namespace stampwell::platform::qt
