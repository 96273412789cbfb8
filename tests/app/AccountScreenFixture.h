// The terminal's core in process under OSMesa against the simulator, driven like a member would: clicks at
// the controls of a screen, typed text, the message boxes read and closed. The base of the account screens'
// tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppScreens.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "app/screens/LoginUI.h"
#include "app/shell/AppCore.h"
#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCKeys.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/IFileSystem.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "graphics/OffscreenGL.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

namespace accounttest {

using testsupport::Simulator;

// A window host that keeps nothing: the account screens never ask the window for anything.
class QuietHost : public AppWindowHost {
public:
    void Quit() override {}
    void Maximize() override {}
    void Restore() override {}
    void Minimize() override {}
    bool OpenExternal(const std::string&) override { return false; }
    void ShowTextInput(const int32_t[4]) override {}
    void HideTextInput() override {}
};

// What a screen's message box shows; empty fields when no box is up.
struct Box {
    std::string title;
    std::string text;
};

class AccountScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scope = std::string("/account-") + info->test_suite_name() + "-" + info->name() + "/";
        for (char& ch : scope)
            ch = ch == '/' && &ch != &scope.front() && &ch != &scope.back() ? '-' : ch;
        Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        documents = docs.Path() + "/";
        iosFileSystem::Instance().Setup(documents.c_str(), testsupport::SourcePath("media").c_str(), true);
        AppSetWindowHost(&host);
    }
    void TearDown() override {
        AppShutdown();
        AppSetWindowHost(nullptr);
        InternetStateImp::Instance()->ForceStatus(-1);
        ResetFileSystem();
    }

    // The start-up at that window size with the services pointed at this test's scope, up to the shown login
    // screen.
    void Start(int32_t width = 1600, int32_t height = 1000) {
        gl = std::make_unique<OffscreenGL>(width, height);
        ASSERT_TRUE(gl->IsValid());
        ASSERT_NO_FATAL_FAILURE(StartCoreAgainstSimulator(width, height, docs.Path(), scope));
        ASSERT_TRUE(RunUntil([this] {
            login = FindScreen<LoginUI>();
            return login && login->IsVisible();
        })) << "no login screen";
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            AppDrawFrame();
    }

    template <class Control = VisualComponent>
    static Control* ControlOf(const UI* screen, const char* name) {
        VCPropertyTable* table = screen && screen->GetControls() ? screen->GetControls()->FindObject(name) : nullptr;
        return table ? dynamic_cast<Control*>(table->GetComponent()) : nullptr;
    }

    // A press and release of the left button at the middle of the control, as the window would deliver it.
    void Click(const UI* screen, const char* name) {
        VisualComponent* control = ControlOf(screen, name);
        ASSERT_NE(control, nullptr) << name;
        const int32_t x = control->left + control->width / 2;
        const int32_t y = control->top + control->height / 2;
        AppMouseDown(0, x, y);
        AppMouseRelease(0, x, y);
        AppDrawFrame();
    }
    // Clicks the edit and replaces what it holds by typing: End, backspaces, then the text.
    void Type(const UI* screen, const char* name, const std::string& text) {
        auto* edit = ControlOf<VCEdit>(screen, name);
        ASSERT_NE(edit, nullptr) << name;
        Click(screen, name);
        ASSERT_EQ(AppGetFocusedEdit(), edit) << name << " did not take the focus";
        AppKeyDown(vckey::kEnd);
        for (size_t i = edit->text.size(); i > 0 && !edit->text.empty(); --i)
            AppKeyDown(vckey::kBackspace);
        ASSERT_TRUE(edit->text.empty()) << name;
        if (!text.empty())
            AppTextInput(text.c_str());
        ASSERT_EQ(edit->text, text) << name;
    }
    static const std::string& TextOf(const UI* screen, const char* name) {
        static const std::string none = "(no such edit)";
        auto* edit = ControlOf<VCEdit>(screen, name);
        return edit ? edit->text : none;
    }

    // The box the screen shows now.
    static Box BoxOf(UI* screen) {
        UI* box = screen ? screen->GetBindings().messageBox : nullptr;
        if (!box || !box->IsVisible())
            return {};
        return {box->ShownMessageBox().title, box->ShownMessageBox().text};
    }
    bool WaitBox(UI* screen) {
        return RunUntil([screen] { return !BoxOf(screen).title.empty() || !BoxOf(screen).text.empty(); });
    }
    // Presses the box's OK button and waits until it has gone and reported.
    void CloseBox(UI* screen) {
        UI* box = screen->GetBindings().messageBox;
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->IsVisible());
        Click(box, "OkButton");
        ASSERT_TRUE(RunUntil([box] { return !box->IsVisible(); }));
        Frames(2);
    }

    static std::string Text(int32_t id) {
        std::string text;
        GetText(text, id);
        return text;
    }

    // The simulator's log of this scope's member-service requests with that code, oldest first.
    std::vector<DataNode> Logged(const std::string& txid) {
        DataNode root;
        JsonDoc(&root).Parse(Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<DataNode> out;
        for (DataNode& request : root.children) {
            DataNode* code = request.name == "requests" ? request.FindChild("txid") : nullptr;
            if (code && code->value == txid)
                out.push_back(request);
        }
        return out;
    }
    static std::string Param(DataNode& request, const std::string& name) {
        for (DataNode& pair : request.children) {
            if (pair.name == "params" && pair.children.size() == 2 && pair.children[0].value == name)
                return pair.children[1].value;
        }
        return "(absent)";
    }
    void AddRule(const std::string& fields) {
        const std::string reply =
            Simulator::Control("POST", "/service/rule", R"({"path":")" + scope + "\"," + fields + "}");
        ASSERT_NE(reply.find("\"rule\""), std::string::npos) << reply;
    }

    std::unique_ptr<OffscreenGL> gl;
    testsupport::ScopedTempDir docs;
    std::string documents;
    std::string scope;
    QuietHost host;
    LoginUI* login = nullptr;
};

}  // namespace accounttest
