// Fixtures of the quote units: per-minute flows whose rows end a minute and an hour (10:04, 10:59) with a
// minute sent twice, in both reply forms the flow service uses, and a futures symbol whose quotes carry no
// reference price. Also the market's index and index-futures days the overview's charts draw: the listed and
// over-the-counter indices from 09:00 to 13:30 with their contribution lists, the index future from 08:45 to
// 13:45 with its one-minute bars, each a seeded walk from a fixed previous close; an index without a previous
// close and a future whose day high equals its low.
'use strict';

const clock = require('./marketClock');
const { generator } = require('./seeded');
const stockQuotes = require('./stockQuotes');
const marketIndex = require('./marketIndex');

// The flow symbols: "FLOWARRAY" answers a bare array, "FLOWOBJECT" the same rows as {"data":[...]}.
const FLOW_ROWS = [
    { date: '20261130', hhmm: '1004', 漲跌幅: '12.5', 買賣超: '1500' },
    { date: '20261130', hhmm: '1059', 漲跌幅: '-3', 買賣超: '-400' },
    // The same minute again: the later row is the one that counts.
    { date: '20261130', hhmm: '1059', 漲跌幅: '-7', 買賣超: '-900' },
];

// A futures symbol whose quote has no "bullBearRefPx".
const NO_REFERENCE = 'NOREF';

function withoutReference(symbol) {
    return symbol === NO_REFERENCE;
}

// The reply value of a path of this family, or undefined when the path or symbol is not one of it.
function handle(rest, bodyText, method) {
    if (rest !== 'api/velquor/sellBuyMinutes' || method !== 'POST') return undefined;
    let value;
    try {
        value = JSON.parse(bodyText);
    } catch {
        return undefined;
    }
    if (value?.symbol === 'FLOWARRAY') return FLOW_ROWS;
    if (value?.symbol === 'FLOWOBJECT') return { data: FLOW_ROWS };
    return undefined;
}

// --- The index and index-futures days ---

const DAY_MS = 86400000;
const INDEX_STEP_SECONDS = 20; // one index row every 20 seconds, as the exchange publishes a few a minute
const two = (n) => String(n).padStart(2, '0');

// The listed index's previous close: its live day starts there, and the market chart's daily series ends there.
const LISTED_PREVIOUS_CLOSE = 22817.35;
const OTC_PREVIOUS_CLOSE = 251.42;
// The index days: a topic's walk, its previous close ("" for none) and the market of its contribution lists.
const INDICES = {
    '/topic/securitiesIndex.1': { key: 'TSE', previousClose: LISTED_PREVIOUS_CLOSE },
    '/topic/securitiesIndex.101': { key: 'OTC', previousClose: OTC_PREVIOUS_CLOSE },
    '/topic/taiex': { key: 'TSE', previousClose: LISTED_PREVIOUS_CLOSE, lists: 'TWSE' },
    '/topic/tpex': { key: 'OTC', previousClose: OTC_PREVIOUS_CLOSE, lists: 'OTC' },
    // Fixture: an index record without a previous close (field 5 of its rows "0", no "previousClose").
    '/topic/securitiesIndex.9999': { key: 'NOPREV', previousClose: 0, walkFrom: 1234.56 },
    // Fixture: an index day of a few rows across the session's edges (a minute's first and last second, the
    // last minute, rows after the close's call and after the day), as the big K-line page reads them.
    '/topic/securitiesIndex.7101': { key: 'EDGES', previousClose: 100, rows: [
        ['090000', 100.0, 10, 1.0e8], ['090010', 100.5, 20, 3.0e8], ['090059', 99.5, 30, 4.0e8],
        ['100000', 101.0, 35, 6.0e8], ['132930', 102.0, 40, 9.0e8], ['133040', 103.0, 50, 10.0e8],
        ['133200', 104.0, 60, 12.0e8], ['140500', 90.0, 70, 20.0e8]] },
    // Fixture: a day on which every row stands at the previous close.
    '/topic/securitiesIndex.7102': { key: 'FLATDAY', previousClose: 100, rows: [
        ['090000', 100.0, 10, 1.0e8], ['090500', 100.0, 20, 2.0e8], ['093000', 100.0, 30, 3.0e8]] },
};
const DAY_TURNOVER = { TSE: 3.5e11, OTC: 1.0e11 };
// The index-futures days: the quote topic, the bar topic of the same walk, the previous settlement.
const FUTURES = {
    '/topic/futures.TXF': { key: 'TXF', reference: 22850 },
    '/topic/futures.main': { key: 'TXF', reference: 22850, bars: true },
    // Fixture: a future whose only trade so far makes its day high equal to its low.
    '/topic/futures.FLAT': { key: 'FLAT', reference: 17200, flat: 17250 },
    // Fixture: minute bars across the day's edges: a night bar, the session's first minute, a whole hour and
    // the minute after it, and a bar after the session.
    '/topic/futures.EDGEBARS': { key: 'EDGEBARS', reference: 22850, bars: true, fixed: [
        ['0300', 22800, 5], ['0845', 22850, 10], ['0900', 22860, 30], ['0901', 22870, 20], ['1400', 22900, 50]] },
};
const HEAVY_WEIGHTS = {
    TWSE: ['2330', '2317', '2454', '2881', '2308', '2882', '2382', '2412', '3711', '1301'],
    OTC: ['6488', '5347', '3105', '8299', '5274', '6274', '3293', '8069', '6147', '4966'],
};
const NO_PREVIOUS_CLOSE = '/topic/securitiesIndex.9999';
const FLAT_FUTURE = '/topic/futures.FLAT';

