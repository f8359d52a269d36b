#pragma once

// A failure reporter for tests: it keeps every report it is given, to be compared afterwards.

#include <QString>
#include <string>
#include <vector>

#include "kernel/failure.h"
#include "kernel/trap.h"

namespace stampwell::testing {

struct Report {
    int number;
    std::string description;
    QString location;
    int line;
};

class RecordingReporter : public kernel::FailureReporter {
public:
    void report(const Failure& failure, const QString& location, int line) override {
        reports.push_back({failure.number(), failure.description(), location, line});
    }
    std::vector<Report> reports;
};

}  // namespace stampwell::testing
