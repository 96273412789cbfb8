// The text table as screens use it every frame (GetText with two arguments) and loading a stock table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"

namespace {

// A text table of 3,000 rows in the shape of the real one: short texts, some with conversions.
void FillTextTable() {
    PresetDB& table = StringPreset::Table();
    // The table is shared by the whole process and the library may call a benchmark function
    // several times while it settles the iteration count, so a filled table is left as it is;
    // otherwise ids 1 to 3000 would be added again.
    if (table.Count() > 0)
        return;
    for (int32_t id = 1; id <= 3000; ++id) {
        auto* text = new StringPreset();
        text->Text = "Volume %d lots at %.2f";
        text->TextTC = "成交 %d 張，價 %.2f";
        // The numbered conversions pick arguments by position, counted from 0, so the price comes
        // before the volume here: volume 7 and price 123.45 give "成交 123.45 价 7 张".
        text->TextSC = "成交 %1:.2f 价 %0:d 张";
        text->SetId(id);
        table.Add(text);
    }
}

void BM_GetTextTwoArguments(benchmark::State& state) {
    FillTextTable();
    SetTextLanguage(1);
    std::string out;
    int32_t volume = 0;
    for (auto _ : state) {
        // Id 1500 lies in the middle of the filled range, and the volume grows with each pass, so
        // no two successive calls format the same text.
        GetText(out, 1500, ++volume, 123.45);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetTextTwoArguments);

// 2,000 stocks with every column of the stock table.
std::string StockTableText() {
    // The order is a contract with the row builder below: each row writes 29 fields in this order,
    // so a column added or moved here needs the same change there.
    static const char* const kColumns[] = {"id",
                                           "type",
                                           "StockNo",
                                           "Name",
                                           "Class",
                                           "IndustryCode",
                                           "IndustryName",
                                           "ClassifyCode",
                                           "Classification",
                                           "NumberOfShares",
                                           "GroupName",
                                           "Concepts",
                                           "CommonStock",
                                           "UpdateTime",
                                           "IsListed",
                                           "IsETF",
                                           "CommodityCode",
                                           "FutureName",
                                           "DayTradingForbidden",
                                           "StopTrading",
                                           "InAttention",
                                           "FullDelivery",
                                           "InSplit",
                                           "InDisposal",
                                           "ConvertibleBonds",
                                           "CB_ReceiveDate",
                                           "EPS",
                                           "PER",
                                           "YIELD"};
    std::string text;
    // The tab goes before every name but the first, so the header neither starts nor ends with an
    // empty column.
    for (size_t i = 0; i < std::size(kColumns); ++i)
        text += (i ? "\t" : "") + std::string(kColumns[i]);
    text += "\r\n";
    for (int row = 1; row <= 2000; ++row) {
        const std::string n = std::to_string(1000 + row);
        // Row 7, for example, gets id 7, StockNo 1007, ClassifyCode 7, NumberOfShares 7000,
        // IsListed 2, ConvertibleBonds 10071 and EPS 7.25; the two tabs in a row leave
        // CB_ReceiveDate empty.
        text += std::to_string(row) + "\t2\t" + n + "\t公司" + n + "\tTWSE\t24\t半導體業\t" +
                std::to_string(row % 30) + "\t電子\t" + std::to_string(row * 1000) + "\t集團\t概念 " + n +
                "\t1\t2024/03/05 09:30:00\t" + std::to_string(1 + row % 2) + "\t0\tCDF\t" + n +
                "期\t0\t0\t0\t0\t0\t0\t" + n + "1\t\t" + std::to_string(row % 50) + ".25\t12.5\t3.75\r\n";
    }
    return text;
}

void BM_LoadStockTable(benchmark::State& state) {
    char path[] = "/tmp/stockbenchXXXXXX";
    // mkstemp writes the chosen name over the X characters, so path must be a writable array and
    // names the real file from here on.
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    const std::string text = StockTableText();
    // A short write counts as a failure too, since a cut-off file would load fewer rows. The
    // descriptor is closed before the result is looked at, so both outcomes release it.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written) {
        std::remove(path);
        state.SkipWithError("temporary file not written");
        return;
    }
    PresetDB& table = StockPreset::Table();
    table.SetNameColumn(2);
    table.RegisterPrototype(new StockPreset());
    for (auto _ : state) {
        // Clearing is part of the timed work: from the second pass on it drops the 2,000 rows of
        // the pass before, so each load starts from an empty table.
        table.Clear();
        table.Load(path, true);
    }
    // The row count left by the last pass shows whether loading worked, and it is checked outside
    // the loop so that it costs no measured time.
    if (table.Count() != 2000)
        state.SkipWithError("the table did not load");
    table.Clear();
    std::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadStockTable);

}  // namespace
