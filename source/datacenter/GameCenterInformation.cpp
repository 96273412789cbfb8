// GameCenter's information requests: categories and their media pages, research links and reports, and the
// resource update list.
#include <algorithm>
#include <string>
#include <vector>

#include "datacenter/DataTransRequest.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ReplyList.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/MessagePort.h"
#include "foundation/ValueText.h"
#include "net/HTTPRequest.h"

namespace {

int32_t SentInt(const HTTPRequest* request, const char* key) {
    int32_t value = 0;
    ParseInt(SentParam(request, key), value);
    return value;
}

// To the window that is current when the reply arrives, not the one that asked.
void BroadcastToCurrent(int32_t id, int32_t status) {
    GetMessagePort().Post(id, StatusParam(status), 0, GameCenter::CurrentManagerIndex());
}

void PostToCurrent(int32_t id, int32_t status) {
    GetMessagePort().PostToCurrent(id, StatusParam(status), 0);
}

int32_t ReadInformationReply(GameCenter& center, HTTPRequest* request, DataNode& document) {
    int32_t status = -1;
    if (center.ParseEncryptedReply(request, &document, &status) && status == 0)
        return 0;
    return status == 0 ? -1 : status;
}

}  // namespace

bool GameCenter::RequestInformationCategories(const std::string& tag) {
    return DataTransRequest::Member(tag)
        .Param("productId", productId)
        .Send(*this, "ZRK_O_16", true, OnInformationCategoriesReply, true);
}

bool GameCenter::RequestMediaList(const std::string& categoryId, int32_t page, int32_t pageSize,
                                  const std::string& searchKeyword, const std::string& tag) {
    RefPtr<InformationCategory> category = informationCategoryList.Find(categoryId);
    if (!category)
        return false;
    if (category->loadedPage >= page) {
        BroadcastToCurrent(kMsgMediaList, 0);
        return false;
    }
    if (memberInfo.memberToken.empty())
        return false;
    return DataTransRequest::Member(tag)
        .Param("memberToken", memberInfo.memberToken)
        .Param("productId", productId)
        .Param("categoryId", categoryId)
        .Param("page", std::to_string(page))
        .Param("pageSize", std::to_string(pageSize))
        .Param("searchKeyword", searchKeyword)
        .Send(*this, "ZRK_O_12", true, OnMediaListReply, true);
}

bool GameCenter::RequestResearchUrl(int32_t type, const std::string& researchId, bool showBusy,
                                    const std::string& tag) {
    if (memberInfo.memberToken.empty())
        return false;
    DataTransRequest request = DataTransRequest::Member(tag);
    request.Param("memberToken", memberInfo.memberToken)
        .Param("productId", productId)
        .Param("type", std::to_string(type));
    if (type == 4)
        request.Param("researchId", researchId);
    return request.Send(*this, "ZRK_O_66", true, OnResearchUrlReply, showBusy, false);
}

bool GameCenter::RequestCourseResearch(const std::string& groupCourseId, bool showBusy,
                                       const std::string& tag) {
    if (memberInfo.memberToken.empty())
        return false;
    return DataTransRequest::Member(tag)
        .Param("memberToken", memberInfo.memberToken)
        .Param("groupCourseId", groupCourseId)
        .Send(*this, "ZRK_O_75", true, OnCourseResearchReply, showBusy, false);
}

bool GameCenter::RequestCourseResearchPage(int32_t page, int32_t pageSize, const std::string& searchKeyword,
                                           bool showBusy, const std::string& tag) {
    if (courseGroupId.empty() || memberInfo.memberToken.empty())
        return false;
    return DataTransRequest::Member(tag)
        .Param("memberToken", memberInfo.memberToken)
        .Param("productId", productId)
        .Param("groupCourseId", courseGroupId)
        .Param("page", std::to_string(page))
        .Param("pageSize", std::to_string(pageSize))
        .Param("searchKeyword", searchKeyword)
        .Send(*this, "ZRK_O_77", true, OnCourseResearchPageReply, showBusy, false);
}

// FIXME: the file server shares the member service's origin; a deployment with its own file host needs a
// setting of its own.
bool GameCenter::RequestUpdateList() {
    std::string url = std::string(ConfigManagementApiUrl()) + "files/updatelist.txt";
    RefPtr<HTTPRequest> request = NewRequest(url, HTTPRequest::kMethodGet, std::string());
    return SendRequest(request, OnUpdateListReply, true);
}

