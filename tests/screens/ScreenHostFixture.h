// What an area's screen test starts from: a screen manager over a layout folder, and a page host and shell
// services that record what the screen asked of them, installed in place of the main frame and the shell; the
// program's text table and layouts, and a stock table of the test's own.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/IFileSystem.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "net/LumeriStock.h"
#include "support/RecordingDisplay.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"
#include "ui/PageHost.h"
#include "ui/ShellServices.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"

namespace screenhost {

// Replaces a text of the program's table in every language for the holder's lifetime; nothing when the table
// has no such text.
class ScopedText {
public:
    ScopedText(int32_t id, const std::string& text)
        : preset_(dynamic_cast<StringPreset*>(StringPreset::Table().Find(id))) {
        if (!preset_)
            return;
        kept_ = {preset_->Text, preset_->TextTC, preset_->TextSC};
        preset_->Text = preset_->TextTC = preset_->TextSC = text;
    }
    ~ScopedText() {
        if (preset_) {
            preset_->Text = kept_[0];
            preset_->TextTC = kept_[1];
            preset_->TextSC = kept_[2];
        }
    }
    ScopedText(const ScopedText&) = delete;
    ScopedText& operator=(const ScopedText&) = delete;
    bool Found() const { return preset_ != nullptr; }

private:
    StringPreset* preset_;
    std::vector<std::string> kept_;
};

// The main frame as a page sees it: a fixed page area below a 100-pixel bar, and a log of the requests.
class RecordingPageHost : public PageHost {
public:
    UI* GetScreen() override { return nullptr; }
    void GetPageRect(int32_t rect[4], bool) override {
        rect[0] = 0;
        rect[1] = 100;
        rect[2] = 1600;
        rect[3] = 900;
    }
    void SetTitle(const std::string& text) override { calls.push_back("title " + text); }
    void ShowBars(int32_t flags) override { calls.push_back("bars " + std::to_string(flags)); }
    void ShowPageByClass(const std::string& className, bool reset, const std::string& returnClass) override {
        calls.push_back("page " + className + (reset ? " reset" : "") + " back to " + returnClass);
    }
    const std::string& GetLastPageId() const override { return lastPageId; }
    void SetLastPageId(const std::string& id) override { lastPageId = id; }

    std::vector<std::string> calls;
    std::string lastPageId;
};

// The main frame logging the stock pages it was asked to open ("stock <number>").
class StockPageHost : public RecordingPageHost {
public:
    bool ShowStockInPageframe(const std::string& number) override {
        calls.push_back("stock " + number);
        return true;
    }
};

// The shell as a screen sees it: links handed to the browser, the web view's addresses, rectangles, hides and
// link hook, and the pictures asked for are kept; a picture is there when the test put it in `pictures`.
class RecordingShell : public ShellServices {
public:
    bool OpenInBrowser(const std::string& url) override {
        browsed.push_back(url);
        return true;
    }
    bool OpenWebView(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    bool HideWebView() override {
        ++hides;
        return true;
    }
    void SetWebViewBounds(int32_t x, int32_t y, int32_t width, int32_t height) override {
        bounds.push_back({x, y, width, height});
    }
    void SetWebViewHooks(LinkHook link, PageLoadedHook, MessageHook) override { linkHook = link; }
    bool FetchPicture(const std::string& url, VCBitmap*& bitmap, RefPtr<HTTPRequest>&) override {
        fetched.push_back(url);
        const auto found = pictures.find(url);
        if (found != pictures.end())
            bitmap = found->second;
        return bitmap != nullptr;
    }

    std::vector<std::string> browsed;
    std::vector<std::string> opened;
    std::vector<std::array<int32_t, 4>> bounds;
    int32_t hides = 0;
    LinkHook linkHook = nullptr;
    std::vector<std::string> fetched;
    std::map<std::string, VCBitmap*> pictures;  // not owned

    // The save panel, screenshots and the players: what was asked, in order ("play <url>", "toggle",
    // "seek <ms>", "close audio", "video <query>", "close video"), with the hooks handed in.
    void OpenSavePanel(const std::string& message, SavePathHook hook) override {
        savePanels.push_back(message);
        saveHook = hook;
    }
    void RequestScreenshot(int32_t x, int32_t y, int32_t width, int32_t height,
                           const std::string& path) override {
        screenshots.push_back({{x, y, width, height}, path});
    }
    void PlayAudio(const std::string& url, float, AudioLengthHook hook) override {
        media.push_back("play " + url);
        audioHook = hook;
    }
    void ToggleAudio() override { media.push_back("toggle"); }
    void SeekAudio(int32_t ms) override { media.push_back("seek " + std::to_string(ms)); }
    int32_t GetAudioPositionMs() override { return audioPositionMs; }
    void CloseAudio() override { media.push_back("close audio"); }
    void PlayVideo(const std::string& query, VideoClosedHook hook) override {
        media.push_back("video " + query);
        videoHook = hook;
    }
    void CloseVideo() override { media.push_back("close video"); }
    void SetVideoShown(bool shown) override { videoShown = shown; }
    bool IsVideoShown() override { return videoShown; }

    std::vector<std::string> savePanels;
    SavePathHook saveHook = nullptr;
    std::vector<std::pair<std::array<int32_t, 4>, std::string>> screenshots;
    std::vector<std::string> media;
    AudioLengthHook audioHook = nullptr;
    int32_t audioPositionMs = -1;
    VideoClosedHook videoHook = nullptr;
    bool videoShown = false;
};

// A 1600 x 900 manager whose layouts are read from a folder of the test's own, with the host and the shell
// installed; the registrations the test makes are forgotten at its end.
class ScreenHostFixture {
public:
    ScreenHostFixture() {
        SetPageHost(&host);
        SetShellServices(&shell);
        SetCurrentDisplay(&display);
        manager = std::make_unique<CustomUIManager>();
        manager->SetCurrent();
        manager->Resize(1600, 900);
    }
    ~ScreenHostFixture() {
        manager.reset();
        ClearUIPrototypes();
        SetCurrentDisplay(nullptr);
        SetShellServices(nullptr);
        SetPageHost(nullptr);
    }

