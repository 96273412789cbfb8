// Screens for the screen framework tests: layout files written on the fly, and screens that log their calls.
#pragma once

#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "support/RecordingDisplay.h"
#include "support/TestSupport.h"
#include "ui/CustomUI.h"
#include "ui/UI.h"
#include "ui/UIManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace screentest {

// One control of a layout file: name, class type (0 button, 2 panel, ...) and rectangle, plus any extra
// property elements.
struct ControlSpec {
    std::string name;
    int32_t type = 2;
    int32_t left = 0, top = 0, width = 10, height = 10;
    // Pasted as it stands inside Property, after Height, so it must be well-formed XML elements.
    std::string extra;
};

// Builds the XML by plain joining, with no escaping: a name containing & or < would make the file
// malformed. An empty list still gives a complete document with an empty Objects element.
inline std::string LayoutXml(const std::vector<ControlSpec>& controls) {
    std::string xml = "<?xml version='1.0'?>\n<VCProject>\n  <Objects>\n";
    for (const ControlSpec& c : controls) {
        xml += "    <Object><Name>" + c.name + "</Name><Type>" + std::to_string(c.type) +
               "</Type><Property><Left>" + std::to_string(c.left) + "</Left><Top>" + std::to_string(c.top) +
               "</Top><Width>" + std::to_string(c.width) + "</Width><Height>" + std::to_string(c.height) +
               "</Height>" + c.extra + "</Property></Object>\n";
    }
    xml += "  </Objects>\n</VCProject>\n";
    return xml;
}

// A screen of the base that logs what the framework calls on it; every hook can be replaced.
class LogScreen : public UI {
public:
    // The log is borrowed and must outlive the screen; null turns logging off.
    explicit LogScreen(const std::string& name, std::vector<std::string>* log = nullptr) : UI(name), log_(log) {}

    const char* GetClassName() const override { return "LogScreen"; }
    // The new screen has an empty name, no log and none of this one's hooks, so what it does goes
    // unrecorded.
    std::unique_ptr<UI> New() const override { return std::make_unique<LogScreen>(std::string()); }

    void OnCreate(UIBindings* bindings) override {
        // Logged before the hook runs, so lines the hook itself adds come after this one.
        Log("create");
        if (onCreate)
            onCreate(bindings);
    }
    void OnClose() override { Log("close"); }
    void Update(float dt) override {
        // to_string prints six decimals, so 0.5 logs as "update 0.500000"; compare against updates
        // when the exact float matters.
        Log("update " + std::to_string(dt));
        updates.push_back(dt);
        if (onUpdate)
            onUpdate(dt);
    }
    void OnActivate(bool active) override { Log(active ? "activate" : "deactivate"); }
    void OnVisibleChanged(bool visible) override { Log(visible ? "shown" : "hidden"); }
    void OnEnabledChanged(bool enabled) override { Log(enabled ? "enabled" : "disabled"); }
    void OnMoved(const int32_t oldPos[2], const int32_t newPos[2]) override {
        Log("moved " + std::to_string(oldPos[0]) + "," + std::to_string(oldPos[1]) + " -> " +
            std::to_string(newPos[0]) + "," + std::to_string(newPos[1]));
    }
    void OnBeforeMessageBox(UIMessageBoxRequest& request, bool* show) override {
        Log("before box " + request.text);
        // The hook's answer is inverted: true from refuseBox sets show to false. Without a hook,
        // show keeps the caller's value.
        if (refuseBox)
            *show = !refuseBox(request);
    }
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override {
        Log("box result " + request.text + " " + std::to_string(result));
    }
    void OnChildClosed(UI* child, int32_t result) override {
        Log("child closed " + child->GetName() + " " + std::to_string(result));
        // The base handling still runs after the log line; this override adds to it and does not
        // replace it.
        UI::OnChildClosed(child, result);
    }
    void OnMessage(const UIMessage& message, bool* handled) override {
        Log("message " + std::to_string(message.id));
        received.push_back(message);
        // Without a hook, handled is left as the caller set it, but the message is still logged
        // and stored.
        if (onMessage)
            *handled = onMessage(message);
    }
    void OnResize(int32_t width, int32_t height) override {
        Log("resize " + std::to_string(width) + "x" + std::to_string(height));
        UI::OnResize(width, height);
    }
    void OnGroupConflict(UI* incoming, bool* refuse) override {
        Log("conflict " + incoming->GetName());
        *refuse = refuseConflict;
    }
    std::unique_ptr<UI> CreateMessageBox(const std::string&, const std::string&, int32_t, uintptr_t,
                                         bool) override {
        // The arguments are ignored. Each call runs makeBox afresh and passes ownership of its
        // result to the caller; with no factory set the result is null.
        return makeBox ? makeBox() : nullptr;
    }

    // The name prefix lets several screens share one log and still be told apart: a screen named
    // "menu" that closes adds "menu close".
    void Log(const std::string& line) {
        if (log_)
            log_->push_back(name_ + " " + line);
    }

    std::vector<UIMessage> received;
    std::vector<float> updates;
    std::function<void(UIBindings*)> onCreate;
    std::function<void(float)> onUpdate;
    std::function<bool(const UIMessage&)> onMessage;
    std::function<bool(const UIMessageBoxRequest&)> refuseBox;
    std::function<std::unique_ptr<UI>()> makeBox;
    bool refuseConflict = false;

private:
    std::vector<std::string>* log_;
};

// A display, a manager sized 1000 x 800 and a folder for layout files; every screen test starts here.
class ScreenFixture {
public:
    ScreenFixture() {
        // The display is made current before the manager is built, and the destructor undoes the
        // two in reverse, so the manager has a current display for its whole life.
        SetCurrentDisplay(&display);
        manager = std::make_unique<CustomUIManager>();
        manager->SetCurrent();
        manager->Resize(1000, 800);
    }
    ~ScreenFixture() {
        // Reset by hand because members are destroyed after this body: left to that, the manager
        // would go only once the current display was already null.
        manager.reset();
        SetCurrentDisplay(nullptr);
    }

    // Writes the layout and returns its path.
    std::string Layout(const std::string& file, const std::vector<ControlSpec>& controls) {
        const std::string path = folder.File(file);
        testsupport::WriteFileBytes(path, LayoutXml(controls));
        return path;
    }
    // A loaded screen of the manager; the manager deletes it.
    LogScreen* Load(const std::string& name, const std::string& path, std::vector<std::string>* log = nullptr) {
        // The log parameter hides the member of the same name, so a test that wants lines in the
        // fixture's log must pass its address; the default records nothing.
        auto* screen = new LogScreen(name, log);
        if (!screen->LoadLayout(path.c_str())) {
            // The manager owns the screen, so a failed load closes it instead of deleting it here.
            // The caller gets null and should check for that before using the result.
            screen->Close();
            return nullptr;
        }
        return screen;
    }

    testsupport::RecordingDisplay display;
    testsupport::ScopedTempDir folder;
    std::vector<std::string> log;  // outlives the screens, which log until the manager deletes them
    std::unique_ptr<CustomUIManager> manager;
};

// Gives null for an unknown name. The screen and its control list are used unchecked, so call this
// on a screen that has loaded its layout.
inline VisualComponent* Control(UI* screen, const char* name) {
    VCPropertyTable* table = screen->GetControls()->FindObject(name);
    return table ? table->GetComponent() : nullptr;
}

}  // namespace screentest
