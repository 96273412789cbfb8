// GameCenter's information requests: categories and their media pages, research links and reports, and the
// resource update list.
#include <algorithm>
#include <string>
#include <vector>

#include "datacenter/DataTransRequest.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ReplyList.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/MessagePort.h"
#include "foundation/ValueText.h"
#include "net/HTTPRequest.h"

namespace {

// Reads a parameter back from the request as it was sent, which ties a reply to its page without
// relying on the reply's content. An empty parameter gives 0.
int32_t SentInt(const HTTPRequest* request, const char* key) {
    int32_t value = 0;
    ParseInt(SentParam(request, key), value);
    return value;
}

// The replies go to the window that is current when they arrive, not the one that asked.
constexpr GameCenter::ReplyTo kInformationToCurrentOrEvery = GameCenter::ReplyTo::kCurrentOrEvery;
// The research replies use this target, the media pages the one above. RequestMediaList and
// OnMediaListReply must share theirs, so that a page answered at once and a fetched one arrive the
// same way.
constexpr GameCenter::ReplyTo kInformationToCurrent = GameCenter::ReplyTo::kCurrent;

}  // namespace

// Unlike the other member requests here, this one neither checks nor sends a member token.
bool GameCenter::RequestInformationCategories(const std::string& tag) {
    return DataTransRequest::Member(tag)
        .Param("productId", productId)
        .Send(*this, "ZRK_O_16", true, OnInformationCategoriesReply, true);
}

// Works only for a category that an earlier categories reply has put in the list. An unknown id
// returns false and posts nothing.
bool GameCenter::RequestMediaList(const std::string& categoryId, int32_t page, int32_t pageSize,
                                  const std::string& searchKeyword, const std::string& tag) {
    RefPtr<InformationCategory> category = informationCategoryList.Find(categoryId);
    if (!category)
        return false;
    // With loadedPage at 3, page 2 is answered at once with status 0 and page 4 goes to the
    // service. The false returned here means that no request was sent, not that the call failed:
    // the message is posted all the same.
    if (category->loadedPage >= page) {
        AnswerAtOnce(tag, kMsgMediaList, 0, kInformationToCurrentOrEvery);
        return false;
    }
    // Comes after the loaded-page answer, so pages already held can still be shown without a
    // member token.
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
    // Only type 4 concerns a single research item. For other types researchId is ignored and may
    // be empty.
    if (type == 4)
        request.Param("researchId", researchId);
    return request.Send(*this, "ZRK_O_66", true, OnResearchUrlReply, showBusy, false);
}

bool GameCenter::RequestCourseResearch(const std::string& groupCourseId, bool showBusy,
                                       const std::string& tag) {
    if (memberInfo.memberToken.empty())
        return false;
    // The reply reads groupCourseId back from this request to name the list, so the parameter's
    // key must match the one in OnCourseResearchReply.
    return DataTransRequest::Member(tag)
        .Param("memberToken", memberInfo.memberToken)
        .Param("groupCourseId", groupCourseId)
        .Send(*this, "ZRK_O_75", true, OnCourseResearchReply, showBusy, false);
}

bool GameCenter::RequestCourseResearchPage(int32_t page, int32_t pageSize, const std::string& searchKeyword,
                                           bool showBusy, const std::string& tag) {
    // The course group comes from the center's own courseGroupId, which has to be set before this
    // call; until then nothing is sent.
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
    // A plain GET without a token or form fields, so it does not pass through the bearer request
    // check.
    std::string url = std::string(ConfigManagementApiUrl()) + "files/updatelist.txt";
    RefPtr<HTTPRequest> request = NewRequest(url, HTTPRequest::kMethodGet, std::string());
    return SendRequest(request, OnUpdateListReply, true);
}

void GameCenter::OnInformationCategoriesReply(HTTPRequest* request) {
    // The shape tells the shared list reader how to parse the reply, which array to read and which
    // message to post; the lambda fills one category from one item.
    ReplyListShape shape;
    shape.parse = &GameCenter::ParseEncryptedReply;
    shape.itemKey = "categoryList";
    shape.message = kMsgInformationCategories;
    ReadListReply(request, &GameCenter::informationCategoryList, shape,
                  [](InformationCategory& category, DataNode& item) { category.Read(item); });
}

