#pragma once

// CommonDialog1: the window's one open-file dialog object, shared by "Add Photoshop File(s)" and the
// watermark button, so that each starts with what the other left in it.

#include "platform/user_interaction.h"

#include <QObject>
#include <QWidget>

namespace stampwell::ui {

namespace detail {
class CommonDialogHolder : public QObject {
public:
    explicit CommonDialogHolder(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("CommonDialog1")); }
    platform::CommonDialogState state;
};
}  // namespace detail

// The window's dialog object, created with the window's first use of it and living as long as it.
inline platform::CommonDialogState& commonDialogOf(QWidget& window) {
    for (QObject* child : window.children()) {
        if (auto* holder = dynamic_cast<detail::CommonDialogHolder*>(child)) return holder->state;
    }
    return (new detail::CommonDialogHolder(&window))->state;
}

}  // namespace stampwell::ui
