#include "cli/current_folder.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace stampwell::cli {

namespace {

// Far beyond any path the system resolves; only a guard against growing without end.
constexpr std::size_t kLongestAnswer = std::size_t{1} << 20;

QString reasonFor(int error) {
    switch (error) {
    case ENOENT: return QStringLiteral("it has been removed");
    case EACCES: return QStringLiteral("a folder above it cannot be read");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool isRelative(const QString& path) { return !path.isEmpty() && !path.startsWith(QLatin1Char('/')); }

QString against(const QString& folder, const QString& path) {
    return folder.endsWith(QLatin1Char('/')) ? folder + path : folder + QLatin1Char('/') + path;
}

}  // namespace

CurrentFolder currentFolder() {
    // The system's answer can be longer than PATH_MAX; the buffer grows until it fits.
    for (std::vector<char> buffer(PATH_MAX); buffer.size() <= kLongestAnswer; buffer.resize(buffer.size() * 2)) {
        if (::getcwd(buffer.data(), buffer.size())) {
            const std::size_t length = std::strlen(buffer.data());
            // Every file below it would have a longer path than the system accepts in a call.
            if (length >= PATH_MAX)
                return {std::nullopt, QStringLiteral("its path is %1 bytes long, more than the %2 a path may have")
                                          .arg(length)
                                          .arg(PATH_MAX - 1)};
            return {QFile::decodeName(buffer.data()), {}};
        }
        const int error = errno;
        if (error != ERANGE) return {std::nullopt, reasonFor(error)};
    }
    return {std::nullopt, reasonFor(ENAMETOOLONG)};
}

std::optional<QString> resolveRelativeArguments(CliOptions& options, QStringList& paths, const CurrentFolder& folder) {
    std::vector<QString*> arguments{&options.watermark, &options.outputFolder};
    for (QString& path : paths) arguments.push_back(&path);
    for (QString* argument : arguments) {
        if (!isRelative(*argument)) continue;
        if (!folder.path)
            return QStringLiteral(
                       "the current folder cannot be determined (%1), so '%2' cannot be found; "
                       "give full paths or change to another folder")
                .arg(folder.whyUnknown, *argument);
        *argument = against(*folder.path, *argument);
    }
    return std::nullopt;
}

}  // namespace stampwell::cli
