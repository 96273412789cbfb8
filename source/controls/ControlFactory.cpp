// The control factory: one maker per class type, and a refusal naming the types whose controls come later.
#include "controls/ControlFactory.h"

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCEditWithHyperLink.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCAnimation.h"
#include "controls/VCMarquee.h"
#include "controls/VCMemo.h"
#include "controls/VCPanel.h"
#include "controls/VCPicture.h"
#include "controls/VCPopupMenu.h"
#include "controls/VCPropertyTable.h"
#include "controls/VCRichEdit.h"
#include "controls/VCScrollBar.h"
#include "controls/VCTrackBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "controls/VisualComponent.h"

#include <cstdio>

namespace {

template <class Control>
std::unique_ptr<VisualComponent> Make() {
    return std::make_unique<Control>();
}

using Maker = std::unique_ptr<VisualComponent> (*)();

// Indexed by class type. A null maker is a type whose control class does not exist yet.
// FIXME: a copied edit's layout object gets a plain VCEdit (VCPropertyTable's copy constructor), where the
// factory makes the hyperlink edit.
constexpr Maker kMakers[kClassTypeCount] = {
    Make<VCButton>,       // 0
    Make<VCBitButton>,    // 1
    Make<VCPanel>,        // 2
    Make<VCBitPanel>,     // 3
    Make<VCCheckBox>,     // 4
    Make<VCBitCheckBox>,  // 5
    Make<VCScrollBar>,    // 6
    Make<VCTrackBar>,     // 7
    Make<VCListBox>,      // 8
    Make<VCMemo>,         // 9
    Make<VCLabel>,        // 10
    Make<VCEditWithHyperLink>,  // 11; a copy gets a plain VCEdit
    Make<VCPicture>,      // 12
    Make<VCRichEdit>,     // 13
    Make<VCPopupMenu>,    // 14
    Make<VCBitLabel>,     // 15
    Make<VCMarquee>,      // 16
    Make<VCHTMLViewer>,   // 17
    Make<VCAnimation>,    // 18
};

}  // namespace

bool CanCreateControl(int32_t classType) {
    return classType >= 0 && classType < kClassTypeCount && kMakers[classType] != nullptr;
}

std::unique_ptr<VisualComponent> CreateControl(int32_t classType) {
    if (classType < 0 || classType >= kClassTypeCount)
        return nullptr;
    if (!kMakers[classType]) {
        std::fprintf(stderr, "Control factory: class type %s has no control class yet\n",
                     GetClassTypeName(classType).c_str());
        return nullptr;
    }
    return kMakers[classType]();
}

int32_t ClassTypeFromName(const std::string& classTypeName) {
    for (int32_t type = 0; type < kClassTypeCount; ++type) {
        if (GetClassTypeName(type) == classTypeName)
            return type;
    }
    return -1;
}

std::unique_ptr<VisualComponent> CreateLayoutControl(const std::string& classTypeName, const DataNode&) {
    return CreateControl(ClassTypeFromName(classTypeName));
}
