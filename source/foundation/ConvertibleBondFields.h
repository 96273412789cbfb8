// The fields of one convertible bond, shared by the preset row and the data centre's record.
#pragma once

#include <cstdint>
#include <string>

// Holds a bond's values with numbers starting at 0 and texts empty, which is what a new preset
// keeps for a column its row lacks. Because the preset inherits it, one assignment copies the
// whole set; a field added here is copied at once but reaches the table only when Serialize names
// it.
struct ConvertibleBondFields {
    std::string cbId;
    std::string name;
    std::string stockId;
    std::string stockName;
    std::string tcri;
    std::string issueType;
    std::string issueBroker;
    float premiumRate = 0;
    float conversionPrice = 0;
    std::string approvalDate;
    std::string receiveDate;
    std::string effectiveDate;
    std::string expiryDate;
    std::string inquiryBidDateBegin;
    std::string inquiryBidDateEnd;
    std::string listingDate;
    std::string dismantlingDate;
    int32_t amount = 0;
    int32_t issuePeriod = 0;
    float existance = 0;
    float sellBack = 0;
    float issuePrice = 0;
    float lastClose = 0;
    float spreadRate = 0;
    int32_t volume = 0;
    float volume5Davg = 0;
    int32_t revoke = 0;
    // Kept in double, since a float holds only about seven significant digits.
    double endMonthBalance = 0;
    float minBidPrice = 0;
    float maxBidPrice = 0;
    float avgBidPrice = 0;
    std::string startStopingConversion;
    std::string endStopingConversion;
    int32_t conversionShares = 0;
    float conversionPrice14399 = 0;
    float refPrice14399 = 0;
    float issuePrice14399 = 0;
    int32_t issueAmount14399 = 0;
    std::string expiryDate14399;
};
