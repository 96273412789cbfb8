// Every class name the source asks the main frame or the screen factories for is one they know: the pages
// opened by name are in the frame's table, and the screens and panels made by name are registered once the
// program's registrations ran. The names are found by a scan of source/, so a new call is checked too.
#include "app/screens/mainframe/MainFrameUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/screens/ShellScreens.h"
#include "screens/Screens.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/SelectedStock.h"
#include "screens/stock/WatchGroupPopups.h"
#include "support/TestSupport.h"
#include "ui/CustomUI.h"
#include "ui/UIList.h"

namespace {

// Names asked for but not registered yet, each with the reason the caller copes without it. Keep it short: a
// name leaves the list with the change that registers it (the test then says the entry is stale).
// Screens asked for by name before they are built, each with why; none today.
const std::map<std::string, std::string> kNotYetRegistered = {};

// Every place a name is asked for, by name.
using AskedNames = std::map<std::string, std::vector<std::string>>;

// The source text without its line comments, so a call named in a comment asks for nothing.
std::string WithoutLineComments(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        out += line.substr(0, line.find("//"));
        out += '\n';
    }
    return out;
}

// The names in the argument text of each call of one of `calls` in source/ (the pattern matches from the call's
// name and its first group is that text): by default the screen class names there ("...UI" literals), since a
// literal of another shape (the section key a ternary tests) names no class. The pattern is tried only where a
// call's name stands: run over the whole tree it took most of a minute in the sanitized build.
AskedNames ScanSource(const std::vector<std::string>& calls, const std::regex& call,
                      const std::regex& className = std::regex(R"re("([A-Z]\w*UI)")re")) {
    AskedNames asked;
    const std::string root = testsupport::SourcePath("source");
    const auto isWordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const std::string text = WithoutLineComments(testsupport::ReadFileBytes(entry.path().string()));
        std::set<size_t> starts;
        for (const std::string& name : calls)
            for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
                if (at == 0 || !isWordCharacter(text[at - 1]))
                    starts.insert(at);
        for (const size_t start : starts) {
            std::smatch match;
            if (!std::regex_search(text.cbegin() + static_cast<std::ptrdiff_t>(start), text.cend(), match, call,
                                   std::regex_constants::match_continuous))
                continue;
            const std::string arguments = match[1].str();
            const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start), '\n') + 1;
            const std::string where =
                std::filesystem::relative(entry.path(), root).string() + ":" + std::to_string(line);
            for (std::sregex_iterator name(arguments.begin(), arguments.end(), className), end; name != end; ++name)
                asked[(*name)[1].str()].push_back(where);
        }
    }
    return asked;
}

class MainFrameUIPageNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterShellScreens();
        RegisterScreens();
    }
    void TearDown() override {
        ClearUIPrototypes();
        ClearAnalysisPanels();
    }
};

TEST_F(MainFrameUIPageNamesTest, EveryPageOpenedByNameIsInTheFramesTable) {
    std::set<std::string> table;
    for (int32_t entry = 0; entry < MainFrameUI::kPageCount; ++entry)
        table.insert(MainFrameUI::PageClassName(entry));
    // The class name is the call's first argument; the return class is whatever page the caller is.
    const AskedNames asked = ScanSource({"ShowPageByClass", "ShowPage"},
                                        std::regex(R"re((?:ShowPageByClass|ShowPage)\s*\(\s*("[^"]*"))re"),
                                        std::regex(R"re("([^"]*)")re"));
    ASSERT_TRUE(asked.count("TopLegalUI")) << "the scan no longer finds the market overview's call";
    for (const auto& [name, places] : asked)
        EXPECT_TRUE(table.count(name)) << name << " is asked of the frame at " << ::testing::PrintToString(places);
}

TEST_F(MainFrameUIPageNamesTest, EveryScreenAndPanelMadeByNameIsRegistered) {
    const AskedNames screens =
        ScanSource({"CreateCustomUIByClassName", "CreateUIByClassName", "PopupByClassName"},
                   std::regex(R"re((?:CreateCustomUIByClassName|CreateUIByClassName|PopupByClassName)\s*\(([^;{}]*))re"));
    ASSERT_TRUE(screens.count("SearchUI")) << "the scan no longer finds the frame's search pop-up";
    for (const auto& [name, places] : screens) {
        const bool made = CreateUIByClassName(name.c_str()) != nullptr;
        if (kNotYetRegistered.count(name))
            EXPECT_FALSE(made) << name << " is registered now: take it off kNotYetRegistered";
        else
            EXPECT_TRUE(made) << name << " is made at " << ::testing::PrintToString(places);
    }
    for (const auto& [name, reason] : kNotYetRegistered)
        EXPECT_TRUE(screens.count(name)) << name << " is asked for nowhere now: take it off kNotYetRegistered";

    // The watch-group pop-ups are asked for through their named constants.
    for (const char* name : {watchgroups::kAddStockPopup, watchgroups::kAddStockBatchPopup,
                             watchgroups::kGroupEditPopup})
        EXPECT_NE(CreateCustomUIByClassName(name), nullptr) << name;

    // The analysis panels: those named in the source and every one the page frames make.
    const AskedNames panels =
        ScanSource({"MakeAnalysisPanel"}, std::regex(R"re(MakeAnalysisPanel\s*\(([^;{}]*))re"));
    std::set<std::string> panelNames(std::begin(kAnalysisPanelClasses), std::end(kAnalysisPanelClasses));
    for (const auto& [name, places] : panels)
        panelNames.insert(name);
    SelectedStock stock;
    for (const std::string& name : panelNames)
        EXPECT_NE(MakeAnalysisPanel(name, stock), nullptr) << name;
}

}  // namespace
