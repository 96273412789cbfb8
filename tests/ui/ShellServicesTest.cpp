// The web-address check screens apply before handing outside links to the browser.
#include "ui/ShellServices.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(ShellServicesTest, OnlyHttpAndHttpsLinksAreWebAddresses) {
    const std::pair<std::string, bool> cases[] = {
        {"https://reports.example.com/a.pdf", true},
        {"http://reports.example.com/", true},
        {"HtTpS://reports.example.com/", true},
        {"https://", false},  // nothing after the scheme
        {"javascript:alert(1)", false},
        {"-https://reports.example.com/", false},  // would read as an option to an opener program
        {"--new-window https://x", false},
        {" https://reports.example.com/", false},
        {"https://reports.example.com/a b", false},
        {std::string("https://reports.example.com/\n"), false},
        {std::string("https://a\x7f"), false},
        {"mailto:member@example.com", false},
        {"file:///etc/passwd", false},
        {"ftp://reports.example.com/", false},
        {"", false},
    };
    for (const auto& [text, web] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(IsWebAddress(text), web);
    }
}

}  // namespace
