// The K-line screens' shared reading of the data centre's minute records.
#include "screens/stock/BarRecords.h"

#include "datacenter/KLineRecords.h"

namespace {

constexpr size_t kBarMinuteKeyLength = 12;  // yyyymmddhhmm

}  // namespace

bool ReadMinuteRecord(const datacenter::MinK& record, IndicatorBar& bar) {
    const std::string& key = record.time;
    if (key.size() < kBarMinuteKeyLength)
        return false;
    const std::string year = key.substr(0, 4), month = key.substr(4, 2), day = key.substr(6, 2);
    const std::string hour = key.substr(8, 2), minute = key.substr(10, 2);
    bar.date = key;
    bar.shortDate = hour + ":" + minute;
    bar.longDate = month + "/" + day + " " + hour + ":" + minute;
    bar.pickDate = year + "/" + month + "/" + day + " " + hour + ":" + minute;
    bar.open = record.open;
    bar.high = record.high;
    bar.low = record.low;
    bar.close = record.close;
    bar.volume = record.volume;
    return true;
}