// The session a day shows at a moment: today once it opened on a trading day (up to the elapsed seconds, at
// most its length), else the whole of the trading day before. `open` and `length` in seconds.
function sessionOf(open, length, ms = clock.now()) {
    const t = clock.taipei(ms);
    let dayMs = Date.UTC(t.year, t.month - 1, t.day);
    const elapsed = t.hour * 3600 + t.minute * 60 + t.second - open;
    const fieldsOf = (m) => {
        const d = new Date(m);
        return { year: d.getUTCFullYear(), month: d.getUTCMonth() + 1, day: d.getUTCDate(), weekday: d.getUTCDay() };
    };
    if (clock.isTradingDay(fieldsOf(dayMs)) && elapsed >= 0) return { dayMs, elapsed: Math.min(length, elapsed) };
    do dayMs -= DAY_MS; while (!clock.isTradingDay(fieldsOf(dayMs)));
    return { dayMs, elapsed: length };
}

function ymd(dayMs) {
    const d = new Date(dayMs);
    return `${d.getUTCFullYear()}${two(d.getUTCMonth() + 1)}${two(d.getUTCDate())}`;
}

function hhmmss(second) {
    return `${two(Math.floor(second / 3600))}${two(Math.floor(second / 60) % 60)}${two(second % 60)}`;
}

// A seeded walk of `count` values from `start`, steps of at most `step` of the start, on a grid of `tick`.
function walk(seedText, start, count, step, tick) {
    const random = generator(seedText);
    const out = [];
    let value = start;
    for (let i = 0; i < count; ++i) {
        value = Math.max(tick, value + (random() - 0.49) * step * start);
        value = Math.round(value / tick) * tick;
        out.push(Number(value.toFixed(2)));
    }
    return out;
}

