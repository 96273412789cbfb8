// Keyed and positional field reads of the record readers, and the fixed service keys.
#include "datacenter/RecordReading.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iterator>

#include "foundation/ValueText.h"

namespace datacenter {

namespace {

// Reads single fields out of reply items and rows for the record readers. Keyed reads go through
// FindItemChild and then, for numbers, through this helper, which runs the parser only when the
// key is present; positional reads hand the cell's text straight to the same parsers. The field's
// type selects the overload and with it the parser, so changing a record's field type also changes
// how its text is read. ServiceKey supplies the fixed names that callers pass as keys, and
// NextMinuteText builds on the keyed read.
template <class T, class Parse>
void ReadNumberKey(const DataNode& item, std::string_view key, T& field, Parse parse) {
    if (const DataNode* child = FindItemChild(item, key))
        parse(child->value, field);
}

// The key points at a string literal, so the pointer ServiceKey returns stays valid for the whole
// run and nobody frees it.
struct ServiceKeyEntry {
    int32_t id;
    const char* key;
};

// Sorted by id. The keys of the ranking, sector, warrant, flow and convertible-bond services.
constexpr ServiceKeyEntry kServiceKeys[] = {
    {60, "成交值"},          {68, "漲跌幅"},        {69, "買賣超"},        {152, "成交比重"},
    {160, "上漲家數"},       {161, "大單"},         {162, "中單"},         {163, "小單"},
    {167, "超大單"},         {168, "散戶"},         {8222, "認購"},        {8224, "認購資金"},
    {8225, "認售資金"},      {10001, "可轉債代號"}, {10002, "可轉債名稱"}, {10003, "標的股代號"},
    {10004, "標的股名稱"},   {10005, "發行日期"},   {10006, "到期日期"},   {10007, "賣回日期"},
    {10008, "信評"},         {10009, "擔保銀行"},   {10010, "主辦券商"},   {10011, "上市日期"},
    {10012, "收盤價"},       {10013, "漲跌"},       {10014, "漲跌百分比"}, {10015, "轉換價格"},
    {10016, "轉換價值"},     {10017, "均量"},       {10018, "溢價率"},     {10019, "成交張數"},
    {10020, "發行張數"},     {10021, "剩餘張數"},   {10022, "轉換率"},     {10023, "可轉換"},
    {10024, "可賣回"},       {10025, "可贖回"},     {10026, "有擔保"},     {10027, "新上市"},
    {10028, "將到期"},       {10029, "停止轉換"},   {10030, "暫停交易"},   {10031, "主力買超"},
    {10032, "主力買超金額"}, {10033, "買超張數"},   {10034, "買進家數"},   {10035, "賣出家數"},
    {10036, "理論價"},       {10037, "標的資料日"}, {10038, "標的收盤價"}, {10039, "轉換股數"},
    {10040, "剩餘天數"},     {10041, "賣回價"},     {10042, "賣回收益率"}, {10043, "到期收益率"},
    {10044, "流通張數"},     {10045, "餘額比例"},   {10046, "五日成交"},   {10047, "二十日成交"},
    {10048, "轉換張數"},     {10049, "買回張數"},   {10050, "最高價"},     {10051, "最低價"},
    {10052, "均價"},         {10053, "資料日期"},   {10054, "發行狀態"},   {10055, "參考價"},
    {10056, "波動率"},       {10057, "排名"},       {10058, "訊號收盤價"}, {10059, "訊號漲跌"},
    {10060, "訊號漲跌幅"},   {10061, "策略分數"},   {10062, "策略說明"},   {10063, "命中次數"},
    {10064, "連續天數"},     {10065, "策略代號"},   {10066, "強勢"},       {10067, "弱勢"},
    {10068, "五日漲幅"},     {10069, "二十日漲幅"}, {10070, "六十日漲幅"}, {10072, "掛牌日期"},
};

}  // namespace

const DataNode* FindItemChild(const DataNode& item, std::string_view key) {
    // ServiceKey gives "" for an id it does not list; without this test such a key would match a
    // child that has no name.
    if (key.empty())
        return nullptr;
    // The first match wins when a name repeats; callers that need every element use
    // ForEachNamedChild. The returned pointer refers into the item and lasts only as long as its
    // children stay in place.
    for (const DataNode& child : item.children)
        if (child.name == key)
            return &child;
    return nullptr;
}

// A key that is present with an empty value clears the text, whereas the numeric overloads keep
// the old number.
void ReadKey(const DataNode& item, std::string_view key, std::string& field) {
    if (const DataNode* child = FindItemChild(item, key))
        field = child->value;
}

// Nothing is reported back, so a caller cannot tell a missing key from an empty value; the field's
// initial value serves as the default.
void ReadKey(const DataNode& item, std::string_view key, int32_t& field) {
    ReadNumberKey(item, key, field, [](const std::string& text, int32_t& value) { ParseInt(text, value); });
}

void ReadKey(const DataNode& item, std::string_view key, uint32_t& field) {
    ReadNumberKey(item, key, field,
                  [](const std::string& text, uint32_t& value) { ParseUIntPrefix(text, value); });
}

void ReadKey(const DataNode& item, std::string_view key, float& field) {
    ReadNumberKey(item, key, field, [](const std::string& text, float& value) { ParseFloat(text, value); });
}

void ReadKey(const DataNode& item, std::string_view key, double& field) {
    ReadNumberKey(item, key, field,
                  [](const std::string& text, double& value) { ParseDoublePrefix(text, value); });
}

void ReadKeyFlag(const DataNode& item, std::string_view key, const char* truth, bool& field) {
    if (const DataNode* child = FindItemChild(item, key))
        field = child->value == truth;
}

void ReadCell(const ReplyRow& row, size_t column, std::string& field) {
    // Assigned without a test, so a column past the row's end empties the text, unlike the numeric
    // overloads below.
    field = row.Text(column);
}

void ReadCell(const ReplyRow& row, size_t column, int32_t& field) {
    ParseInt(row.Text(column), field);
}

// The 64-bit width exists only for cells; keyed amounts of that size are read by ReadAmount in the
// ranking reader.
void ReadCell(const ReplyRow& row, size_t column, int64_t& field) {
    ParseLong(row.Text(column), field);
}

void ReadCell(const ReplyRow& row, size_t column, uint32_t& field) {
    ParseUIntPrefix(row.Text(column), field);
}

void ReadCell(const ReplyRow& row, size_t column, float& field) {
    ParseFloat(row.Text(column), field);
}

void ReadCell(const ReplyRow& row, size_t column, double& field) {
    ParseDoublePrefix(row.Text(column), field);
}

const char* ServiceKey(int32_t textId) {
    // The binary search depends on the table's ascending ids; an entry added out of order could
    // make itself or others unfindable.
    auto found = std::lower_bound(std::begin(kServiceKeys), std::end(kServiceKeys), textId,
                                  [](const ServiceKeyEntry& entry, int32_t id) { return entry.id < id; });
    // lower_bound stops at the first id not below textId, so the match must be confirmed: 10071
    // lands on 10072 and gives "", and an id above 10072 reaches the end.
    return found != std::end(kServiceKeys) && found->id == textId ? found->key : "";
}

std::string NextMinuteText(const DataNode& item) {
    int32_t hhmm = 0;
    ReadKey(item, "hhmm", hhmm);
    int64_t minute = hhmm;
    // Minute 59 and anything above it move to the next full hour: 959 becomes 1059 / 100 * 100 =
    // 1000, and so does a malformed 975. Minute 58 still takes the plain step to 59.
    if (minute % 100 > 58)
        minute = (minute + 100) / 100 * 100;
    else
        minute += 1;
    char text[24];
    // Padding to four digits keeps early times aligned with the other keys: an absent "hhmm"
    // counts as 0 and gives "0001". The 24 bytes hold any 64-bit value with its sign and
    // terminator.
    std::snprintf(text, sizeof text, "%04" PRId64, minute);
    return text;
}

}  // namespace datacenter
