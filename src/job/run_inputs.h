#pragma once

// What a run reads while it works: the list and the three choices. The window reads its list and
// controls live (so a change during a run reaches the entries opened after it); the command-line
// tool hands fixed values.

#include <QString>
#include <QStringList>

namespace stampwell::job {

class RunInputs {
public:
    virtual ~RunInputs() = default;
    virtual int entryCount() const = 0;
    virtual QString entryText(int position) const = 0;  // 1-based
    virtual QString watermarkPath() const = 0;
    virtual int placementIndex() const = 0;
    virtual QString outputFolder() const = 0;
};

// Immutable, so that several workers may read it at once.
class FixedRunInputs : public RunInputs {
public:
    FixedRunInputs(QStringList entries, QString watermark, int placement, QString outputFolder)
        : entries_(std::move(entries)), watermark_(std::move(watermark)), placement_(placement),
          outputFolder_(std::move(outputFolder)) {}
    int entryCount() const override { return static_cast<int>(entries_.size()); }
    QString entryText(int position) const override { return entries_.at(position - 1); }
    QString watermarkPath() const override { return watermark_; }
    int placementIndex() const override { return placement_; }
    QString outputFolder() const override { return outputFolder_; }

private:
    const QStringList entries_;
    const QString watermark_;
    const int placement_;
    const QString outputFolder_;
};

}  // namespace stampwell::job
