// The market chart's three daily series of the market symbol (text 3002 of the terminal's table, "IX0001"):
// the index K-line, the long surprise index and the net profile, on the same trading days counted back from
// 2026-11-30 and from one fixed seed. The net profile leaves out every 97th day (and the 5th), so the
// chart's join has days to skip.
'use strict';

const indexUnits = require('./indexUnits');
const stockQuotes = require('./stockQuotes');
const marketFlows = require('./marketFlows');
const clock = require('./marketClock');
const { generator } = require('./seeded');

const MARKET_SYMBOL = 'IX0001';
// The index future's previous settlement (lib/indexUnits.js, /topic/futures.TXF).
const FUTURES_SETTLEMENT = 22850;
const DAYS = 999;
const WIDE_COLUMNS = 55;

function two(n) {
    return String(n).padStart(2, '0');
}

// The market calendar's trading days oldest first, the newest 2026-11-30; in a scope of the market (`market`) the
// newest is the index's K-line's (lib/marketIndex.js): the day before the quotes' day while that day trades, the
// quotes' day once its session has closed, so the series that join the index's K-line by date find its days.
function tradingDays(count, market = false) {
    const session = stockQuotes.session();
    const newest = !market ? Date.UTC(2026, 10, 30)
        : stockQuotes.sessionClosed() ? session.dayMs : clock.previousTradingDate(session.dayMs);
    const days = count > 0 ? [newest, ...clock.tradingDatesBefore(newest, count - 1)] : [];
    return days.reverse().map((ms) => {
        const day = new Date(ms);
        return `${day.getUTCFullYear()}${two(day.getUTCMonth() + 1)}${two(day.getUTCDate())}`;
    });
}

// Every day's index bar, surprise and profit figures, computed once.
let cached = null;
function days() {
    if (cached) return cached;
    const random = generator('market-series/IX0001');
    let close = 14500;
    let surprise = 40;
    let profit = 2600;
    cached = tradingDays(DAYS).map((date) => {
        const previous = close;
        const open = previous * (1 + (random() - 0.5) * 0.012);
        close = open * (1 + (random() - 0.48) * 0.022);
        const high = Math.max(open, close) * (1 + random() * 0.008);
        const low = Math.min(open, close) * (1 - random() * 0.008);
        surprise = Math.min(100, Math.max(0, surprise + Math.round((random() - 0.5) * 12)));
        profit = Math.max(1200, profit * (1 + (random() - 0.5) * 0.02));
        return {
            date, open, high, low, close, change: close - previous,
            volume: 3000000 + Math.floor(random() * 4000000),
            // The trading value in millions of dollars: 200 to 650 hundred millions.
            value: 200000 + Math.floor(random() * 450000),
            surprise,
            shortSurprise: Math.round((random() - 0.5) * 40),
            profit,
            base: profit / (12 + random() * 6),
        };
    });
    // The walk is scaled so that its newest close is the listed index's previous close, the level the live
    // index starts its day from.
    const scale = indexUnits.LISTED_PREVIOUS_CLOSE / cached[cached.length - 1].close;
    for (const day of cached) {
        for (const key of ['open', 'high', 'low', 'close', 'change']) day[key] *= scale;
    }
    return cached;
}

// Every day of the series, in a scope of the market on the market's days: the same figures, the i-th newest
// day's on the i-th newest day of the market.
function datedDays(market) {
    if (!market) return days();
    const dates = tradingDays(DAYS, true);
    return days().map((day, i) => ({ ...day, date: dates[i] }));
}

// The newest `count` days (at most the whole series).
function newest(count, market = false) {
    const all = datedDays(market);
    return all.slice(Math.max(0, all.length - Math.max(0, Math.min(count, all.length))));
}

// BU1-10001a rows in the wide form: date, open to close in columns 3 to 6, volume 7, change 8, the trading
// value in column 22 (where the wide reader takes it) and in column 31 (the plain form's place).
function klineRows(count) {
    const random = generator('market-series/IX0001/cells');
    return newest(count).map((day) => {
        const cells = [];
        for (let i = 0; i < WIDE_COLUMNS; ++i) cells.push(String(Math.floor(random() * 1000)));
        cells[0] = day.date;
        cells[1] = MARKET_SYMBOL;
        cells[2] = '加權指數';
        [day.open, day.high, day.low, day.close].forEach((v, k) => { cells[3 + k] = v.toFixed(2); });
        cells[7] = String(day.volume);
        cells[8] = day.change.toFixed(2);
        cells[22] = String(day.value);
        cells[31] = String(day.value);
        return cells;
    });
}

