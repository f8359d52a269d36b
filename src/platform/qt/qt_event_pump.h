/*
 * The window's event pump, backed by Qt's own event loop.
 */
#pragma once

#include "platform/user_interaction.h"

namespace stampwell::platform::qt {

class QtEventPump : public EventPump {
public:
    void processPendingEvents() override;
};

}  // namespace stampwell::platform::qt
