// The main frame's home panel: starts the member's data in order (groups, snapshots of the listed stocks and
// then of the ETFs) and finally the services of the member's product.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCScrollBar;

class MainUI : public CustomUI {
    SCREEN_CLASS(MainUI)
public:
    enum : int32_t {
        kTextDefaultGroupPool = 9992,
        kKindStocks = 1,
        kKindEtfs = 2,
    };
    static constexpr const char* kRequester = "MainUI";

    MainUI();
    ~MainUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override {}
    void Update(float dt) override;
    void OnActivate(bool) override {}
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // The body of a snapshot request, written by the JSON writer: {"symbols":["2330",...]}; empty when the
    // symbols cannot be written.
    static std::string SymbolListText(const std::vector<std::string>& symbols);
    // The listed stocks and the listed ETFs of the stock table, in id order.
    static void CollectSymbols(std::vector<std::string>& stocks, std::vector<std::string>& etfs);

    bool IsSnapshotPending() const { return snapshotPending_; }
    const std::string& GetEtfSymbolText() const { return etfSymbolText_; }

protected:
    // The end of the chain: the main frame starts the services of the member's product.
    virtual void StartProductServices();

private:
    // Asks for the ETFs' snapshot; with none to ask for (or a refused request) the product services start.
    void RequestEtfSnapshot();

    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout
    VCScrollBar* scrollBar_ = nullptr;
    VisualComponent* mainLabel_ = nullptr;
    std::string etfSymbolText_;
    bool snapshotPending_ = false;
};
