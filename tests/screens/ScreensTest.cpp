// The contract of an area's screen: registered by its class name in one line, made and opened by that name
// with its layout found by the class name, talking to the frame only through its page host and to the window
// only through the shell's services; and no screen source reaching into the shell.
#include "screens/Screens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenHostFixture.h"
#include "controls/VCButton.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

namespace {

// A page written as an area writes one: the class line, its bindings in OnCreate, the frame reached through
// its host and links through the shell.
class SamplePageUI : public CustomUI {
    SCREEN_CLASS(SamplePageUI)
public:
    void OnCreate(UIBindings* bindings) override {
        CustomUI::OnCreate(bindings);
        kit::Bind<VCButton>(this, "HelpButton", &SamplePageUI::OnHelp);
        kit::Bind<VCButton>(this, "DetailButton", &SamplePageUI::OnDetail);
    }
    void OnVisibleChanged(bool visible) override {
        CustomUI::OnVisibleChanged(visible);
        PageHost* host = GetHost();
        if (!visible || !host)
            return;
        host->SetTitle("Sample");
        host->ShowBars(PageHost::kBarLogout | PageHost::kBarSearch);
        int32_t area[4] = {0, 0, 0, 0};
        host->GetPageRect(area, true);
        SetPosition(area[0], area[1]);
    }
    void OnHelp(VisualComponent*, const VCEventArgs&) { Shell().OpenInBrowser("https://example.com/help"); }
    void OnDetail(VisualComponent*, const VCEventArgs&) {
        if (PageHost* host = GetHost())
            host->ShowPageByClass("ViewDetailUI", true, GetClassName());
    }
};

class ScreensTest : public ::testing::Test, public screenhost::ScreenHostFixture {};

TEST_F(ScreensTest, ANewScreenIsMadeByItsClassNameAndTalksOnlyToItsHostAndTheShell) {
    WriteLayout("samplepageui.xml",
                "<?xml version='1.0'?>\n<VCProject>\n  <Objects>\n"
                "    <Object><Name>BasePanel</Name><Type>2</Type><Property><Left>0</Left><Top>0</Top>"
                "<Width>1600</Width><Height>800</Height></Property></Object>\n"
                "    <Object><Name>HelpButton</Name><Type>0</Type><Property><Left>10</Left><Top>10</Top>"
                "<Width>100</Width><Height>40</Height></Property></Object>\n"
                "    <Object><Name>DetailButton</Name><Type>0</Type><Property><Left>120</Left><Top>10</Top>"
                "<Width>100</Width><Height>40</Height></Property></Object>\n"
                "  </Objects>\n</VCProject>\n");
    RegisterScreens();  // the areas' own registrations leave the test's class alone
    kit::RegisterScreen<SamplePageUI>();  // the one line in its area's registration file

    std::unique_ptr<UI> made = CreateUIByClassName("SamplePageUI");
    auto* page = dynamic_cast<SamplePageUI*>(made.get());
    ASSERT_NE(page, nullptr);
    made.release();  // its manager deletes it once it closes, opened or not
    ASSERT_TRUE(page->Open(false));  // the layout is found by the class name
    page->SetVisible(true);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"title Sample", "bars 12"}));
    int32_t x = -1, y = -1;
    page->GetPosition(x, y);
    EXPECT_EQ(y, 100);  // in the host's page area

    kit::Find<VCButton>(page, "HelpButton")->OnClick();
    EXPECT_EQ(shell.browsed, std::vector<std::string>{"https://example.com/help"});
    kit::Find<VCButton>(page, "DetailButton")->OnClick();
    EXPECT_EQ(host.calls.back(), "page ViewDetailUI reset back to SamplePageUI");
}

// The screens library links nothing of the shell; until every library below it stops linking the shell too,
// this keeps a screen from including it.
TEST_F(ScreensTest, NoScreenSourceReachesIntoTheShell) {
    const std::regex forbidden(R"(#include\s+"app/|\bMainFrameUI\b|\b[A-Z]\w*Imp::)");
    std::vector<std::string> offenders;
    int files = 0;
    const std::string root = testsupport::SourcePath("source/screens");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        ++files;
        // Each alternative holds one of these words: the pattern runs only over lines that have one, since a
        // search over every line of the screens took most of a minute in the sanitized build.
        std::istringstream lines(testsupport::ReadFileBytes(entry.path().string()));
        for (std::string line; std::getline(lines, line);) {
            const bool candidate = line.find("\"app/") != std::string::npos ||
                                   line.find("MainFrameUI") != std::string::npos ||
                                   line.find("Imp::") != std::string::npos;
            if (candidate && std::regex_search(line, forbidden)) {
                offenders.push_back(entry.path().string());
                break;
            }
        }
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

}  // namespace
