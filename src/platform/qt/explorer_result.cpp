/*
 * Packs dialog choices into one string: a single path as it is, several as the first path's folder
 * followed by each file name after a NUL separator.
 */
#include "platform/qt/explorer_result.h"

#include "kernel/failure.h"
#include "platform/user_interaction.h"

#include <QFileInfo>

namespace stampwell::platform::qt {

QString explorerResult(const QStringList& chosenPaths) {
    QString result;
    if (chosenPaths.size() == 1) {
        result = chosenPaths.front();
    } else if (chosenPaths.size() > 1) {
        result = QFileInfo(chosenPaths.front()).absolutePath();
        for (const QString& path : chosenPaths) result += QChar(0) + QFileInfo(path).fileName();
    }
    // The +1 counts a closing terminator, so a result of exactly kDialogResultLimit characters
    // already fails.
    if (result.size() + 1 > kDialogResultLimit)
        throw Failure(failure_number::DialogResultTooLong, "The selected names do not fit the buffer");
    return result;
}

}  // namespace stampwell::platform::qt
