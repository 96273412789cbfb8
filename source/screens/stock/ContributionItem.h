// One stock of an index contribution list, as the index feed's list topics carry it.
#pragma once

#include <string>

// One entry of an index contribution list: the overview shows the first three members, the contribution
// popup all of them.
struct ContributionItem {
    std::string symbol;
    std::string name;
    std::string pointText;   // the points contributed, with their sign when the text had one
    std::string price;       // as received
    std::string changeText;  // "upDown(upDownPercentage)"; either alone when the other is absent
    float point = 0.0f;      // the whole "point" text read as a number, sign included
    float changePercent = 0.0f;
};
