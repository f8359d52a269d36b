#include "app/application_title.h"

#include "app/constants.h"

namespace stampwell::app {

namespace {
// Until start-up sets it, message boxes still need a caption.
QString& titleStorage() {
    static QString title = kProductName;
    return title;
}
}  // namespace

QString applicationTitleFrom(const QString& productName) {
    QString title = productName;
    while (title.size() > kApplicationTitleLimit) {
        const qsizetype lastBlank = title.lastIndexOf(QLatin1Char(' '));
        // A single word longer than the limit has no blank to cut at; keep its first characters.
        title = lastBlank >= 0 ? title.left(lastBlank) : title.left(kApplicationTitleLimit);
    }
    return title;
}

void setApplicationTitle() { titleStorage() = applicationTitleFrom(kProductName); }

QString applicationTitle() { return titleStorage(); }

}  // namespace stampwell::app