    // Writes a layout into the layout folder under its file name, as media/ui holds the program's.
    void WriteLayout(const std::string& file, const std::string& xml) {
        testsupport::WriteFileBytes(layouts.File(file), xml);
    }
    // Copies the program's own layouts of these names from media/ui into the layout folder.
    void WriteMediaLayouts(std::initializer_list<const char*> files) {
        for (const char* file : files)
            WriteLayout(file,
                        testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + file)));
    }

    testsupport::ScopedTempDir layouts;
    testsupport::FolderFileSystem files{layouts.Path()};
    testsupport::ScopedFileSystem useFiles{&files};
    testsupport::RecordingDisplay display;
    RecordingPageHost host;
    RecordingShell shell;
    std::unique_ptr<CustomUIManager> manager;
};

// The program's text table, read from media; for a suite's set-up. The folder outlives the call: the table
// may read from it later.
inline bool LoadDefaultStrings() {
    static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
    SetFileSystem(&media);
    const bool loaded = StringPreset::LoadDefault();
    ResetFileSystem();
    return loaded;
}

// The program's own stock table, read from media and indexed by the stock number, as the program indexes it.
inline bool LoadProgramStockTable() {
    testsupport::FolderFileSystem media{testsupport::SourcePath("media")};
    testsupport::ScopedFileSystem useMedia{&media};
    StockPreset::Table().Clear();
    StockPreset::Table().SetNameColumn(2);
    return StockPreset::LoadDefault();
}

// A stock table of these stocks (number, name, 1 listed, 2 over the counter, 0 neither), written into the
// folder and loaded in place of the program's, indexed by the stock number.
using StockRows = std::vector<std::tuple<std::string, std::string, int>>;
inline bool LoadStockTable(const testsupport::ScopedTempDir& folder, const StockRows& stocks) {
    StockPreset::Table().RegisterPrototype(new StockPreset());
    StockPreset::Table().Clear();
    StockPreset::Table().SetNameColumn(2);
    std::string table = "id\ttype\tStockNo\tName\tIsListed\n";
    int32_t id = 1;
    for (const auto& [number, name, listed] : stocks)
        table += std::to_string(id++) + "\t2\t" + number + "\t" + name + "\t" + std::to_string(listed) + "\n";
    testsupport::WriteFileBytes(folder.File("stock.txt"), table);
    return StockPreset::Table().Load(folder.File("stock.txt").c_str(), true);
}

}  // namespace screenhost
