// The text input dialog: cleared on showing, Ok refused while empty, the 20-character cut on boundaries.
#include "ui/InputUI.h"

#include "DialogTestSupport.h"
#include "controls/VCContainer.h"
#include "controls/VCEdit.h"
#include "foundation/PresetDB.h"
#include "controls/VCLabel.h"

#include <string>

namespace {

using InputUITest = dialogtest::DialogFixture;

// Python's count of code points, as an independent peer of the cut.
size_t PythonLength(const std::string& utf8) {
    // The text travels through a file and is read as bytes, so neither shell quoting nor the
    // locale can change what is counted.
    const std::string command = "python3 -c \"import sys; print(len(open(sys.argv[1], 'rb').read().decode('utf-8')))\" ";
    testsupport::ScopedTempDir dir;
    const std::string file = dir.File("text");
    if (!testsupport::WriteFileBytes(file, utf8))
        return 0;
    FILE* pipe = popen((command + "'" + file + "'").c_str(), "r");
    if (!pipe)
        return 0;
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    // Python exits with an error when the bytes do not decode. A cut through the middle of a
    // character therefore gives 0, which cannot pass for the expected 20.
    if (pclose(pipe) != 0 || !read)
        return 0;  // not valid UTF-8
    return std::stoul(line);
}

// The flag cut says whether a message box is expected, and kept is the text that must remain after
// the change report.
struct TrimCase {
    const char* name;
    std::string text;
    bool cut;
    std::string kept;
};

// The parameter comes in through WithParamInterface because the dialog fixture already derives
// from testing::Test, and TestWithParam would bring in a second Test base.
class InputTrimTest : public InputUITest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(InputTrimTest, CutsToTwentyCharactersOnCharacterBoundaries) {
    const TrimCase c = GetParam();
    InputUI* input = OpenDialog<InputUI>();
    ASSERT_NE(input, nullptr);
    input->ShowModal(false);
    input->GetEdit()->maxLength = 0;  // the edit's own limit out of the way
    input->GetEdit()->SetText(c.text);  // the change report trims
    EXPECT_EQ(input->GetText(), c.kept);
    EXPECT_EQ(PythonLength(input->GetText()), 20u);  // every case keeps (or has) exactly twenty characters
    // Message boxes still waiting are added to the one on display, if there is one, so the sum is
    // the number raised: one for a cut text and none for a text that fits.
    EXPECT_EQ(input->GetPendingMessageBoxes().size() + (input->GetBindings().messageBox &&
                                                         input->GetBindings().messageBox->IsVisible()),
              c.cut ? 1u : 0u);
    EXPECT_FALSE(input->TrimToLimit());  // nothing left to cut
}

std::string Repeat(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

// The limit counts characters, not bytes: twenty three-byte characters take 60 bytes and stay
// whole. The mixed text has 1 + 21 + 1 = 23 characters, and 1 + 18 + 1 = 20 of them remain, so the
// cut falls inside the seventh repetition.
INSTANTIATE_TEST_SUITE_P(
    Texts, InputTrimTest,
    ::testing::Values(TrimCase{"TwentyAsciiStay", Repeat("a", 20), false, Repeat("a", 20)},
                      TrimCase{"TwentyOneAsciiCut", Repeat("a", 21), true, Repeat("a", 20)},
                      TrimCase{"TwentyThreeByteCharactersStayWhole", Repeat("股", 20), false, Repeat("股", 20)},
                      TrimCase{"MixedWidthsCutAfterTheTwentieth", "a" + Repeat("台積電", 7) + "b", true,
                               "a" + Repeat("台積電", 6) + "台"},
                      TrimCase{"FourByteCharacters", Repeat("😀", 22), true, Repeat("😀", 20)}),
    [](const ::testing::TestParamInfo<TrimCase>& info) { return std::string(info.param.name); });

TEST_F(InputUITest, TheTooLongMessageNamesTheLimit) {
    testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
    {
        // The strings lie under media while the dialog's layout lies under media/ui, so this file
        // system is in use for the inner block only and is gone before the dialog opens.
        testsupport::ScopedFileSystem useMedia(&media);
        StringPreset::Table().Clear();
        ASSERT_TRUE(StringPreset::LoadDefault());
    }
    const int32_t language = GetTextLanguage();
    SetTextLanguage(1);
    InputUI* input = OpenDialog<InputUI>();
    ASSERT_NE(input, nullptr);
    input->ShowModal(false);
    input->GetEdit()->maxLength = 0;
    input->GetEdit()->SetText(Repeat("x", 30));
    const UI* box = input->GetBindings().messageBox;
    ASSERT_NE(box, nullptr);
    // The text is copied before the language is put back and the table is cleared, and compared
    // only afterwards, so a mismatch cannot leave either changed for later tests.
    std::string shown = const_cast<UI*>(box)->ShownMessageBox().text;
    SetTextLanguage(language);
    StringPreset::Table().Clear();
    EXPECT_EQ(shown, "最多只能輸入20個字。");
}

TEST_F(InputUITest, ShowingClearsAndFocusesTheEditAndOkNeedsText) {
    InputUI* input = OpenDialog<InputUI>();
    ASSERT_NE(input, nullptr);
    input->GetTitleLabel()->caption = "Group name";
    // Text set before the showing makes the clearing visible, since an edit that was empty anyway
    // would prove nothing.
    input->GetEdit()->SetText("left over");
    input->ShowModal(false);
    EXPECT_EQ(input->GetText(), "");
    EXPECT_TRUE(input->GetEdit()->focused || manager->GetContainer()->GetFocused() == input->GetEdit());
    screentest::Control(input, "OkButton")->OnClick();
    EXPECT_TRUE(input->IsVisible());  // empty: stays open
    input->GetEdit()->SetText("Semiconductors");
    screentest::Control(input, "OkButton")->OnClick();
    EXPECT_EQ(input->GetResult(), kResultOk);
    EXPECT_FALSE(input->IsVisible());
    EXPECT_EQ(input->GetText(), "Semiconductors");  // kept until the next showing
    // The second showing starts with the result still at Ok from the first, so the check below
    // proves that Cancel replaces it.
    input->ShowModal(false);
    screentest::Control(input, "CancelButton")->OnClick();
    EXPECT_EQ(input->GetResult(), kResultCancel);
}

TEST_F(InputUITest, ResizingKeepsTheAnchorAtTheLeftEdge) {
    InputUI* input = OpenDialog<InputUI>();
    ASSERT_NE(input, nullptr);
    // At height 1000 the design proportions need a width of 1875, which leaves about 62 pixels on
    // the left. The anchor must still report 0 and not that offset.
    input->OnResize(2000, 1000);  // wider than the design: letterboxed with a left offset
    int32_t x = -1, y = -1;
    input->GetAnchor(x, y);
    EXPECT_EQ(x, 0);
}

}  // namespace