void GameCenter::OnInformationCategoriesReply(HTTPRequest* request) {
    ReplyListShape shape;
    shape.parse = &GameCenter::ParseEncryptedReply;
    shape.itemKey = "categoryList";
    shape.message = kMsgInformationCategories;
    ReadListReply(request, &GameCenter::informationCategoryList, shape,
                  [](InformationCategory& category, DataNode& item) { category.Read(item); });
}

void GameCenter::OnMediaListReply(HTTPRequest* request) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    DataNode document;
    int32_t status = ReadInformationReply(*center, request, document);
    if (status == 0) {
        const std::string categoryId = SentParam(request, "categoryId");
        const int32_t page = SentInt(request, "page");
        int32_t totalPage = 0;
        if (DataNode* total = document.FindChild("totalPage"))
            ParseInt(total->value, totalPage);
        GuardedListLock categoriesLock(center->informationCategoryList);
        // A category that a newer categories reply removed meanwhile takes nothing.
        if (RefPtr<InformationCategory> category = center->informationCategoryList.Find(categoryId)) {
            GuardedListLock viewsLock(category->views);
            category->totalPage = totalPage;
            // Pages may arrive out of order; the highest one received counts.
            category->loadedPage = std::max(category->loadedPage, page);
            for (DataNode* item = document.FindChild("mediaList"); item; item = document.FindNextSibling()) {
                DataNode* id = item->FindChild("id");
                const std::string key = id ? id->value : std::string();
                RefPtr<InformationView> view = category->views.Find(key);
                if (!view) {
                    view = MakeRef<InformationView>();
                    view->id = key;
                    category->views.Add(view);
                }
                view->Read(*item);
                view->page = page;
            }
        }
    }
    BroadcastToCurrent(kMsgMediaList, status);
}

void GameCenter::OnResearchUrlReply(HTTPRequest* request) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    DataNode document;
    int32_t status = ReadInformationReply(*center, request, document);
    if (status == 0) {
        DataNode* url = document.FindChild("url");
        center->researchUrl = url ? url->value : std::string();
    }
    PostToCurrent(kMsgResearchUrl, status);
}

void GameCenter::OnCourseResearchReply(HTTPRequest* request) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    DataNode document;
    int32_t status = ReadInformationReply(*center, request, document);
    if (status == 0) {
        std::vector<RefPtr<CorvaniDaily>> reports;
        for (DataNode* item = document.FindChild("researchList"); item; item = document.FindNextSibling()) {
            RefPtr<CorvaniDaily> report = MakeRef<CorvaniDaily>();
            report->Read(*item);
            reports.push_back(std::move(report));
        }
        GuardedListLock lock(center->researchList);
        center->researchList.Clear();
        for (const RefPtr<CorvaniDaily>& report : reports)
            center->researchList.Add(report);
    }
    PostToCurrent(kMsgCourseResearch, status);
}

void GameCenter::OnCourseResearchPageReply(HTTPRequest* request) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    DataNode document;
    int32_t status = ReadInformationReply(*center, request, document);
    if (status == 0) {
        const int32_t page = SentInt(request, "page");
        DataNode* end = document.FindChild("isEnd");
        const bool isEnd = end && end->value == "true";  // only the exact text counts
        int32_t totalPage = 0;
        if (DataNode* total = document.FindChild("totalPage"))
            ParseInt(total->value, totalPage);
        std::vector<RefPtr<CorvaniDaily>> reports;
        for (DataNode* item = document.FindChild("researchList"); item; item = document.FindNextSibling()) {
            RefPtr<CorvaniDaily> report = MakeRef<CorvaniDaily>();
            report->Read(*item);
            report->isEnd = isEnd;
            report->totalPage = totalPage;
            report->page = page;
            reports.push_back(std::move(report));
        }
        // Pages accumulate: the list is not cleared.
        GuardedListLock lock(center->researchList);
        for (const RefPtr<CorvaniDaily>& report : reports)
            center->researchList.Add(report);
    }
    PostToCurrent(kMsgCourseResearch, status);
}

void GameCenter::OnUpdateListReply(HTTPRequest* request) {
    GameCenter* center = GameCenter::Instance();
    GetMessagePort().Post(kMsgBusy, 0, reinterpret_cast<uintptr_t>(request), request->managerIndex);
    if (!center)
        return;
    int32_t status = request->state;
    if (request->state == HTTPRequest::kStateCompleted) {
        center->updateListText = std::string(request->ResponseText());
        status = 0;
    }
    PostReply(request, kMsgUpdateList, status);
}
