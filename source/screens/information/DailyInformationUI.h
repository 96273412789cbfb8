// The daily information page of the main frame: the research items of one fixed course group.
#pragma once

#include "screens/information/InformationItemList.h"

// Asked for each time the page is shown; the first item opens as soon as the list arrives. An item without a
// link opens the address the member service returns for it.
class DailyInformationUI : public InformationWebUI {
    SCREEN_CLASS_WITH_LAYOUT(DailyInformationUI, "informationdailyui.xml")
public:
    static constexpr const char* kCourseGroupId = "20240722081671";

    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void LoadItems() override;

protected:
    int32_t FrameBars() const override { return 4; }

private:
    KeepId researchSet_ = KeepId::kNone;  // the course group's research list
};
