// The Hollin bond tables' fixtures (the terminal's menu pages 22 and 23): the service's bond table under the
// keys the text table names, today's signals of strategy "A101", and, for a scope switched to them
// (POST /service/bonds with "brannic": true), the same bonds in the bond list (their five-day volume and
// conversion-suspension dates) and a treasury-share list keyed by stock number.
//
// Edges the tables are tested on: a bond listed on 2023-11-30 (its three-month window ends on "2024-02-30") and
// one on 2023-11-15; one whose conversion is suspended around the clock's day; two bonds of one stock; a bond
// of a stock the stock table lacks; strategy flags "Y", "y" and "YES"; and a bond listed on the clock's day that
// joins the table only from 08:30 (the daily reset), so a table asked for again after the reset has one bond
// more. Signals: two at the same minute, an unmatched one, one whose key is shorter than a time, one of a bond
// outside the table and an item without a signal.
'use strict';

const bondPanels = require('./bondPanels');
const bondTerms = require('./bondTerms');
const marketClock = require('./marketClock');
const stockQuotes = require('./stockQuotes');

// The service's keys: the texts of the text table's entries (Traditional Chinese column).
const KEYS = { 10001: '可轉債代號', 10002: '可轉債名稱', 10003: '標的股代號', 10004: '標的股名稱', 10006: '到期日期',
    10007: '賣回日期', 10010: '主辦券商', 10012: '收盤價', 10016: '轉換價值', 10036: '理論價', 10039: '轉換股數',
    10040: '剩餘天數', 10041: '賣回價', 10045: '餘額比例', 10046: '五日成交', 10047: '二十日成交', 10048: '轉換張數',
    10053: '資料日期', 10054: '發行狀態', 10055: '參考價', 10066: '強勢', 10067: '弱勢', 10068: '五日漲幅',
    10069: '二十日漲幅', 10070: '六十日漲幅', 10072: '掛牌日期' };

const two = (n) => String(n).padStart(2, '0');
const dayText = (t, sep = '-') => `${t.year}${sep}${two(t.month)}${sep}${two(t.day)}`;

// The stock's seeded reference price (100 for a stock the quotes do not know).
function reference(stockNo) {
    const quote = stockQuotes.model(stockNo);
    return quote ? quote.reference : 100;
}

// Bonds: id, stock, stock name, name, the conversion price as a share of the stock's reference (parity about
// 100 / share), the listing date, and the values of their own.
const BONDS = [
    ['23306', '2330', '台積電', '台積電六', 1.0, '2023-11-30', { 10040: 120, 10041: 101.5, 10066: 'Y', 10067: 'Y' }],
    ['23176', '2317', '鴻海', '鴻海六', 1 / 1.3, '2023-11-15', { 10040: 25, 10066: 'y', 10067: 'Y' }],
    ['24546', '2454', '聯發科', '聯發科六', 1.1, '2024-05-02', { 10040: 400, 10066: 'YES', 10067: 'Y' }],
    ['26036', '2603', '長榮', '長榮六', 0.95, '2025-01-10', { 10040: 21, 10068: 5, 10069: 3, 10070: 1 }],
    ['26037', '2603', '長榮', '長榮七', 1.2, '2025-06-10', { 10040: 20, 10068: 1, 10069: 1, 10070: 2 }],
    ['30086', '3008', '大立光', '大立光六', 1.05, '2024-08-01', { 10040: 181, 10046: 2 }],
    ['11016', '1101', '台泥', '台泥六', 0.8, '2024-03-15', { 10040: 30, 10066: 'Y', 10067: 'y' }],
    ['99996', '9999', '無此股', '無股六', 1.0, '2024-01-02', {}],
];
// The bond listed on the clock's day: in the table from 08:30 on.
const NEW_BOND = ['28816', '2881', '富邦金', '富邦金六', 1.0, null, { 10040: 1800 }];
// The bond whose conversion is suspended from the day before the clock's day to the day after.
const SUSPENDED = '24546';

