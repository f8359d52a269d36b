/*
 * Builds a fresh QMessageBox for each call. It fills in the application title when the caption is
 * empty, then maps the pressed button to a MessageAnswer.
 */
#include "platform/qt/qt_message_boxes.h"

#include <QMessageBox>

namespace stampwell::platform::qt {

QString displayedMessageText(const QString& text) {
    QString shown = text;
    // Pairs are replaced first; otherwise "a\r\nb" would turn into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QtMessageBoxes::QtMessageBoxes(QWidget* owner, TitleSource applicationTitle)
    : owner_(owner), applicationTitle_(std::move(applicationTitle)) {}

MessageAnswer QtMessageBoxes::show(const QString& text, const QString& caption, MessageButtons buttons,
                                   MessageIcon icon) {
    QMessageBox box(owner_.data());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(caption.isEmpty() && applicationTitle_ ? applicationTitle_() : caption);
    box.setText(displayedMessageText(text));
    // Plain text, so any markup in the message is shown exactly as written.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon);
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int pressed = runner_ ? runner_(box) : box.exec();
    // An Ok box always answers Ok; a Yes/No box answers No for any result other than Yes.
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

}  // namespace stampwell::platform::qt
