/*
 * Checks the exact layout of the application error text: description, CR LF, the location with its
 * trailing space followed by "at line N", then two CRs and the support request.
 */
#include "app/application_error.h"

#include <gtest/gtest.h>

using namespace stampwell::app;

namespace {

TEST(ApplicationErrorText, HasTheExactLayout) {
    EXPECT_EQ(applicationErrorText("Overflow", "in Markrun2021/08/31.Form1.Form_Load ", 7),
              QStringLiteral("Overflow\r\nin Markrun2021/08/31.Form1.Form_Load at line 7\r\r"
                             "Please email screenshot of this message to support@stampwell.example"));
    // An empty description leaves the text starting with the line break.
    EXPECT_TRUE(applicationErrorText("", "in X ", 1).startsWith("\r\nin X at line 1"));
}

}  // namespace