function item([id, stock, stockName, name, share, listed, values], clock) {
    const conversion = Number((reference(stock) / share).toFixed(2));
    const out = { [KEYS[10001]]: id, [KEYS[10002]]: name, [KEYS[10003]]: stock, [KEYS[10004]]: stockName,
        [KEYS[10010]]: listed ?? dayText(clock), [KEYS[10055]]: String(conversion), [KEYS[10012]]: '0.05',
        [KEYS[10016]]: String(Number((100 * share).toFixed(2))), [KEYS[10036]]: '102.5', [KEYS[10039]]: '3500',
        [KEYS[10045]]: '88.5', [KEYS[10046]]: '3', [KEYS[10047]]: '12', [KEYS[10048]]: '40',
        [KEYS[10054]]: '上市', [KEYS[10006]]: '2026-01-05', [KEYS[10007]]: '2026-01-20',
        // The data date packed (yyyymmdd); the listing-board date, when there is one, wins.
        [KEYS[10053]]: '20281130' };
    if (id === '30086') out[KEYS[10072]] = '2029-08-01';
    for (const [key, value] of Object.entries(values)) out[KEYS[key]] = String(value);
    return out;
}

// The Hollin table as the service has it at the clock's time.
function overall(ms = marketClock.now()) {
    const clock = marketClock.taipei(ms);
    const rows = BONDS.map((bond) => item(bond, clock));
    const afterReset = clock.hour > 8 || (clock.hour === 8 && clock.minute >= 30);
    if (afterReset) rows.push(item(NEW_BOND, clock));
    return { data: rows };
}

// ---- The bonds of a scope of the market (POST /service/market, the root scope of `make run`) ----
//
// Each bond has one set of terms, which the Hollin table, the bond list and the bond panels all show: its
// conversion price (bondPanels.conversionPrice, the price its day bars follow), its listing day, its maturity
// five years after it and its put date three years after it. Its prices and volumes are its day bars'
// (lib/bondPanels.js): the close, the five- and twenty-day volumes summed from the daily ones and the 5-, 20-
// and 60-day changes; its parity is 100 x the stock's reference / the conversion price; its days to maturity
// count from the clock's day to the maturity, which is also its packed date. No bond is one of an ETF or of a stock
// the table lacks.
const MARKET_BONDS = bondTerms.MARKET_LISTED;

// The day `years` after a "yyyy-mm-dd" day, moved on to the next trading day.
function addYears(text, years) {
    let ms = Date.UTC(Number(text.slice(0, 4)) + years, Number(text.slice(5, 7)) - 1, Number(text.slice(8, 10)));
    const fields = (t) => { const d = new Date(t); return { year: d.getUTCFullYear(), month: d.getUTCMonth() + 1,
        day: d.getUTCDate(), weekday: d.getUTCDay() }; };
    while (!marketClock.isTradingDay(fields(ms))) ms += 86400000;
    return dayText(fields(ms));
}

// One market bond's terms and figures at the clock's time.
function marketBond([id, listed], ms = marketClock.now()) {
    const stock = id.slice(0, 4);
    const preset = stockQuotes.presetTable().get(stock);
    const conversion = bondPanels.conversionPrice(id);
    // The bond's K-line days and its stock's newest close: once the session has closed both end on its day.
    const bars = bondPanels.klineDays(id, 62, ms);
    const closes = bars.map((bar) => bar.close);
    const close = closes[closes.length - 1] ?? 0;
    const change = (days) => (closes.length > days ? close / closes[closes.length - 1 - days] - 1 : 0);
    const volume = (days) => bars.slice(-days).reduce((sum, bar) => sum + bar.volume, 0);
    const maturity = addYears(listed, 5);
    const today = dayText(marketClock.taipei(ms));
    const daysLeft = Math.max(0, Math.round((Date.parse(`${maturity}T00:00:00Z`) - Date.parse(`${today}T00:00:00Z`))
        / 86400000));
    const terms = bondTerms.fillIssueTerms(Object.assign(Array.from({ length: 34 }, () => '0'),
        { 0: id, 19: listed.replace(/-/g, '/') }), ms);
    const outstanding = Number(terms[13]);
    const issuedLots = Number(terms[6]) * 1000;  // hundred millions of NT$100,000 bonds
    return { id, stock, stockName: preset?.name ?? '', name: `${preset?.name ?? ''}${id.slice(4) === '6' ? '六' : '七'}`,
        listed, maturity, put: addYears(listed, 3), putPrice: terms[14], conversion, close,
        parity: (100 * stockQuotes.lastClose(stock, ms)) / conversion, daysLeft, outstanding,
        converted: Math.round((issuedLots * (100 - outstanding)) / 100), five: volume(5), twenty: volume(20),
        changes: [change(5), change(20), change(60)], terms };
}

