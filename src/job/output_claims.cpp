/*
 * Decides for each run entry whether it may write its output file, by comparing normalised output
 * paths against the set already saved. The sequential form only records successful saves. The
 * concurrent form also makes an entry wait, under a mutex and condition variable, until every
 * earlier entry with the same target has settled.
 */
#include "job/output_claims.h"

#include <QDir>
#include <QFileInfo>

namespace stampwell::job {

QString outputIdentity(const QString& outputPath) {
    if (outputPath.isEmpty()) return {};
    const QFileInfo file(outputPath);
    const QString folder = QDir::cleanPath(file.absolutePath());
    // canonicalFilePath is empty for a folder that does not exist, and in that case the cleaned
    // path is used instead.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    return (canonicalFolder.isEmpty() ? folder : canonicalFolder) + QLatin1Char('/') + file.fileName();
}

bool SequentialClaims::mayWrite(int, const QString& outputPath) {
    return !written_.contains(outputIdentity(outputPath));
}

void SequentialClaims::settle(int, const QString& outputPath, bool saved) {
    // Only a successful save claims the file, so a later entry may still write it after an earlier
    // entry failed.
    if (saved) written_.insert(outputIdentity(outputPath));
}

ConcurrentClaims::ConcurrentClaims(const std::vector<QString>& expectedOutputs)
    : settled_(expectedOutputs.size(), false) {
    identities_.reserve(expectedOutputs.size());
    for (const QString& path : expectedOutputs) identities_.push_back(outputIdentity(path));
}

bool ConcurrentClaims::earlierSharersSettled(int position, const QString& identity) const {
    for (int earlier = 1; earlier < position && earlier <= static_cast<int>(identities_.size()); ++earlier) {
        if (identities_[earlier - 1] == identity && !settled_[earlier - 1]) return false;
    }
    return true;
}

bool ConcurrentClaims::mayWrite(int position, const QString& outputPath) {
    const QString identity = outputIdentity(outputPath);
    std::unique_lock lock(mutex_);
    // Earlier entries were handed out first and never wait on later ones, so this always ends.
    changed_.wait(lock, [&] { return earlierSharersSettled(position, identity); });
    return !written_.contains(identity);
}

void ConcurrentClaims::settle(int position, const QString& outputPath, bool saved) {
    {
        std::lock_guard lock(mutex_);
        if (position >= 1 && position <= static_cast<int>(settled_.size())) settled_[position - 1] = true;
        if (saved) written_.insert(outputIdentity(outputPath));
    }
    changed_.notify_all();
}

}  // namespace stampwell::job
