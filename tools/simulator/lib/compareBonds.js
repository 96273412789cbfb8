// The comparison page's answers: the fundamentals of a list of stocks (KSV_O_91 with comma-joined numbers) and
// the report link of such a list (KSV_O_93), among them a "javascript:" link and one starting with "-", which
// the terminal must not open. Figures come from a fixed seed per stock and the stock's seeded reference price,
// so a stock's column is the same in every comparison and its close matches its quote. Also the bond list's
// expiring bonds, for a scope switched to them, and the quote reply's fixtures of the Tarvik rows.
'use strict';

const bondTerms = require('./bondTerms');
const financialReports = require('./financialReports');
const brannicBonds = require('./brannicBonds');
const marketClock = require('./marketClock');
const stockQuotes = require('./stockQuotes');
const { generator } = require('./seeded');

// The lists whose report link is no web address: the first stock of the list picks it.
const HOSTILE_LINKS = {
    1101: 'javascript:alert(document.cookie)',
    1102: '-oProxyCommand=touch /tmp/compare https://reports.example.com/x.pdf',
};
const round = (v) => Number(v.toFixed(2));

// The numbers of a request's stock field; a single number is no list.
function listOf(stock) {
    if (typeof stock !== 'string' || !stock.includes(',')) return null;
    return stock.split(',').filter((n) => n !== '');
}

// One stock's figures under the reply's keys; null for a number the stock table lacks. Every figure is one of
// the stock's statements (lib/financialReports.js), so it agrees with the list's valuation and the report pages:
// the revenue growth is the newest four quarters' (the one the report page's PEG divides by), the PEG the P/E
// over it.
function figures(stockNo) {
    const quote = stockQuotes.model(stockNo);
    if (!quote) return null;
    const value = financialReports.valuation(stockNo);
    const close = value.price;
    const f = financialReports.fundamentals(stockNo);
    const r = financialReports.reportFigures(stockNo);
    const eps = value?.eps ?? 0;
    const growth = r ? round(r.growth) : 0;
    const per = value?.per ?? 0;
    const share = (part, whole) => (whole ? round((part / whole) * 100) : 0);
    const book = financialReports.bookValue(stockNo);
    return {
        stockNo, stockName: quote.name,
        EPS: String(eps), PER: String(per), PB: String(book ? round(close / book) : 0),
        PEG: String(growth ? round(per / growth) : 0),
        YoY: String(growth), YoY_data: String(growth), YoY_month: String(r ? round(r.monthGrowth) : 0),
        YoY_year: String(r ? round(r.yearToDateGrowth) : 0),
        gross_margin: String(f ? share(f.gross, f.revenue) : 0),
        operating_profit_ratio: String(f ? share(f.operating, f.revenue) : 0),
        income_margin: String(f ? share(f.net, f.revenue) : 0), close_price: close.toFixed(2),
        yield1: String(round(value?.dividendYield ?? 0)), yield5: String(r ? round(r.yield5) : 0),
        net_profit_after_tax: String(f ? Math.round(f.net) : 0), ROE: String(f ? share(f.net, f.equity) : 0),
        ROA: String(f ? share(f.net, f.assets) : 0), contract_liabilities: String(r ? r.contract : 0),
        // The service reports capital expenditure as an outflow: negative.
        capital_expenditures: String(r ? r.capitalExpenditure : 0), equity: String(f ? Math.round(f.equity) : 0),
        receivables_turnover_ratio: String(r ? round(r.receivablesTurnover) : 0),
        inventory_turnover: String(r ? round(r.inventoryTurnover) : 0),
    };
}

// The reply of KSV_O_91 for a list, or undefined for a single number (the plain fixture answers those).
function compareData(stock) {
    const list = listOf(stock);
    if (!list) return undefined;
    return { stocks: list.map(figures).filter((row) => row !== null) };
}

// The reply of KSV_O_93 for a list, or undefined for a single number.
function reportLink(stock) {
    const list = listOf(stock);
    if (!list) return undefined;
    const hostile = HOSTILE_LINKS[list[0]];
    return { url: hostile ?? `https://reports.example.com/compare/${list.join('-')}.pdf` };
}

// ---------------------------------------------------------------- expiring bonds

// "yyyy/mm/dd hh:mm:ss" on the UTC+8 clock, as the bond list writes dates with a time.
function bondTime(ms) {
    const t = marketClock.taipei(ms);
    const two = (n) => String(n).padStart(2, '0');
    return `${t.year}/${two(t.month)}/${two(t.day)} ${two(t.hour)}:${two(t.minute)}:${two(t.second)}`;
}

