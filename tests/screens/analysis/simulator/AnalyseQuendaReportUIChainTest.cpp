// The Quenda financial report panel's request chain against the service simulator: every request it sends,
// the ETF's distributions and a token renewal after a 401 included, goes under one of the panel's own kept
// sets, so its replies are told from those of the financial report panel asking for the same lists.
#include "screens/analysis/AnalyseQuendaReportUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens/analysis/AnalyseKUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

// The connection's queue, read through the member as a subclass names it: a request waits there from its
// send until the poll that completes it, so a look after every frame sees each one.
struct QuendaReportQueuePeek : HTTPConnectionImp {
    static void Collect(HTTPConnection& connection, std::vector<RefPtr<HTTPRequest>>& seen) {
        for (const QueueEntry& entry : connection.*(&QuendaReportQueuePeek::queue_))
            if (std::find(seen.begin(), seen.end(), entry.request) == seen.end())
                seen.push_back(entry.request);
    }
};

struct QuendaReportTagCase {
    const char* stock;
    const char* failingRoute;  // answered 401 once, or null
    const char* lastPath;      // the request the chain ends with
};

class AnalyseQuendaReportChainTest
    : public chaintest::AnalysisPanelChainFixture<AnalyseQuendaReportUI, klinetest::OwnerProbe>,
      public ::testing::WithParamInterface<QuendaReportTagCase> {};

TEST_P(AnalyseQuendaReportChainTest, EveryRequestGoesUnderThePanelsOwnSets) {
    const QuendaReportTagCase& c = GetParam();
    owner.SetStock(c.stock);
    if (c.failingRoute)
        AddRule(std::string(R"("route":")") + c.failingRoute + R"(","status":401,"times":1)");
    OpenPanel();
    EXPECT_STREQ(panel->GetClassName(), "AnalyseQuendaReportUI");
    std::vector<RefPtr<HTTPRequest>> seen;
    const bool isEtf = std::string(c.stock) == "0050";
    auto built = [&] {
        QuendaReportQueuePeek::Collect(connection, seen);
        return !panel->GetRevenueRows().empty() && !panel->GetEpsRows().empty() &&
               (!isEtf || !panel->GetDistributionRows().empty());
    };
    ASSERT_TRUE(RunFrames(built));
    int quiet = 0;
    ASSERT_TRUE(RunFrames([&] {
        QuendaReportQueuePeek::Collect(connection, seen);
        quiet = connection.TransferCount() == 0 && !center.dataTokenPending ? quiet + 1 : 0;
        return quiet >= 20;
    }));
    EXPECT_GE(Sent(c.lastPath), 1);

    std::vector<KeepId> own(panel->GetStepSets().begin(), panel->GetStepSets().end());
    own.push_back(panel->GetEtfDividendSet());
    size_t dataRequests = 0;
    for (const RefPtr<HTTPRequest>& request : seen) {
        KeepId id = KeepId::kNone;
        uint32_t ask = 0;
        ASSERT_TRUE(DataKeeper::ParseTag(request->requester, id, ask))
            << request->url << " went under \"" << request->requester << "\"";
        EXPECT_NE(std::find(own.begin(), own.end(), id), own.end()) << request->url;
        dataRequests += request->url.find("/api/data/") != std::string::npos;
    }
    // Nothing reached the simulator that the look missed.
    EXPECT_EQ(dataRequests, Logged().size());
    if (c.failingRoute)
        EXPECT_EQ(window.Count(GameCenter::kMsgDataToken), 1)
            << "the renewal went under the failed step's set";
}

INSTANTIATE_TEST_SUITE_P(Stocks, AnalyseQuendaReportChainTest,
                         ::testing::Values(QuendaReportTagCase{"2330", nullptr, "BU25-14681a/2330/99"},
                                           QuendaReportTagCase{"0050", nullptr, "BU1-10028a/0050/50"},
                                           QuendaReportTagCase{"2317", "BU25-15026a",
                                                               "BU25-14681a/2317/99"}));

}  // namespace
