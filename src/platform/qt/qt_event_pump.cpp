/*
 * Hands pending window events to Qt once, then returns.
 */
#include "platform/qt/qt_event_pump.h"

#include <QCoreApplication>

namespace stampwell::platform::qt {

void QtEventPump::processPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace stampwell::platform::qt
