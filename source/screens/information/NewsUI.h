// The news page: the latest news as a three-column list (date, headline, source in grey); a tap on a row
// opens its link in the system browser. GlobalNewsUI (GlobalNewsUI.h) shows the same list as a side panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class GameCenter;
class UI_ScrollCtrl;
class VCCanvas;

class VCListBox;

// The UTC+8 calendar date "%04d/%02d/%02d" of an ISO 8601 time "YYYY-MM-DDTHH:MM:SS" followed by "+hh:mm",
// "-hh:mm", "Z" or nothing (a time without a zone is the market's own, UTC+8). False, `out` untouched, for a
// text that does not start with a date and time.
bool NewsDateAtTaipei(const std::string& isoTime, std::string& out);

// The text as it fits `width` pixels in the canvas's font: whole when it fits, otherwise cut after a whole
// UTF-8 character and ended with "..." (only the dots when no character fits beside them).
std::string FitTextToWidth(VCCanvas& canvas, const std::string& text, int64_t width);

// Column widths from blank-separated decimal fractions of `width`, in order, until the text ends or a value
// does not read; a fraction that is not finite or below 0 gives 0.
std::vector<int32_t> NewsColumnWidths(const std::string& fractions, int32_t width);

// A list box of the data centre's news rows, as the news screens and the calendar panel show them: a row's
// cells are its date at Taipei, its headline and (with the source) its source, and a tap on the row opens its
// link in the browser.
struct NewsLinkList {
    static constexpr int32_t kTapTravel = 10;  // pixels a press may travel and still be a tap

    std::vector<std::string> links;  // one a row

    // The rows into `list` and their links kept; the page's scroller then drives the list.
    void Fill(VCListBox& list, const GameCenter& center, bool withSource, UI_ScrollCtrl& scroller);
    // The list's touches, handed on to the page's scroller; a tap's release opens the row's link.
    static void TouchDown(UI_ScrollCtrl& scroller, const VCEventArgs& args);
    static void TouchMove(UI_ScrollCtrl& scroller, const VCEventArgs& args);
    void TouchUp(UI_ScrollCtrl& scroller, const VCListBox* list, const VCEventArgs& args) const;
};

class NewsUI : public CustomUI {
    SCREEN_CLASS(NewsUI)
public:
    static constexpr int32_t kCellsPerRow = 3;
    static constexpr int32_t kNewsCount = 300;

    NewsUI();
    ~NewsUI() override;

    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void OnVisibleChanged(bool visible) override;
    void FitToMainFrame() override;

    // The data centre's news rows into the list and the links; nothing while the rows are another
    // category's.
    void LoadItems();
    // Asks for this screen's category; false when nothing could be sent yet (the data centre asks again).
    bool RequestItems();
    // The category these screens list.
    static const char* Category() { return "all"; }

    // ---- Handlers of NewsList ----
    void OnListTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnListTouchMove(VisualComponent* sender, const VCEventArgs& args);
    void OnListTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void OnDrawCell(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    VCListBox* GetNewsList() const { return newsList_; }
    VisualComponent* GetBgPanel() const { return bgPanel_; }
    const std::vector<std::string>& GetLinks() const { return news_.links; }

protected:
    // The bindings both screens share; false when the layout lacks one.
    bool BindNewsControls(UIBindings* bindings);
    // The news request as a kept set: its reply (and only its) fills the list; the data centre renews the
    // token after a 401 and asks again.
    void KeepNewsSet();

    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* expPanel_ = nullptr;
    VCListBox* newsList_ = nullptr;

private:
    NewsLinkList news_;

    KeepId newsSet_ = KeepId::kNone;
    KeptSets keeps_{&keeps_};  // last: the set goes before anything its callbacks read
};

void RegisterNewsScreens();