function marketBonds(ms) {
    return MARKET_BONDS.filter(([id]) => stockQuotes.presetTable().has(id.slice(0, 4))).map((b) => marketBond(b, ms));
}

// The Hollin table of a scope of the market, under the keys of the fixtures' table.
function marketOverall(ms = marketClock.now()) {
    return { data: marketBonds(ms).map((b) => ({ [KEYS[10001]]: b.id, [KEYS[10002]]: b.name, [KEYS[10003]]: b.stock,
        [KEYS[10004]]: b.stockName, [KEYS[10010]]: b.listed, [KEYS[10055]]: b.conversion.toFixed(2),
        [KEYS[10012]]: b.close.toFixed(2), [KEYS[10016]]: b.parity.toFixed(2), [KEYS[10036]]: b.parity.toFixed(2),
        [KEYS[10039]]: String(Math.round(100000 / b.conversion)), [KEYS[10045]]: b.outstanding.toFixed(2),
        [KEYS[10046]]: String(b.five), [KEYS[10047]]: String(b.twenty), [KEYS[10048]]: String(b.converted),
        [KEYS[10054]]: '上市', [KEYS[10006]]: b.maturity, [KEYS[10007]]: b.put, [KEYS[10041]]: b.putPrice,
        // The packed date the bond pages show as the expiry (no listing-board date here): the maturity its days
        // to maturity count to.
        [KEYS[10040]]: String(b.daysLeft), [KEYS[10053]]: b.maturity.replace(/-/g, ''),
        [KEYS[10066]]: b.changes[0] > 0 ? 'Y' : 'N', [KEYS[10067]]: b.changes[0] < 0 ? 'Y' : 'N',
        // The 5-, 20- and 60-day changes in per cent, as the bond tables print them.
        [KEYS[10068]]: (b.changes[0] * 100).toFixed(2), [KEYS[10069]]: (b.changes[1] * 100).toFixed(2),
        [KEYS[10070]]: (b.changes[2] * 100).toFixed(2) })) };
}

// The market bonds in the bond list's 34 cells: the same terms (conversion price 12, listing 19, maturity 21,
// the five-day average volume 26, the Hollin table's five-day volume over five days), no conversion suspended.
function marketBondListRows(ms = marketClock.now()) {
    return marketBonds(ms).map((b) => {
        const row = [...b.terms];
        row[1] = b.stock;
        row[2] = b.stockName;
        row[3] = b.name;
        row[12] = b.conversion.toFixed(2);
        row[21] = b.maturity.replace(/-/g, '/');
        row[26] = (b.five / 5).toFixed(2);
        row[32] = '';
        row[33] = '';
        return row;
    });
}

// Today's signals of strategy A101: "historys" items with the service's signal fields, per bond.
function todaySignals(ms = marketClock.now()) {
    const day = dayText(marketClock.taipei(ms), '');
    const signal = (symbol, cbSymbol, time) => ({ datetime: time, symbol, cbSymbol, strategy_id: 'A101',
        strategy_name: '今日訊號', 訊號收盤價: '105.5', 訊號漲跌: '1.5', 訊號漲跌幅: '1.44' });
    return { data: [
        { historys: signal('2330', '23306', `${day}0905`), match: 'Y' },
        { historys: signal('2317', '23176', `${day}0905`), match: 'N' },
        { historys: signal('2454', '24546', `${day}0910`), match: 'Y' },
        // A key shorter than a date and time: "0930" and the bond id.
        { historys: signal('2603', '26036', '0930'), match: 'Y' },
        { historys: signal('9999', '99996', `${day}0915`), match: 'Y' },
        { historys: signal('1234', '12345', `${day}0920`), match: 'Y' },
        { match: 'Y' },
    ] };
}

