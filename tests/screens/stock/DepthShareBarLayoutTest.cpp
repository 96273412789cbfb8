// The five-price panel's share bar in every layout that draws it: the painter spreads the bar over the width
// of "GreenPanel", so that panel spans from under the buy rate to the end of the sell rate, as the two rates
// it divides.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/DataNode.h"
#include "foundation/ValueText.h"
#include "support/TestSupport.h"

namespace {

struct Box {
    int32_t left = 0;
    int32_t width = 0;
};

// The design boxes of the named controls of a layout file.
std::map<std::string, Box> DesignBoxes(const std::string& layout) {
    std::map<std::string, Box> boxes;
    DataNode root;
    if (!root.LoadFile(testsupport::SourcePath("media/ui/" + layout).c_str()))
        return boxes;
    DataNode* objects = root.FindChild("Objects");
    if (!objects)
        return boxes;
    for (DataNode& object : objects->children) {
        DataNode* name = object.FindChild("Name");
        DataNode* property = object.FindChild("Property");
        if (!name || !property)
            continue;
        Box box;
        if (DataNode* left = property->FindChild("Left"))
            ParseInt(left->value, box.left);
        if (DataNode* width = property->FindChild("Width"))
            ParseInt(width->value, box.width);
        boxes[name->value] = box;
    }
    return boxes;
}

TEST(DepthShareBarLayoutTest, TheBarSpansBothRatesInEveryLayoutThatDrawsIt) {
    for (const char* layout :
         {"analysechartui.xml", "analysedrexochartui.xml", "analysedrexokamaui.xml",
          "analysedrexorealtimechartui.xml", "analysedrexoscoutui.xml", "analyseklineui.xml",
          "analyserealtimechartui.xml", "analysetarvikrealtimechartui.xml", "analysetarvikwavebandui.xml",
          "viewbrowseui.xml"}) {
        SCOPED_TRACE(layout);
        const std::map<std::string, Box> boxes = DesignBoxes(layout);
        ASSERT_EQ(boxes.count("GreenPanel"), 1u);
        ASSERT_EQ(boxes.count("BuyRateLabel"), 1u);
        ASSERT_EQ(boxes.count("SellRateLabel"), 1u);
        const Box& bar = boxes.at("GreenPanel");
        const Box& buy = boxes.at("BuyRateLabel");
        const Box& sell = boxes.at("SellRateLabel");
        EXPECT_EQ(bar.left, buy.left);
        EXPECT_EQ(bar.left + bar.width, sell.left + sell.width);
    }
}

}  // namespace