// Three bonds of 2317 in the bond list's 34 cells (id 0, stock 1, name 3, receive date 15, listing date 19,
// expiry date 21, last close 23): one expiring at this second of the simulator's clock, one a second ago and one
// in a year; all listed since 2026/01/05.
function expiringBondRows(ms = marketClock.now()) {
    const bonds = [['23172', ms, '鴻海二'], ['23173', ms - 1000, '鴻海三'], ['23174', ms + 365 * 86400000, '鴻海四']];
    return bonds.map(([id, expiry, name], i) => {
        const row = Array.from({ length: 34 }, () => '0');
        row[0] = id;
        row[1] = '2317';
        row[2] = '鴻海';
        row[3] = name;
        row[15] = `2026/0${i + 1}/05`;
        row[19] = '2026/01/05';
        row[21] = bondTime(expiry);
        row[23] = (101.5 + i).toFixed(2);
        return bondTerms.fillIssueTerms(row, ms);
    });
}

// The convertible-bond table's stocks: more than a batch of twenty bonds, one per stock.
const TABLE_STOCKS = ['2330', '2317', '2454', '2308', '2382', '2881', '2891', '2882', '3711', '2303', '2412', '2886',
    '2884', '2885', '3008', '2357', '1301', '2002', '2603', '1216', '2892', '1303', '3045', '2207'];
// Bonds of the table with their own edge: one expired yesterday, one without a conversion price, one not listed yet.
const TABLE_EXPIRED = '23035';
const TABLE_NO_CONVERSION = '24125';
const TABLE_NOT_LISTED = '28865';

// The table's bonds in the bond list's 34 cells (id 0, stock 1, stock name 2, name 3, conversion price 12,
// receive date 15, listing date 19, expiry date 21, last close 23): CJK names, the bond id the stock and "5",
// receipt dates a day apart so the newest-first order is fixed, conversion prices a tenth under the reference.
function convertibleTableRows(ms = marketClock.now()) {
    const day = 86400000;
    return TABLE_STOCKS.map((stockNo, i) => {
        const quote = stockQuotes.model(stockNo);
        const name = quote ? quote.name : stockNo;
        const reference = quote ? quote.reference : 100;
        const id = `${stockNo}5`;
        const row = Array.from({ length: 34 }, () => '0');
        row[0] = id;
        row[1] = stockNo;
        row[2] = name;
        row[3] = `${name}五`;
        row[12] = id === TABLE_NO_CONVERSION ? '0' : (reference * 0.9).toFixed(2);
        row[15] = bondTime(ms - (40 + i) * day).slice(0, 10);
        row[19] = id === TABLE_NOT_LISTED ? '' : bondTime(ms - (10 + i) * day).slice(0, 10);
        row[21] = id === TABLE_EXPIRED ? bondTime(ms - day) : bondTime(ms + 3 * 365 * day).slice(0, 10);
        row[23] = (100 + i).toFixed(2);
        return bondTerms.fillIssueTerms(row, ms);
    });
}

// The bond list reply of a scope: with its switches on, the expiring bonds and the table's bonds follow the plain
// rows.
function bondList(value, scope) {
    // The Hollin tables' bonds (lib/brannicBonds.js) for a scope switched to them.
    value = brannicBonds.bondList(value, scope);
    if (!Array.isArray(value?.Data) || (!scope?.expiringBonds && !scope?.convertibleTable)) return value;
    const extra = [...(scope.expiringBonds ? expiringBondRows() : []),
        ...(scope.convertibleTable ? convertibleTableRows() : [])];
    return { ...value, Data: [...value.Data, ...extra] };
}

// ---------------------------------------------------------------- Tarvik quote fixtures

// Stocks whose quote reply the Tarvik rows' volume gate and lookups are tried on: a day volume of 299 lots (just
// under the gate), of 300 (just at it), and a quote without "close". Their prices stay their seeded quote's.
const TARVIK_QUOTES = { 9910: { volume: '299' }, 9921: { volume: '300' }, 9941: { close: undefined } };

// The quote reply's item of a symbol with its fixture applied.
function tarvikQuote(item) {
    const fixture = TARVIK_QUOTES[item?.symbol];
    if (!fixture) return item;
    const out = { ...item, ...fixture };
    for (const key of Object.keys(out)) if (out[key] === undefined) delete out[key];
    return out;
}

module.exports = { compareData, reportLink, bondList, expiringBondRows, convertibleTableRows, TABLE_STOCKS,
    TABLE_EXPIRED, TABLE_NO_CONVERSION, TABLE_NOT_LISTED, tarvikQuote, TARVIK_QUOTES, HOSTILE_LINKS,
    FALLING_EARNINGS: financialReports.FALLING_EARNINGS };