// Today's A101 signals of a scope of the market: the first bonds' minutes 09:05, 09:10 and 09:15 of the quotes'
// day once traded, each at the bond's price of that minute with its change from its reference.
function marketSignals(ms = marketClock.now()) {
    const data = [];
    marketBonds(ms).slice(0, 3).forEach((b, k) => {
        const quote = bondPanels.quoteModel(b.id, ms);
        const hhmm = `09${two(5 + 5 * k)}`;
        const bar = quote?.bars.find((x) => x.hhmm === hhmm);
        if (!bar) return;
        const price = Number(bar.close);
        const change = price - quote.reference;
        data.push({ historys: { datetime: `${quote.date}${hhmm}`, symbol: b.stock, cbSymbol: b.id,
            strategy_id: 'A101', strategy_name: '今日訊號', 訊號收盤價: price.toFixed(2), 訊號漲跌: change.toFixed(2),
            訊號漲跌幅: ((change / quote.reference) * 100).toFixed(2) }, match: 'Y' });
    });
    return { data };
}

// The Hollin answers of these fixtures, or undefined: the table for a switched scope, A101's signals always.
function hollin(rest, scope) {
    if (rest === 'api/logic/overall' && scope?.market === true) return marketOverall();
    if (rest === 'api/logic/overall' && scope?.brannic) return overall();
    if (rest === 'api/logic/today/A101') return scope?.market === true ? marketSignals() : todaySignals();
    return undefined;
}

// The table's bonds in the bond list's 34 cells (id 0, stock 1, stock name 2, name 3, conversion price 12,
// listing date 19, expiry date 21, five-day volume 26, conversion suspended from 32 to 33).
function bondListRows(ms = marketClock.now()) {
    const clock = marketClock.taipei(ms);
    const day = 86400000;
    return [...BONDS, NEW_BOND].map(([id, stock, stockName, name, share, listed]) => {
        const row = Array.from({ length: 34 }, () => '0');
        row[0] = id;
        row[1] = stock;
        row[2] = stockName;
        row[3] = name;
        row[12] = (reference(stock) / share).toFixed(2);
        row[19] = (listed ?? dayText(clock)).replace(/-/g, '/');
        row[21] = '2029/12/31';
        row[26] = String(100 + Number(id.slice(-3)));
        row[32] = '';
        row[33] = '';
        if (id === SUSPENDED) {
            row[32] = dayText(marketClock.taipei(ms - day), '/');
            row[33] = dayText(marketClock.taipei(ms + day), '/');
        }
        return bondTerms.fillIssueTerms(row, ms);
    });
}

// The bond list of a switched scope gains the table's bonds.
function bondList(value, scope) {
    if (Array.isArray(value?.Data) && scope?.market === true) return { ...value, Data: [...value.Data, ...marketBondListRows()] };
    if (!Array.isArray(value?.Data) || !scope?.brannic) return value;
    return { ...value, Data: [...value.Data, ...bondListRows()] };
}

// The treasury-share list as the strategy table reads it: the stock number first. 2330 and 3008 buy back.
function treasuryShares() {
    return [['2330', '台積電', '2026/11/02', '50000', '2026/11/03', '2027/01/02'],
        ['3008', '大立光', '2026/10/15', '1000', '2026/10/16', '2026/12/15']];
}

// A dataset of the data API for a switched scope, or undefined.
function handle(rest, bodyText, method, url, scope) {
    if (scope?.brannic && rest === 'api/data/BU1-10040b') return { Data: treasuryShares() };
    return undefined;
}

module.exports = { KEYS, MARKET_BONDS, marketBonds, BONDS, NEW_BOND, SUSPENDED, overall, todaySignals, hollin, bondListRows, bondList,
    treasuryShares, handle };
