/*
 * Checks that fileNameOf returns the text after the last given separator: the whole path when
 * there is none, an empty name when the path ends in it, and other separator characters left
 * inside the name.
 */
#include "job/file_name.h"

#include <gtest/gtest.h>

using stampwell::job::fileNameOf;

TEST(FileNameOf, TextAfterTheLastSeparator) {
    struct Case {
        QString path;
        QChar separator;
        QString name;
    };
    const Case cases[] = {
        {"/home/u/pics/a.psd", '/', "a.psd"},
        {"a.psd", '/', "a.psd"},
        {"", '/', ""},
        {"/out/", '/', ""},
        {"/a.b/c", '/', "c"},
        {"C:\\Photos\\x.PSD", '\\', "x.PSD"},
        {"C:\\Photos/x.psd", '\\', "Photos/x.psd"},
    };
    // Each case is labelled with its path so a failing row shows which input broke.
    for (const Case& c : cases) EXPECT_EQ(fileNameOf(c.path, c.separator), c.name) << c.path.toStdString();
}