void GameCenter::OnMediaListReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        const std::string categoryId = SentParam(request, "categoryId");
        const int32_t page = SentInt(request, "page");
        // Stays 0 when the reply names no total, and that 0 then replaces the category's earlier
        // totalPage.
        int32_t totalPage = 0;
        if (DataNode* total = document.FindChild("totalPage"))
            ParseInt(total->value, totalPage);
        // The category list is locked first and the category's views second. Code that needs both
        // locks should take them in this order, or two threads could wait for each other.
        GuardedListLock categoriesLock(center->informationCategoryList);
        // A category that a newer categories reply removed meanwhile takes nothing.
        if (RefPtr<InformationCategory> category = center->informationCategoryList.Find(categoryId)) {
            GuardedListLock viewsLock(category->views);
            // The page count is taken from the latest reply, while loadedPage can only grow: if
            // page 3 arrives before page 2, max(3, 2) keeps it at 3.
            category->totalPage = totalPage;
            // Pages may arrive out of order; the highest one received counts.
            category->loadedPage = std::max(category->loadedPage, page);
            for (DataNode* item = document.FindChild("mediaList"); item; item = document.FindNextSibling()) {
                DataNode* id = item->FindChild("id");
                const std::string key = id ? id->value : std::string();
                // An item already in the list is updated in place, so a page received twice adds
                // no duplicates and views held elsewhere see the new values.
                RefPtr<InformationView> view = category->views.Find(key);
                if (!view) {
                    view = MakeRef<InformationView>();
                    view->id = key;
                    category->views.Add(view);
                }
                view->Read(*item);
                // Set after Read, and from the request, so the view carries the page that
                // delivered it last.
                view->page = page;
            }
        }
    }
    // Posted after the block above has ended and released both locks. A failed reply is announced
    // too, with the category unchanged.
    reply.Post(kMsgMediaList, 0, kInformationToCurrentOrEvery);
}

void GameCenter::OnResearchUrlReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        DataNode* url = document.FindChild("url");
        // A successful reply without a URL clears the old one, so a stale link is not opened. A
        // failed reply keeps it.
        center->researchUrl = url ? url->value : std::string();
    }
    reply.Post(kMsgResearchUrl, 0, kInformationToCurrent);
}

void GameCenter::OnCourseResearchReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // The reports are read into a local vector first, so the shared list is replaced in one
        // step and not while items are still being parsed.
        std::vector<RefPtr<CorvaniDaily>> reports;
        for (DataNode* item = document.FindChild("researchList"); item; item = document.FindNextSibling()) {
            RefPtr<CorvaniDaily> report = MakeRef<CorvaniDaily>();
            report->Read(*item);
            reports.push_back(std::move(report));
        }
        // The group id becomes the list's name, which ResearchListIsFor compares. The paged search
        // fills the same list under its keyword, so either reply can replace what the other
        // stored.
        const std::string group = SentParam(request, "groupCourseId");
        datacenter::RefillList(center->researchList, reports, &group);
    }
    reply.Post(kMsgCourseResearch, 0, kInformationToCurrent);
}

void GameCenter::OnCourseResearchPageReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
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
            // The end flag and page count belong to the whole reply but are stamped on each
            // report, so a row taken from the list carries its own paging state.
            report->isEnd = isEnd;
            report->totalPage = totalPage;
            report->page = page;
            reports.push_back(std::move(report));
        }
        // A search's pages accumulate under its keyword; its first page, or a page of another search than the
        // list holds, starts the list again.
        const std::string keyword = SentParam(request, "searchKeyword");
        // Held from the name check through the change, so no other reply can rename or refill the
        // list in between.
        GuardedListLock lock(center->researchList);
        // If the list holds page 1 of "steel", page 2 of "steel" is appended, while page 2 of
        // "copper" replaces the content and the name.
        if (page <= 1 || center->researchList.name != keyword)
            datacenter::RefillList(center->researchList, reports, &keyword);
        else
            datacenter::ExtendList(center->researchList, reports);
    }
    reply.Post(kMsgCourseResearch, 0, kInformationToCurrent);
}

// Lets a screen check that the shared list holds its own group or search before showing it. An
// empty key returns false, even when the list's name is empty too.
bool GameCenter::ResearchListIsFor(const std::string& key) const {
    GuardedListLock lock(researchList);
    return !key.empty() && researchList.name == key;
}

void GameCenter::OnUpdateListReply(HTTPRequest* request) {
    // Sent before the center is looked up, so this message goes out even when there is no center
    // and the method returns early.
    GetMessagePort().Post(kMsgBusy, 0, reinterpret_cast<uintptr_t>(request), request->managerIndex);
    // A plain file, not a service reply: the transfer's own state is the status.
    ReplyReading reply(request, ReplyReading::kOwnReading);
    if (!reply.center)
        return;
    // Any state other than completed is posted as the status itself. Completion is turned into 0,
    // the success value the other replies use, and only then is the stored text replaced.
    reply.status = request->state;
    if (request->state == HTTPRequest::kStateCompleted) {
        reply.center->updateListText = std::string(request->ResponseText());
        reply.status = 0;
    }
    reply.Post(kMsgUpdateList);
}
