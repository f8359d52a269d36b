#pragma once

#include "platform/user_interaction.h"

#include <QCursor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

namespace stampwell::platform::qt {

// The main window's pointer kind, shown as the window's cursor.
class QtWindowPointer : public WindowPointer {
public:
    explicit QtWindowPointer(QWidget* window = nullptr) : window_(window) {}
    void setWindow(QWidget* window);

    PointerKind pointer() const override { return kind_; }
    void setPointer(PointerKind kind) override;

    // The picture the custom kind shows; without one the custom kind shows a pointing hand.
    void setCustomCursor(const QCursor& cursor);
    bool hasCustomCursor() const { return custom_.has_value(); }

private:
    void show();

    QPointer<QWidget> window_;
    PointerKind kind_ = PointerKind::Default;
    std::optional<QCursor> custom_;
};

// Reads a Windows cursor (.cur) or any picture Qt reads, keeping a cursor file's hot spot.
// Throws Failure 481 when the file is not a readable picture.
QCursor loadCursorFile(const QString& path);

}  // namespace stampwell::platform::qt
