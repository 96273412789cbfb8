// What the watch-group screen tests start from: a member signed in to the service simulator under a scope of
// the test's own, a small stock table, the layouts and texts of media/, and the groups as the service keeps
// them (read back from its group list and from its request log).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "../ScreenHostFixture.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "screens/Screens.h"
#include "ui/ScreenKit.h"

namespace watchgrouptest {

struct Group {
    std::string name;
    std::vector<std::string> stocks;
    bool operator==(const Group&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Group& group) {
    out << "{" << group.name << ":";
    for (const std::string& stock : group.stocks)
        out << " " << stock;
    return out << "}";
}

inline std::vector<Group> GroupsOf(const GameCenter& center) {
    std::vector<Group> out;
    for (size_t i = 0; RefPtr<datacenter::StockGroup> group = center.groupList.At(i); ++i)
        out.push_back({group->name, group->stockNos});
    return out;
}

inline std::vector<DataNode*> Children(DataNode& node, const char* name) {
    std::vector<DataNode*> out;
    for (DataNode* child = node.FindChild(name); child; child = node.FindNextSibling())
        out.push_back(child);
    return out;
}

inline std::string ChildText(DataNode& node, const char* name) {
    DataNode* child = node.FindChild(name);
    return child ? child->value : std::string();
}

constexpr const char* kAccount = "0912345678";
constexpr const char* kPassword = "Sim-pass-2468";

// Six listed stocks and one unlisted; 9999, which the simulator's fixtures use, is in none.
constexpr const char* kStockTable =
    "id\ttype\tStockNo\tName\tClass\tClassifyCode\tClassification\tNumberOfShares\tIsListed\n"
    "1\t2\t2330\t台積電\tTWSE\t2401\tFoundry\t100\t1\n"
    "2\t2\t2317\t鴻海\tTWSE\t2401\tFoundry\t100\t1\n"
    "3\t2\t2454\t聯發科\tTWSE\t2401\tFoundry\t100\t1\n"
    "4\t2\t2303\t聯電\tTWSE\t2401\tFoundry\t100\t1\n"
    "5\t2\t3008\t大立光\tTWSE\t2401\tFoundry\t100\t1\n"
    "6\t2\t6488\t環球晶\tOTC\t2401\tFoundry\t100\t2\n"
    "7\t2\t2399\t下市電\tTWSE\t2401\tFoundry\t100\t0\n";

class WatchGroupSimulatorFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scope = std::string("/wg-") + info->test_suite_name() + "-" + info->name() + "/";
        connection.SetCaFile(testsupport::Simulator::CaFile());
        connection.SetHostRewrite(
            ConfigManagementApiUrl(),
            "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        center.SetServerRole(-1);

        for (const char* layout : {"groupeditui.xml", "addgroupui.xml", "messageboxui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(
                                    testsupport::SourcePath(std::string("media/ui/") + layout)));
        WriteLayout("string.txt", testsupport::ReadFileBytes(testsupport::SourcePath("media/string.txt")));
        ASSERT_TRUE(StringPreset::LoadDefault());
        RegisterScreens();
        WriteLayout("stock.txt", kStockTable);
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));

        ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, "LoginUI"));
        ASSERT_TRUE(RunUntil([&] { return center.loginState >= 2; })) << "state " << center.loginState;
    }
    void TearDown() override {
        StockPreset::Table().Clear();
        StringPreset::Table().Clear();
        InternetStateImp::Instance()->ForceStatus(-1);
    }

    // Runs frames (transfers, the screens' messages, the data centre's tick) until `done` holds.
    bool RunUntil(const std::function<bool()>& done, float dt = 0.05f) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.Poll();
            manager->Update(dt);
            if (done())
                return true;
            center.Update(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    void Settle() { ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; })); }

    // The data centre holds the service's groups as they are now.
    void FetchGroups() {
        Settle();
        center.groupList.Clear();
        ASSERT_TRUE(center.RequestGroupList(false, "MainUI"));
        Settle();
    }

    // The service starts from these groups (its own form), and the data centre holds them.
    void StartWith(const std::string& savedForm) {
        ASSERT_TRUE(center.RequestSaveGroups(savedForm, false, "Setup"));
        ASSERT_TRUE(RunUntil([&] { return center.pendingGroupSave.empty(); }));
        FetchGroups();
    }

    // The "jsonData" of every save this scope sent, oldest first.
    std::vector<std::string> SavedTexts() {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<std::string> out;
        for (DataNode* request : Children(root, "requests")) {
            if (ChildText(*request, "txid") != "ZRK_O_27")
                continue;
            for (DataNode* pair : Children(*request, "params"))
                if (pair->children.size() == 2 && pair->children[0].value == "jsonData")
                    out.push_back(pair->children[1].value);
        }
        return out;
    }

    // The groups the service now serves, as the data centre reads them.
    std::vector<Group> ServiceGroups() {
        FetchGroups();
        return GroupsOf(center);
    }

    void SetSaveSwitch(const std::string& result) {
        const std::string reply = testsupport::Simulator::Control(
            "POST", "/service/groups", R"({"path":")" + scope + R"(","saveFailure":")" + result + R"("})");
        ASSERT_NE(reply.find("saveFailure"), std::string::npos) << reply;
    }

    std::string scope;
    HTTPConnectionImp connection;
    GameCenter center{&connection};
    testsupport::ScopedTempDir documents;
    UserProfile profile{documents.Path()};
};

}  // namespace watchgrouptest
