/*
 * Builds the text of an application error report and shows it. MessageBoxReporter is the
 * FailureReporter that turns a trapped Failure, its location and its line into that box.
 */
#include "app/application_error.h"

#include "app/constants.h"

namespace stampwell::app {

// The location is joined to "at line " with no blank between them, so a location text needs its
// own trailing blank, as kFormLoadLocation has.
QString applicationErrorText(const QString& description, const QString& location, int line) {
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") + QString::number(line) +
           QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ") + kSupportEmail;
}

void MessageBoxReporter::report(const Failure& failure, const QString& location, int line) {
    messages_.show(applicationErrorText(QString::fromStdString(failure.description()), location, line),
                   QStringLiteral("Application Error"), platform::MessageButtons::Ok, platform::MessageIcon::Warning);
}

}  // namespace stampwell::app
