// The terminal's core started in process under OSMesa against the simulator, for driving the shell's screens
// with synthetic input: typed text, keys and presses at a control's centre.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AppScreens.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "app/screens/LoginUI.h"
#include "app/shell/AppCore.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/IFileSystem.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "graphics/OffscreenGL.h"
#include "support/TestSupport.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace screenapp {

// A window host that records the links handed to the system.
class FakeHost : public AppWindowHost {
public:
    void Quit() override {}
    void Maximize() override {}
    void Restore() override {}
    void Minimize() override {}
    bool OpenExternal(const std::string& text) override {
        opened.push_back(text);
        return true;
    }
    void ShowTextInput(const int32_t[4]) override {}
    void HideTextInput() override {}

    std::vector<std::string> opened;
};

class ScreenAppTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 1280;
    static constexpr int32_t kHeight = 720;

    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        ASSERT_TRUE(gl.IsValid());
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scope = "/screens-" + std::string(info->test_suite_name()) + "-" + info->name() + "/";
        for (char& ch : scope) {
            if (ch != '/' && !isalnum(static_cast<unsigned char>(ch)))
                ch = '-';
        }
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        iosFileSystem::Instance().Setup((docs.Path() + "/").c_str(), testsupport::SourcePath("media").c_str(),
                                        true);
        AppSetWindowHost(&host);
    }
    void TearDown() override {
        AppShutdown();
        AppSetWindowHost(nullptr);
        InternetStateImp::Instance()->ForceStatus(-1);
        ResetFileSystem();
    }

    // The start-up with the member service pointed at this test's scope; then the login screen, shown.
    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartCoreAgainstSimulator(kWidth, kHeight, docs.Path(), scope));
        ASSERT_TRUE(RunUntil([] { return Login() && Login()->IsVisible() && Login()->IsEnabled(); }))
            << "no login screen";
    }

    static LoginUI* Login() { return FindScreen<LoginUI>(); }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i)
            AppDrawFrame();
    }

    // A press and release at the control's centre, as the pointer would make them.
    static void Click(const VisualComponent* control) {
        ASSERT_NE(control, nullptr);
        const int32_t x = control->left + control->width / 2;
        const int32_t y = control->top + control->height / 2;
        AppMouseDown(0, x, y);
        AppMouseRelease(0, x, y);
    }
    // Focuses the control by a press, then types the text.
    static void TypeInto(const VisualComponent* control, const std::string& text) {
        Click(control);
        if (!text.empty())
            AppTextInput(text.c_str());
    }

    // The message box shown by the screen: its title and text, or empty texts while none is shown.
    static std::pair<std::string, std::string> ShownBox(UI* screen) {
        UI* box = screen ? screen->GetBindings().messageBox : nullptr;
        if (!box || !box->IsVisible())
            return {};
        return {box->ShownMessageBox().title, box->ShownMessageBox().text};
    }
    static bool BoxShown(UI* screen) { return !ShownBox(screen).first.empty() || !ShownBox(screen).second.empty(); }
    // Presses the shown box's OK button.
    static void CloseBox(UI* screen) {
        UI* box = screen ? screen->GetBindings().messageBox : nullptr;
        ASSERT_NE(box, nullptr);
        Click(kit::Find(box, "OkButton"));
    }
    static std::string Text(int32_t id) {
        std::string text;
        GetText(text, id);
        return text;
    }

    // The simulator's log of this scope's member requests with that code.
    std::vector<DataNode> Logged(const std::string& txid) const {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<DataNode> out;
        if (DataNode* requests = root.FindChild("requests")) {
            for (DataNode* request = requests; request; request = root.FindNextSibling()) {
                DataNode* code = request->FindChild("txid");
                if (code && code->value == txid)
                    out.push_back(*request);
            }
        }
        return out;
    }
    static std::string ParamValue(DataNode& request, const std::string& name) {
        DataNode* pair = request.FindChild("params");
        for (; pair; pair = request.FindNextSibling()) {
            if (pair->children.size() == 2 && pair->children[0].value == name)
                return pair->children[1].value;
        }
        return "(absent)";
    }
    // A rule of the simulator for this scope (the JSON members after "path").
    void Rule(const std::string& members) const {
        testsupport::Simulator::Control("POST", "/service/rule", R"({"path":")" + scope + R"(",)" + members + "}");
    }

    OffscreenGL gl{kWidth, kHeight};
    testsupport::ScopedTempDir docs;
    std::string scope;
    FakeHost host;
};

}  // namespace screenapp
