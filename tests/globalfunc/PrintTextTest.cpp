// Tests for PrintText: printf output of any length in a string that fits it exactly.
#include "globalfunc/PrintText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintTextTest, FormatsIntoAStringOfExactlyTheOutputsLength) {
    EXPECT_EQ("-12|  3.50|abc", PrintText("%d|%6.2f|%s", -12, 3.5, "abc"));
    EXPECT_EQ("", PrintText("%s", ""));
    // Far past any small fixed buffer, with a NUL-free text of known length.
    const std::string longText(100000, 'x');
    const std::string printed = PrintText("<%s>", longText.c_str());
    EXPECT_EQ(longText.size() + 2, printed.size());
    EXPECT_EQ("<" + longText + ">", printed);
}

}  // namespace
