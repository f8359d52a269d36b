#pragma once

#include "platform/user_interaction.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QMessageBox;

namespace stampwell::platform::qt {

// Message boxes modal to the main window; while the window is still hidden they stand alone.
class QtMessageBoxes : public MessageBoxes {
public:
    // Shows the prepared box and answers the button pressed. Tests replace it to answer for the user.
    using Runner = std::function<int(QMessageBox&)>;

    // The caption of boxes that name none; start-up sets it, so it is asked for at every box.
    using TitleSource = std::function<QString()>;

    QtMessageBoxes(QWidget* owner, TitleSource applicationTitle);
    void setOwner(QWidget* owner) { owner_ = owner; }
    void setRunner(Runner runner) { runner_ = std::move(runner); }

    MessageAnswer show(const QString& text, const QString& caption, MessageButtons buttons, MessageIcon icon) override;

private:
    QPointer<QWidget> owner_;
    TitleSource applicationTitle_;
    Runner runner_;
};

// Carriage returns, alone or before a line feed, become line breaks.
QString displayedMessageText(const QString& text);

}  // namespace stampwell::platform::qt
