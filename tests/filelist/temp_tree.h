#pragma once

// A throw-away folder tree on the real disk for scans and drops.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace stampwell::testing {

class TempTree {
public:
    TempTree() { EXPECT_TRUE(dir_.isValid()); }

    QString root() const { return dir_.path(); }
    QString path(const QString& relative) const { return dir_.path() + '/' + relative; }

    // Creates the file and every folder above it.
    void file(const QString& relative, const QByteArray& content = "x") const {
        const QString full = path(relative);
        QDir().mkpath(full.left(full.lastIndexOf('/')));
        QFile out(full);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << full.toStdString();
        out.write(content);
    }
    void folder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    void link(const QString& relative, const QString& target) const {
        ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(relative)).constData()), 0);
    }

private:
    QTemporaryDir dir_;
};

}  // namespace stampwell::testing
