#pragma once

#include <QString>
#include <QStringList>

namespace stampwell::platform::qt {

// The open-file dialog's result as the adding code reads it: one full path, or for several files the
// folder, then each name, separated by NUL. Throws Failure 20476 when the text with its final NUL
// would not fit the kDialogResultLimit-character buffer.
QString explorerResult(const QStringList& chosenPaths);

}  // namespace stampwell::platform::qt
