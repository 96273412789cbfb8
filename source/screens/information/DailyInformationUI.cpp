// The daily information page: the fixed course group's research items.
#include "screens/information/DailyInformationUI.h"

#include "controls/VCLabel.h"
#include "datacenter/GameCenter.h"
#include "ui/ShellServices.h"

void DailyInformationUI::OnVisibleChanged(bool visible) {
    if (!visible) {
        InformationWebUI::OnVisibleChanged(false);
        return;
    }
    InformationWebUI::OnVisibleChanged(true);
    if (GameCenter* center = GameCenter::Instance())
        center->RequestCourseResearch(kCourseGroupId, true, GetClassName());
}

void DailyInformationUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    if (message.id == GameCenter::kMsgCourseResearch) {
        const auto status = static_cast<int32_t>(message.p1);
        if (status == 0)
            LoadItems();
        else
            ShowReplyError(status);
        *handled = true;
        return;
    }
    if (!*handled)
        InformationWebUI::OnMessage(message, handled);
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
