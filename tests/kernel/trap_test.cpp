/*
 * Exercises kernel::runTrapped and the Trap it passes to the body. Each trap.line runs one
 * statement. A Failure or any other exception thrown inside it is reported with that line number
 * and the location string, and the body then goes on with the next line. A handler set with
 * setVariant that accepts a failure instead ends the body with no report. RecordingReporter keeps
 * every report so the tests can inspect number, description, line and location.
 */
#include "kernel/trap.h"

#include "recording_reporter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace stampwell;
using stampwell::testing::RecordingReporter;

namespace {

void failingCallee(std::vector<int>& reached) {
    reached.push_back(1);
    throw Failure(76, "Path not found");
    reached.push_back(2);  // abandoned
}

}  // namespace

TEST(Trap, ReportsEachFailingStatementAndContinues) {
    RecordingReporter reporter;
    std::vector<int> reached;
    kernel::runTrapped(reporter, "in Test.Proc ", [&](kernel::Trap& trap) {
        trap.line(10, [&] { throw Failure(5, "first"); });
        trap.line(11, [&] { reached.push_back(11); });
        // A second failure in the same body is reported too: one failing line does not disarm the
        // trap for the lines after it.
        trap.line(12, [&] { throw Failure(6, "Overflow"); });
        trap.line(13, [&] { reached.push_back(13); });
    });
    ASSERT_EQ(reporter.reports.size(), 2u);
    EXPECT_EQ(reporter.reports[0].line, 10);
    EXPECT_EQ(reporter.reports[0].description, "first");
    EXPECT_EQ(reporter.reports[1].line, 12);
    EXPECT_EQ(reporter.reports[1].number, 6);
    EXPECT_EQ(reached, (std::vector<int>{11, 13}));
}

TEST(Trap, FailureInUntrappedCalleeReportsCallersLine) {
    RecordingReporter reporter;
    std::vector<int> reached;
    kernel::runTrapped(reporter, "in Test.Proc ", [&](kernel::Trap& trap) {
        trap.line(20, [&] { failingCallee(reached); });
        trap.line(21, [&] { reached.push_back(21); });
    });
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].line, 20);
    EXPECT_EQ(reporter.reports[0].location, "in Test.Proc ");
    EXPECT_EQ(reached, (std::vector<int>{1, 21}));
}

TEST(Trap, VariantEndsTheProcedureWithoutReport) {
    RecordingReporter reporter;
    bool variantSaw = false, after = false;
    kernel::runTrapped(reporter, "in Test.Proc ", [&](kernel::Trap& trap) {
        trap.setVariant([&](const Failure& f) { return variantSaw = f.number() == 20476; });
        trap.line(30, [&] { throw Failure(20476, "too long"); });
        trap.line(31, [&] { after = true; });
    });
    EXPECT_TRUE(variantSaw);
    EXPECT_FALSE(after);
    EXPECT_TRUE(reporter.reports.empty());
}

TEST(Trap, ForeignExceptionsAreReportedAsFailures) {
    RecordingReporter reporter;
    kernel::runTrapped(reporter, "in Test.Proc ",
                       [&](kernel::Trap& trap) { trap.line(40, [&] { throw std::runtime_error("boom"); }); });
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].description, "boom");
}
