// The daily analysis panel: the paged request for the selected stock, the rows' texts and pictures, their
// painting with the selection marker, and the reaction to a stock change.
#include "screens/information/AnalyseDailyUI.h"

#include <algorithm>

#include "controls/VCLabel.h"
#include "controls/VCPicture.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/ShellServices.h"

namespace {

// The factory returns the panel as its CustomUI base, bound to the frame's stock; the panel keeps
// only a pointer to the stock, so the stock must outlive it.
std::unique_ptr<CustomUI> MakeDailyPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseDailyUI>(&stock);
}

}  // namespace

void RegisterAnalyseDailyUI() {
    RegisterAnalysisPanel("AnalyseDailyUI", &MakeDailyPanel);
}

// Splits the title at blanks, and the end > from test drops the empty pieces that leading,
// trailing or doubled blanks give. "A  B" with time T gives "A<br>", "B<br>", "T"; an empty title
// gives the time alone. Words and time are escaped, so a "<" or "&" in an article's text is not
// read as markup.
std::vector<std::string> DailyAnalysisLines(const std::string& title, const std::string& time) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from <= title.size()) {
        const size_t blank = title.find(' ', from);
        const size_t end = blank == std::string::npos ? title.size() : blank;
        if (end > from)
            lines.push_back(XmlEscape(title.substr(from, end - from)) + "<br>");
        if (blank == std::string::npos)
            break;
        from = blank + 1;
    }
    lines.push_back(XmlEscape(time));
    return lines;
}

AnalyseDailyUI::AnalyseDailyUI(SelectedStock* selected) : stock_(selected) {
    if (stock_)
        stockSubscription_ = stock_->AddClient(this);
}

AnalyseDailyUI::~AnalyseDailyUI() {
    // The viewer may still show a row's document; it goes back to its own before the rows go.
    if (contentViewer_)
        contentViewer_->SetDocument(nullptr, true);
}

bool AnalyseDailyUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

// An empty text stands for no stock: Update then sends nothing and the reply callback builds no
// rows.
std::string AnalyseDailyUI::StockNo() const {
    return stock_ ? stock_->GetStockNo() : std::string();
}

void AnalyseDailyUI::OnCreate(UIBindings* bindings) {
    InformationWebUI::OnCreate(bindings);
    imagePanel_ = kit::Hidden(kit::Bind<VCPicture>(this, "ImagePanel"));
    contentViewer_ = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "ContentViewer"));
    kit::BindFamily(this, pickPanels_, "PickPanel");
    // These controls stay hidden because they serve as stamps: PaintItems draws the same few at
    // the offset of each row that needs them.
    kit::ShowAll(pickPanels_, false);
    kit::AnchorTo(this, bindings);
    kit::Required required = {{"BgPanel", list_.bgPanel},       {"ItemListPanel", list_.itemListPanel},
                              {"LinePanel", list_.linePanel},   {"UpdateButton", list_.updateButton},
                              {"NoneLabel", list_.noneLabel},   {"ScrollBar", list_.scrollBar},
                              {"GridPanel", list_.gridPanel},   {"ImagePanel", imagePanel_},
                              {"ContentViewer", contentViewer_}};
    kit::RequireAll(required, "PickPanel", pickPanels_);
    if (!RequireControls(required))
        return;
    // Only the research list filed for the stock shown builds the rows (the daily page files its own there).
    pageSet_ = KeepRequest(
        "research pages", GameCenter::kMsgCourseResearch,
        [this](GameCenter& center, const std::string& tag) {
            // Page and stock are read when the request is sent, not when the set is made, so this
            // one set serves later pages and other stocks.
            return center.RequestCourseResearchPage(page_, kPageSize, StockNo(), true, tag);
        },
        [this] {
            GameCenter* center = GameCenter::Instance();
            // A reply that arrives after the panel was hidden or the stock changed fails this test
            // and leaves the rows alone.
            if (center && IsVisible() && !StockNo().empty() && center->ResearchListIsFor(StockNo()))
                LoadItems();
        });
}

// ---------------------------------------------------------------------------------------------------------
// Showing, paging and messages

void AnalyseDailyUI::StartOver() {
    page_ = 1;
    // Nothing is sent here. The flag is polled by Update, which finds the list emptied below and
    // therefore keeps page 1 instead of counting on from old rows.
    SetNextPage(true);
    Shell().HideWebView();
    ClearItems();
}

void AnalyseDailyUI::OnVisibleChanged(bool visible) {
    if (!visible) {
        InformationWebUI::OnVisibleChanged(false);
        return;
    }
    // The frame has set the bars and the title: the base's page preparation is not this panel's.
    CustomUI::OnVisibleChanged(true);
    if (ControlsComplete())
        StartOver();
}

// A change while hidden needs no work, since OnVisibleChanged starts over at the next showing.
void AnalyseDailyUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    if (IsVisible() && ControlsComplete() && change == SelectedStock::Change::kStock)
        StartOver();
}

