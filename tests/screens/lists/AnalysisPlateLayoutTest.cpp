// The plates of the page frames that show a stock's analysis panels: a panel fills a plate as wide as its
// design width or narrower, so a wider plate would leave an empty strip at its right at every window size.
#include <gtest/gtest.h>

#include <string>

#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "screens/lists/AnalysisPanelBar.h"
#include "support/TestSupport.h"

namespace {

TEST(AnalysisPlateLayoutTest, NoStockPanelPlateIsWiderThanThePanels) {
    for (const char* layout :
         {"viewpageframeui.xml", "brannicfuturesui.xml", "powerpageframeui.xml", "powerdrexopageframeui.xml",
          "pooltarvikpageframeui.xml", "powertarvikpageframeui.xml", "powerostrelpageframeui.xml",
          "powercbpageframeui.xml", "powerquendapageframeui.xml", "scoutpageframeui.xml",
          "treasurepageframeui.xml", "volumepageframeui.xml", "risefallpageframeui.xml",
          "industrypageframeui.xml", "marketcalendarui.xml", "etfpageframeui.xml", "aipageframeui.xml",
          "conbinepageframeui.xml", "brokerpageframeui.xml"}) {
        SCOPED_TRACE(layout);
        VCContainer container;
        VCObjectList controls{&container};
        ASSERT_TRUE(controls.LoadXml(testsupport::SourcePath(std::string("media/ui/") + layout)));
        const VCPropertyTable* plate = controls.FindObject("BgBasePanel");
        ASSERT_NE(plate, nullptr);
        ASSERT_NE(plate->GetComponent(), nullptr);
        EXPECT_LE(plate->GetComponent()->width, AnalysisPanelBar::kPanelDesignWidth);
    }
}

}  // namespace
