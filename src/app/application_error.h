#pragma once

#include "kernel/trap.h"
#include "platform/user_interaction.h"

#include <QString>

namespace stampwell::app {

// The report text: description, CR LF, location, "at line ", number, CR CR, the support request.
QString applicationErrorText(const QString& description, const QString& location, int line);

// ShowApplicationError: the report in a modal box titled "Application Error" with the warning icon.
class MessageBoxReporter : public kernel::FailureReporter {
public:
    explicit MessageBoxReporter(platform::MessageBoxes& messages) : messages_(messages) {}
    void report(const Failure& failure, const QString& location, int line) override;

private:
    platform::MessageBoxes& messages_;
};

}  // namespace stampwell::app
