// The daily information page: the fixed course group's research items.
#include "screens/information/DailyInformationUI.h"

#include "controls/VCLabel.h"
#include "datacenter/GameCenter.h"
#include "ui/ShellServices.h"

void DailyInformationUI::OnCreate(UIBindings* bindings) {
    InformationWebUI::OnCreate(bindings);
    // Only the research list filed for the course group builds the rows (a stock page files its own there).
    researchSet_ = KeepRequest(
        "research", GameCenter::kMsgCourseResearch,
        [](GameCenter& center, const std::string& tag) {
            return center.RequestCourseResearch(kCourseGroupId, true, tag);
        },
        [this] {
            GameCenter* center = GameCenter::Instance();
            if (center && IsVisible() && center->ResearchListIsFor(kCourseGroupId))
                LoadItems();
        });
}

void DailyInformationUI::OnVisibleChanged(bool visible) {
    if (!visible) {
        InformationWebUI::OnVisibleChanged(false);
        return;
    }
    InformationWebUI::OnVisibleChanged(true);
    KeptSets::AskNow(researchSet_);
}

void DailyInformationUI::LoadItems() {
    Shell().HideWebView();
    ClearItems();
    if (GameCenter* center = GameCenter::Instance()) {
        // One record at a time: the reply reader refills the list on its own thread.
        for (size_t i = 0;; ++i) {
            RefPtr<GameCenter::CorvaniDaily> record = center->researchList.At(i);
            if (!record)
                break;
            InformationItem& item = AddItem();
            item.title = record->title;
            item.date = record->researchTime;
            item.id = record->id;
            item.link = record->link;
        }
    }
    FinishLoad();
}