// The days the net profile leaves out.
function missingFromProfile(index) {
    return index === 5 || index % 97 === 96;
}

// BU1-10017a rows: date, symbol, unit, net profit, its base, and the ratio itself.
function netProfileRows(count, market = false) {
    const all = datedDays(market);
    const from = all.length - newest(count).length;
    const out = [];
    for (let i = from; i < all.length; ++i) {
        if (missingFromProfile(i)) continue;
        const day = all[i];
        out.push([day.date, MARKET_SYMBOL, '億', day.profit.toFixed(2), day.base.toFixed(2),
            (day.profit / day.base).toFixed(4)]);
    }
    return out;
}

// KSV_O_58 items, oldest first.
function surpriseItems(market = false) {
    return datedDays(market).map((day) => ({ trading_date: day.date, longESI: String(day.surprise),
        shortESI: String(day.shortSurprise) }));
}

// The index futures' K-line rows (BU25-304988a, -304989a, -304990a) at the contract's own level: the generic
// rows' prices scaled so the newest close is the futures' previous settlement, so the K-line pages chart the
// contract where its live quote trades. Dates, counts and the other cells stay as the generic rows give them.
function futuresRows(rows, open) {
    const newest = rows.length ? Number(rows[rows.length - 1][open + 3]) : 0;
    if (!(newest > 0)) return rows;
    const scale = FUTURES_SETTLEMENT / newest;
    return rows.map((cells) => {
        const out = [...cells];
        for (let k = 0; k < 4; ++k) out[open + k] = (Number(cells[open + k]) * scale).toFixed(0);
        return out;
    });
}

// The induction screens' index codes: the listed index's walk, and the over-the-counter index's on the same days
// at its own level (its previous close 251.42, lib/indexUnits.js) with about a sixth of the turnover.
const INDUCTION_INDEXES = { Y9999: { scale: 1, value: 1, name: '加權指數' },
    OTC99: { scale: 251.42 / indexUnits.LISTED_PREVIOUS_CLOSE, value: 1 / 6, name: '櫃買指數' } };

// BU1-10001a rows of an induction index code (the wide form, as klineRows), undefined for another symbol.
function inductionIndexRows(symbol, count) {
    const index = INDUCTION_INDEXES[symbol];
    if (!index) return undefined;
    return klineRows(count).map((cells, i, rows) => {
        const out = [...cells];
        out[1] = symbol;
        out[2] = index.name;
        for (let k = 3; k <= 6; ++k) out[k] = (Number(cells[k]) * index.scale).toFixed(2);
        out[8] = (Number(cells[8]) * index.scale).toFixed(2);
        out[22] = out[31] = String(Math.round(Number(cells[22]) * index.value));
        return out;
    });
}

// BU1-10002a rows of an induction index code: the foreign, trust and dealer net buying in thousands of dollars
// in columns 8, 15 and 22 (a few hundred, tens and tens of hundred millions), on the index's days; undefined for
// another symbol. In a scope of the market the listed index's newest days are the listed market's
// (lib/marketFlows.js).
function inductionInstitutionalRows(symbol, count, market = false) {
    const index = INDUCTION_INDEXES[symbol];
    if (!index) return undefined;
    const random = generator(`market-series/${symbol}/institutional`);
    const scale = index.value;
    const days = newest(count, market);
    const flows = market && symbol === 'Y9999' ? marketFlows.dayNets(days.length) : null;
    return days.map((day) => {
        const cells = [];
        for (let i = 0; i < 53; ++i) cells.push('0');
        cells[0] = day.date;
        cells[1] = symbol;
        cells[8] = String(Math.round((random() - 0.5) * 60000000 * scale));
        cells[15] = String(Math.round((random() - 0.5) * 6000000 * scale));
        cells[22] = String(Math.round((random() - 0.5) * 12000000 * scale));
        if (flows?.has(day.date)) {
            const nets = flows.get(day.date);
            // In thousands, as the market's series rounds them to whole millions.
            [[8, 'Y9999'], [15, 'X9999'], [22, 'Z9999']].forEach(([column, code]) => {
                cells[column] = String(marketFlows.categoryDay(code, day.date, nets).net * 1000);
            });
        }
        return cells;
    });
}

module.exports = { MARKET_SYMBOL, DAYS, FUTURES_SETTLEMENT, klineRows, netProfileRows, surpriseItems, missingFromProfile, futuresRows,
    tradingDays, inductionIndexRows, inductionInstitutionalRows };
