// The soft keyboard: Show and Hide drive the window's text input for the focused edit and remember whether the
// edit takes Return as text; without a running core they still answer true and touch nothing.
#include "app/platform/SoftKeyboardImp.h"

#include <gtest/gtest.h>

namespace {

TEST(SoftKeyboardImpTest, OnlyTheMultiLineKindTakesReturn) {
    SoftKeyboardImp* keyboard = SoftKeyboardImp::Instance();
    const struct {
        int32_t kind;
        bool takesReturn;
    } cases[] = {{0, false}, {1, false}, {-1, false}, {SoftKeyboard::kInputKindMultiLine, true}, {7, false}};
    for (const auto& c : cases) {
        EXPECT_TRUE(keyboard->Show("text", 2, c.kind));
        EXPECT_TRUE(keyboard->IsShown());
        EXPECT_EQ(keyboard->ShouldReturn(), c.takesReturn) << c.kind;
        EXPECT_TRUE(keyboard->Hide());
        EXPECT_FALSE(keyboard->IsShown());
    }
}

}  // namespace
