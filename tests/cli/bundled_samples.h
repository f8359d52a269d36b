#pragma once

// The samples and watermark that the build places beside the programs, and a file's digest for
// comparing outputs byte for byte.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace stampwell::testing {

inline QStringList sampleDocuments() {
    const QDir samples(QStringLiteral(STAMPWELL_PROGRAM_DIR) + "/Samples");
    QStringList paths;
    for (const QString& name : samples.entryList(QDir::Files, QDir::Name)) paths << samples.filePath(name);
    return paths;
}

inline QByteArray digestOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

}  // namespace stampwell::testing