// The index day of a topic at a moment: every row of the whole day and how many have been published by then.
// Rows are the feed's "data" rows: value, volume, number, the day's turnover so far (the figure the index units
// and charts read as the turnover), yyyymmddhhmmss, previous close. In a scope of the market (`market`) the
// listed and over-the-counter levels are those of their stocks (lib/marketIndex.js) instead of a walk.
function indexDay(destination, ms = clock.now(), market = false) {
    const topic = INDICES[destination];
    if (!topic) return null;
    const open = 9 * 3600;
    const length = 4 * 3600 + 30 * 60;
    const session = sessionOf(open, length, ms);
    const date = ymd(session.dayMs);
    if (topic.rows) {
        // A fixture's rows: published whole, on the day the session shows.
        const rows = topic.rows.map(([time, value, volume, amount], i) => [value.toFixed(2), String(volume),
            String(i + 1), amount.toFixed(0), `${date}${time}`, topic.previousClose.toFixed(2)]);
        return { destination, date, previousClose: topic.previousClose, rows, published: rows.length, lists: '' };
    }
    const start = topic.walkFrom ?? topic.previousClose;
    const count = length / INDEX_STEP_SECONDS + 1;
    const fromStocks = market && marketIndex.isIndex(topic.key);
    const values = fromStocks
        ? marketIndex.sessionLevels(topic.key, date, topic.previousClose, INDEX_STEP_SECONDS).map((v) => Number(v.toFixed(2)))
        : walk(`index/${topic.key}/${date}`, start, count, 0.0006, 0.01);
    // In a scope of the market the volume and turnover are what the index's stocks traded so far.
    const traded = fromStocks ? marketIndex.sessionTurnover(topic.key, date, INDEX_STEP_SECONDS) : null;
    const lots = fromStocks ? marketIndex.sessionVolume(topic.key, date, INDEX_STEP_SECONDS) : null;
    const rows = [];
    let volume = 0;
    let amount = 0;
    for (let i = 0; i < count; ++i) {
        volume = lots ? lots[i] : volume + 800 + Math.floor(values[i] * 7) % 900;
        // Else about a day's turnover of the market (NT$350 billion listed, 100 billion over the counter).
        amount = traded ? traded[i] : amount + (DAY_TURNOVER[topic.key] || 1e9) / count * (0.8 + ((i * 37) % 41) / 100);
        rows.push([values[i].toFixed(2), String(volume), String(i + 1), amount.toFixed(0),
            `${date}${hhmmss(open + i * INDEX_STEP_SECONDS)}`, topic.previousClose.toFixed(2)]);
    }
    const published = Math.floor(session.elapsed / INDEX_STEP_SECONDS) + 1;
    return { destination, date, previousClose: topic.previousClose, rows, published, lists: topic.lists || '',
        market: fromStocks };
}

// Whether a topic's day differs in a scope of the market: the listed and over-the-counter index topics.
function hasMarketDay(destination) {
    const topic = INDICES[destination];
    return Boolean(topic && !topic.rows && marketIndex.isIndex(topic.key));
}

// The contribution lists of a market on a date: of the market's ten heaviest stocks, those that lifted the
// index (up list, most first) and those that pulled it down (down list), as {symbol, name, point}. A stock's
// point is its weight's share of the index level times its change of the day, so its sign is its change's and
// its size follows its weight; a stock unchanged moves nothing and is in neither list.
const INDEX_WEIGHTS = [30, 4.5, 4, 2.2, 2, 1.6, 1.5, 1.3, 1.2, 1.1];  // per cent, heaviest first
// The lists change with the quotes' minute only, and a fast feed publishes them many times a minute.
const contributionCache = new Map();
function contributionLists(market, fromStocks = false) {
    const s = stockQuotes.session();
    const key = `${market}/${fromStocks}/${s.date}/${s.minutes}/${stockQuotes.presetTable().size}`;
    if (!contributionCache.has(key)) {
        if (contributionCache.size > 8) contributionCache.clear();
        contributionCache.set(key, JSON.stringify(fromStocks ? marketContributionLists(market)
            : buildContributionLists(market)));
    }
    return JSON.parse(contributionCache.get(key));
}

// The lists of a scope of the market: every member of the index that moved it, by its weight in it
// (lib/marketIndex.js), so the points are the parts of the index's change and add up to it; each point signed.
function marketContributionLists(market) {
    const key = market === 'OTC' ? 'OTC' : 'TSE';
    const previousClose = key === 'OTC' ? OTC_PREVIOUS_CLOSE : LISTED_PREVIOUS_CLOSE;
    const moved = marketIndex.contributions(key, previousClose)
        .map((m) => ({ stock: { number: m.symbol, name: m.name }, m: m.quote, value: m.point }));
    return contributionRows(moved, true);
}

function buildContributionLists(market) {
    const table = stockQuotes.presetTable();
    const members = [...table].filter(([, stock]) => stock.market === market).map(([number, stock]) => ({ number, ...stock }));
    members.sort((a, b) => (a.number < b.number ? -1 : a.number > b.number ? 1 : 0));
    // The heavy weights first, as they move the index most; the table's others fill a short list.
    const heavy = HEAVY_WEIGHTS[market] || [];
    const chosen = heavy.map((number) => members.find((m) => m.number === number)).filter(Boolean);
    for (const m of members) if (chosen.length < 10 && !chosen.includes(m)) chosen.push(m);
    const level = market === 'OTC' ? OTC_PREVIOUS_CLOSE : LISTED_PREVIOUS_CLOSE;
    const moved = chosen.map((stock, k) => {
        const m = stockQuotes.model(stock.number);
        const rate = m && !m.suspended && m.reference > 0 ? (m.last - m.reference) / m.reference : 0;
        return { stock, m, value: level * (INDEX_WEIGHTS[k] / 100) * rate };
    });
    return contributionRows(moved);
}