void AnalyseDailyUI::Update(float dt) {
    InformationWebUI::Update(dt);
    const std::string stockNo = StockNo();
    // Without a stock the next-page flag stays set, so the request goes out in the first frame
    // that has one.
    if (!ControlsComplete() || stockNo.empty() || !GetNextPage())
        return;
    const auto& items = GetItems();
    // With 20 articles of page 1 and the load-more row there are 21 rows; index 19 is the last
    // article, so page 2 is asked for. The size test also keeps size() - 2 from wrapping round.
    if (items.size() > 1) {
        // The row before the last: the last article when the load-more row ends the list.
        page_ = items[items.size() - 2]->page + 1;
    }
    // Cleared before asking, or each following frame would ask for the same page again.
    SetNextPage(false);
    KeptSets::AskNow(pageSet_);
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void AnalyseDailyUI::ClearItems() {
    // A row's document may be the viewer's at this moment.
    if (contentViewer_ && contentViewer_->GetDocument() != contentViewer_->GetOwnDocument())
        contentViewer_->SetDocument(nullptr, true);
    InformationWebUI::ClearItems();
}

// Rebuilds the whole list from the data centre's records. The one content viewer is borrowed to
// lay out each row's text into a document the row owns, and its own source lines are put back at
// the end.
void AnalyseDailyUI::LoadItems() {
    if (!ControlsComplete())
        return;
    ClearItems();
    GameCenter* center = GameCenter::Instance();
    const std::vector<std::string> kept = contentViewer_->source;
    if (center) {
        // The list is read until At gives null rather than by a size taken beforehand, and the
        // RefPtr holds the record while its fields are copied.
        for (size_t i = 0;; ++i) {
            const RefPtr<GameCenter::CorvaniDaily> record = center->researchList.At(i);
            if (!record)
                break;
            InformationItem& item = AddItem();
            item.document = std::make_unique<HTMLDocument>();
            contentViewer_->SetDocument(item.document.get(), true);
            contentViewer_->source = DailyAnalysisLines(record->title, record->researchTime);
            contentViewer_->Reformat(false, 0);
            // The viewer lets go of the row's document at once; painting attaches it again for the
            // moment of drawing.
            contentViewer_->SetDocument(nullptr, true);
            item.title = record->title;
            item.date = record->researchTime;
            item.id = record->id;
            item.link = record->link;
            item.imageUrl = record->image;
            item.isEnd = record->isEnd;
            item.page = record->page;
            FetchItemImage(item);
        }
    }
    contentViewer_->source = kept;
    const auto& items = GetItems();
    // The last record tells whether more pages exist. An empty list gets no load-more row.
    if (!items.empty() && !items.back()->isEnd) {
        InformationItem& more = AddItem();
        more.moreRow = true;
    }
    FinishLoad();
}

void AnalyseDailyUI::PaintItems(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    const int32_t scroll = list_.scrollBar->position;
    for (const auto& item : GetItems()) {
        // Computed in 64 bits so that a far scrolled list cannot overflow. A row at top 100,
        // height 50, with scroll 150 gets offset -50 and ends at 0, so it is skipped.
        const int64_t offset = int64_t{item->top} - scroll;
        if (offset >= sender->height || offset + item->height <= 0)
            continue;
        const auto d = static_cast<int32_t>(offset);
        if (item->moreRow) {
            kit::DrawClipped(list_.updateButton, sender, 0, d);
            continue;
        }
        // Set even when the row has no picture, so the shared panel does not hold on to the
        // previous row's.
        imagePanel_->picture.bitmap = item->picture;
        if (item->picture)
            kit::DrawClipped(imagePanel_, sender, 0, d);
        if (item->document) {
            contentViewer_->SetDocument(item->document.get(), true);
            kit::DrawClipped(contentViewer_, sender, 0, d);
            contentViewer_->SetDocument(nullptr, true);
        }
        kit::DrawClipped(list_.linePanel, sender, 0, d);
        if (item.get() == GetOpenedItem()) {
            VisualComponent* top = pickPanels_[0];
            VisualComponent* middle = pickPanels_[1];
            VisualComponent* bottom = pickPanels_[2];
            // The middle piece is stretched between the other two, so its layout place is held
            // here while top and height are overwritten.
            const kit::Placed keepMiddle(middle);
            // With the top piece at 0 and 10 high, the bottom piece at 90 and d = 200, the middle
            // starts at 210 and is 80 high. Its top already contains d, which is why it is drawn
            // with offset 0 below.
            middle->top = top->top + d + top->height;
            middle->height = std::max(0, bottom->top + d - middle->top);
            kit::DrawClipped(top, sender, 0, d);
            kit::DrawClipped(middle, sender, 0, 0);
            kit::DrawClipped(bottom, sender, 0, d);
        }
    }
    // The shared panel must not keep the last row's bitmap after painting, and the clip left by
    // the row drawing is lifted.
    imagePanel_->picture.bitmap = nullptr;
    sender->canvas.SetClip(nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Sizing

void AnalyseDailyUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, list_.bgPanel);
    // The panel takes its size from BgPanel, so BgPanel has to be fitted first.
    SetSize(list_.bgPanel->width, list_.bgPanel->height);
    StretchToBottom();
}
