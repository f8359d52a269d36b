#pragma once

// Which entry of a run may write an output file. The first entry to save a file keeps it: a later
// entry of the same run whose output is the same file is refused rather than replacing that result.

#include <QSet>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace stampwell::job {

// The same text for two paths that name the same file (doubled separators, "..", linked folders).
QString outputIdentity(const QString& outputPath);

class OutputClaims {
public:
    virtual ~OutputClaims() = default;
    // False when an earlier entry of the run has saved to the same file.
    virtual bool mayWrite(int position, const QString& outputPath) = 0;
    // Every entry ends with this, saved or not; `outputPath` is empty when none was reached.
    virtual void settle(int position, const QString& outputPath, bool saved) = 0;
};

// Entries in list order, one at a time.
class SequentialClaims : public OutputClaims {
public:
    bool mayWrite(int position, const QString& outputPath) override;
    void settle(int position, const QString& outputPath, bool saved) override;

private:
    QSet<QString> written_;
};

// Entries worked on at once. An entry that shares its output with earlier entries waits until
// those have ended, so the earliest one to save wins whatever the timing.
class ConcurrentClaims : public OutputClaims {
public:
    // The expected output path of each entry, in list order (position 1 first).
    explicit ConcurrentClaims(const std::vector<QString>& expectedOutputs);
    bool mayWrite(int position, const QString& outputPath) override;
    void settle(int position, const QString& outputPath, bool saved) override;

private:
    bool earlierSharersSettled(int position, const QString& identity) const;

    std::vector<QString> identities_;
    std::vector<bool> settled_;
    QSet<QString> written_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace stampwell::job