// The up and down lists of moved stocks ({stock, m, value}), those moving the index less than a hundredth left
// out.
function contributionRows(all, signed = false) {
    const moved = all.filter(({ value }) => Math.abs(value) >= 0.005);
    const row = ({ stock, m, value }, unsigned) => ({ symbol: stock.number, name: stock.name,
        point: `${value > 0 && !unsigned ? '+' : ''}${value.toFixed(2)}`, ...contributionQuote(stock.number, m) });
    const up = moved.filter(({ value }) => value > 0).sort((a, b) => b.value - a.value);
    const down = moved.filter(({ value }) => value < 0).sort((a, b) => a.value - b.value);
    // Unless `signed`, the last of the up list is written without its sign, as the service sometimes sends it.
    return { upList: up.map((item, k) => row(item, !signed && k === up.length - 1)),
        downList: down.map((item) => row(item, false)) };
}

// The price and change members of a contribution row, from the stock's seeded day (lib/stockQuotes.js), so the
// popup shows the same price as the stock's own quote.
function contributionQuote(symbol, m = stockQuotes.model(symbol)) {
    if (!m) return {};
    const change = m.suspended ? 0 : m.last - m.reference;
    const rate = m.reference > 0 ? (change * 100) / m.reference : 0;
    const signed = (v) => `${v > 0 ? '+' : ''}${v.toFixed(2)}`;
    return { price: m.last.toFixed(2), upDown: signed(change), upDownPercentage: `${signed(rate)}%` };
}

// The futures day of a topic at a moment: the day's one-minute bars from 08:45 to 13:44 and how many have
// closed (or are trading) by then.
function futuresDay(destination, ms = clock.now()) {
    const topic = FUTURES[destination];
    if (!topic) return null;
    const open = 8 * 3600 + 45 * 60;
    const length = 5 * 3600;
    const session = sessionOf(open, length, ms);
    const date = ymd(session.dayMs);
    const bars = [];
    if (topic.flat !== undefined) {
        // One trade so far, at 08:45.
        bars.push({ date, hhmm: '0845', open: topic.flat, high: topic.flat, low: topic.flat, close: topic.flat, volume: 12 });
        return { destination, date, reference: topic.reference, bars, published: 1, isBars: false };
    }
    if (topic.fixed) {
        for (const [hhmm, close, volume] of topic.fixed)
            bars.push({ date, hhmm, open: close, high: close, low: close, close, volume });
        return { destination, date, reference: topic.reference, bars, published: bars.length, isBars: true };
    }
    const minutes = length / 60;
    const closes = walk(`futures/${topic.key}/${date}`, topic.reference, minutes, 0.0012, 1);
    let previous = topic.reference;
    for (let i = 0; i < minutes; ++i) {
        const close = closes[i];
        const open1 = previous;
        const random = generator(`futures/${topic.key}/${date}/${i}`);
        const high = Math.max(open1, close) + Math.floor(random() * 4);
        const low = Math.min(open1, close) - Math.floor(random() * 4);
        const minute = open + i * 60;
        bars.push({ date, hhmm: hhmmss(minute).slice(0, 4), open: open1, high, low, close,
            volume: 50 + Math.floor(random() * 400) });
        previous = close;
    }
    const published = Math.min(minutes, Math.floor(session.elapsed / 60) + 1);
    return { destination, date, reference: topic.reference, bars, published, isBars: Boolean(topic.bars) };
}

module.exports = { handle, withoutReference, NO_REFERENCE, indexDay, hasMarketDay, futuresDay, contributionLists, sessionOf,
    NO_PREVIOUS_CLOSE, FLAT_FUTURE, INDEX_STEP_SECONDS, LISTED_PREVIOUS_CLOSE, OTC_PREVIOUS_CLOSE };
