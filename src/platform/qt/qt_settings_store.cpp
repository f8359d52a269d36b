/*
 * Reads and writes text values in one INI file per application. It opens a new QSettings on that
 * file for every call, so no state is kept between calls.
 */
#include "platform/qt/qt_settings_store.h"

#include "kernel/failure.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace stampwell::platform::qt {

QtSettingsStore::QtSettingsStore(QString folder) : folder_(std::move(folder)) {}

QString QtSettingsStore::filePath(const QString& application) const {
    const QString folder =
        folder_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : folder_;
    // With the folder "/tmp/s" and the application "app", the file is "/tmp/s/app.ini".
    return folder + QLatin1Char('/') + application + QStringLiteral(".ini");
}

std::optional<QString> QtSettingsStore::value(const QString& application, const QString& section, const QString& key) {
    QSettings settings(filePath(application), QSettings::IniFormat);
    settings.beginGroup(section);
    // A missing key answers nothing, unlike a key stored with an empty value.
    if (!settings.contains(key)) return std::nullopt;
    const QVariant stored = settings.value(key);
    // A hand-edited file may hold an unquoted list; it is still one text to the program.
    if (stored.typeId() == QMetaType::QStringList) return stored.toStringList().join(QLatin1Char(','));
    return stored.toString();
}

void QtSettingsStore::setValue(const QString& application, const QString& section, const QString& key,
                               const QString& text) {
    QSettings settings(filePath(application), QSettings::IniFormat);
    settings.beginGroup(section);
    settings.setValue(key, text);
    settings.sync();
    // Any failure to flush the file is reported as the permission failure.
    if (settings.status() != QSettings::NoError) throw Failure(failure_number::PermissionDenied, "Permission denied");
}

}  // namespace stampwell::platform::qt
