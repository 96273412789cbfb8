// The seeded market of the preset stocks: one quote per stock at the simulator's clock, its minute bars of
// the trading day and its day, week and month bars, all drawn from one model so that they agree: the days before
// the quote's day close at last at its reference price, today's minute bars end at the quote's last price, the
// day's open, high, low and volume are those of the minute bars, and once the day's session has closed the
// K-line's newest day is that day.
//
// Fixtures, each a stock of the preset table unless named otherwise:
// - 2603 is locked at limit up from the first minute;
// - 1314 is suspended: a reference price and bars up to the day before, no trade today;
// - 3481 trades but its quote carries no "bullBearRefPx" (outside a scope of the market);
// - 3661 trades above 100 but its quote carries no "dayHighLow" yet (a day low still unknown);
// - 6770 trades without a price limit (limit up 9999.95, limit down 0.01) and rallies past +10 % by
// mid-morning;
// - 8150 is newly listed: its daily history is only today's bar;
// - 6116 trades around 10.00 across the tick step there: its day ranges 9.95 to 10.10 from 09:04 on;
// - "0050" and "00632R", two ETFs (ticks of 0.05 and 0.01) with the prices the strategy pools name, moving with
// 0050's holdings (the simulator hands them over, setTrackedFunds), the inverse fund the other way.
'use strict';

const fs = require('fs');
const path = require('path');
const clock = require('./marketClock');
const { generator } = require('./seeded');

const LIMIT_UP = '2603';
const SUSPENDED = '1314';
const NO_REFERENCE = '3481';
const NO_DAY_LOW = '3661';
const NO_LIMIT = '6770';
const NEW_LISTING = '8150';
const NARROW_RANGE = '6116';
// The narrow stock's prices (on the grid of 0.01 below 10 and 0.05 above) and its first four closes, which
// reach the day's high and low at once so that its range stands all day.
const NARROW_LADDER = [9.95, 9.96, 9.97, 9.98, 9.99, 10, 10.05, 10.1];
const NARROW_OPENING = [10.05, 10.1, 10, 9.95];
const NARROW_REFERENCE = 10;
// The limits a quote states for a stock without a price limit.
const NO_LIMIT_UP = 9999.95;
const NO_LIMIT_DOWN = 0.01;
const ETFS = { '0050': { name: '元大台灣50', reference: 190.15 }, '00632R': { name: '元大台灣50反1', reference: 3.51 } };
const FIXTURES = {
    limitUp: LIMIT_UP,
    suspended: SUSPENDED,
    noReference: NO_REFERENCE,
    noDayLow: NO_DAY_LOW,
    noLimit: NO_LIMIT,
    newListing: NEW_LISTING,
    narrowRange: NARROW_RANGE,
    etfs: Object.keys(ETFS)
};

const SESSION_MINUTES = 270; // 09:00 to 13:30
const DAY_MS = 86400000;
const MAX_DAYS = 25000;


const two = (n) => String(n).padStart(2, '0');
const fixed = (v) => v.toFixed(2);

// --- The preset table ---

let presets = null; // number -> { name, market }

// Number, name, market ("TWSE" or "OTC"), industry, shares (in thousands) and group of each preset stock; the
// simulator hands over its stock table.
function setPresetStocks(rows) {
    presets = new Map();
    for (const [number, name, market, industry, shares, group] of rows) {
        presets.set(number, { name, market: market || 'TWSE', industry: industry || '', shares: Number(shares) || 0,
            group: group || '' });
    }
}

function presetTable() {
    if (!presets) {
        // Used without the simulator (a self-test of this module): the source tree's table.
        const rows = [];
        try {
            const lines = fs.readFileSync(path.join(__dirname, '..', '..', '..', 'media', 'stock.txt'), 'utf8')
                .replace(/^\uFEFF/, '').split(/\r?\n/);
            const header = lines[0].split('\t');
            const at = (name) => header.indexOf(name);
            for (const line of lines.slice(1)) {
                const cells = line.split('\t');
                if (cells.length > at('Class')) {
                    rows.push([cells[at('StockNo')], cells[at('Name')], cells[at('Class')], cells[at('IndustryName')],
                        cells[at('NumberOfShares')], cells[at('GroupName')]]);
                }
            }
        } catch {
            // no table: only the ETFs are known
        }
        setPresetStocks(rows);
    }
    return presets;
}

function isKnown(symbol) {
    return Object.hasOwn(ETFS, symbol) || presetTable().has(symbol);
}

function presetNumbers() {
    return [...presetTable().keys()];
}

// --- Prices ---

function tickOf(price, etf) {
    if (etf) return price < 50 ? 0.01 : 0.05;
    if (price < 10) return 0.01;
    if (price < 50) return 0.05;
    if (price < 100) return 0.1;
    if (price < 500) return 0.5;
    if (price < 1000) return 1;
    return 5;
}

// The step down to the next price below: at a step boundary (500) the finer step of the band below (499.5).
function tickBelow(price, etf) {
    return tickOf(price - 1e-6, etf);
}

// The price on the exchange's tick grid at its level: 'floor', 'ceil' or the nearest.
function onTick(value, etf, mode) {
    const tick = tickOf(value, etf);
    const steps = value / tick;
    const k = mode === 'floor' ? Math.floor(steps + 1e-9) : mode === 'ceil' ? Math.ceil(steps - 1e-9) : Math.round(steps);
    return Math.max(tick, Number((k * tick).toFixed(2)));
}

function referenceOf(symbol) {
    if (ETFS[symbol]) return ETFS[symbol].reference;
    if (symbol === NARROW_RANGE)
        return NARROW_REFERENCE;
    const random = generator(`reference/${symbol}`);
    return onTick(12 + random() * 700, false);
}

// --- The trading day ---

function ymd(ms) {
    const t = new Date(ms);
    return `${t.getUTCFullYear()}${two(t.getUTCMonth() + 1)}${two(t.getUTCDate())}`;
}

// The trading day the quotes show at a moment and its minutes traded: today from 09:01 on a trading day of the
// market's calendar (up to 13:30), else the whole of the trading day before. `dayMs` is that date at 00:00 UTC.
function session(ms = clock.now()) {
    const t = clock.taipei(ms);
    let dayMs = Date.UTC(t.year, t.month - 1, t.day);
    const minutes = t.hour * 60 + t.minute - 9 * 60;
    if (clock.isTradingDate(dayMs) && minutes >= 1)
        return { date: ymd(dayMs), dayMs, minutes: Math.min(SESSION_MINUTES, minutes) };
    dayMs = clock.previousTradingDate(dayMs);
    return { date: ymd(dayMs), dayMs, minutes: SESSION_MINUTES };
}

// Whether the quotes' day has traded its whole session: from 13:30 on, and before a session opens (the quotes then
// show the trading day before).
function sessionClosed(ms = clock.now()) {
    return session(ms).minutes >= SESSION_MINUTES;
}

// The `count` trading days before the session's day, oldest first, as { date, ms }.
function daysBefore(dayMs, count) {
    return clock.tradingDatesBefore(dayMs, count).map((ms) => ({ date: ymd(ms), ms })).reverse();
}

function hhmmAfterNine(minutes) {
    const total = 9 * 60 + minutes;
    return `${two(Math.floor(total / 60))}${two(total % 60)}`;
}

// --- Volumes ---

// How many of the days before a session its volume is measured against.
const RECENT_DAYS = 20;

// A stock above this price trades fewer lots a day, in proportion, so the market's turnover stays that of a
// real day (a few thousand hundred millions) although the table's prices run to hundreds.
const FULL_LOTS_PRICE = 100;
// The fewest lots of a day: more than one a minute.
const MIN_DAY_LOTS = 300;

// The lots of the day `back` trading days before the session's day (0: the day before), as its day bar has them.
function earlierDayLots(symbol, back) {
    const random = generator(`days/${symbol}/${back}`);
    for (let k = 0; k < 4; ++k) random();
    const scale = Math.min(1, FULL_LOTS_PRICE / referenceOf(symbol));
    return Math.max(MIN_DAY_LOTS, Math.round((500 + random() * 40000) * scale));
}

// A day's lots spread over its 270 minutes, heavier at the open and the close, at least one lot a minute.
function minuteVolumes(total, random) {
    const weights = [];
    for (let k = 0; k < SESSION_MINUTES; ++k) {
        const edge = Math.min(k, SESSION_MINUTES - 1 - k) / SESSION_MINUTES;
        weights.push((0.3 + random()) * (1 + 3 * Math.exp(-edge * 20)));
    }
    const spare = Math.max(0, total - SESSION_MINUTES);
    const sum = weights.reduce((a, b) => a + b, 0);
    const shares = weights.map((weight) => (spare * weight) / sum);
    const lots = shares.map((share) => 1 + Math.floor(share));
    // The lots the floors left over go one each to the minutes that lost the most to them, so no minute (the
    // last, say) swells with them.
    const left = total - lots.reduce((a, b) => a + b, 0);
    shares.map((share, k) => [share - Math.floor(share), k]).sort((a, b) => b[0] - a[0] || a[1] - b[1])
        .slice(0, left).forEach(([, k]) => ++lots[k]);
    return lots;
}

// The lots of each minute of a session's whole day, from 09:01: the day trades a seeded volume between the lowest
// and the highest of its RECENT_DAYS days before, so its volume, and the market's turnover summed from it, stand
// on the scale of the days before. Every reply about the day's volume reads its minutes, so they agree.
function sessionLots(symbol, date) {
    const random = generator(`dayLots/${symbol}/${date}`);
    const recent = Array.from({ length: RECENT_DAYS }, (_, back) => earlierDayLots(symbol, back));
    const low = Math.min(...recent);
    const high = Math.max(...recent);
    return minuteVolumes(low + Math.round(random() * (high - low)), random);
}

// --- The model ---

// Minute k (from 1) of the narrow stock from the close before: a step of at most one price of its ladder.
function narrowMinute(k, previous, random) {
    const near = NARROW_LADDER.reduce(
        (best, price, i) =>
            (Math.abs(price - previous) < Math.abs(NARROW_LADDER[best] - previous) ? i : best),
        0);
    const step = Math.floor(random() * 3) - 1;
    const close =
        NARROW_OPENING[k - 1] ?? NARROW_LADDER[Math.min(NARROW_LADDER.length - 1, Math.max(0, near + step))];
    const open = NARROW_LADDER[near];
    return [open, close, Math.max(open, close), Math.min(open, close)];
}

// The stock's day at the simulator's clock: reference, limits, the minute bars so far and the quote they make.
// Null for a symbol that is no preset stock or ETF.
// The newest model made of each stock and day: the market's replies (the breadth, the indices, the rankings) walk
// every stock of the table per request, and making each day afresh kept the service busy for most of a second per
// reply, long enough, with a few terminals asking, to leave their panels waiting. A model is made again once its
// day has traded another minute; it is frozen, so no caller can change what the next one is handed.
const models = new Map();
const MAX_MODELS = 4000;

// Whether 2603 is locked at limit up: the tests' fixture, which a simulator serving the market alone (`make run`,
// --market-fixtures) leaves out, so its pages show 2603 trading as any other stock.
let limitUpLocked = true;

function setLimitUpLocked(on) {
    limitUpLocked = on;
    models.clear();
}

function lockedAtLimitUp(symbol) {
    return limitUpLocked && symbol === LIMIT_UP;
}

// The funds that follow a basket of stocks instead of a path of their own, by symbol: { basket: [[stock, weight]]
// with weights summing to 1, leverage }. Empty when this module is used without the simulator: the funds then walk
// seeded paths of their own.
let trackedFunds = new Map();

function setTrackedFunds(funds) {
    trackedFunds = new Map(Object.entries(funds ?? {}));
    models.clear();
    basketDays.clear();
}

function model(symbol, ms = clock.now()) {
    if (!isKnown(symbol)) return null;
    const s = session(ms);
    const key = `${symbol}/${s.date}`;
    let made = models.get(key);
    if (!made || made.bars.length !== s.minutes && !made.suspended) {
        if (models.size >= MAX_MODELS) models.clear();
        made = trackedFunds.has(symbol) ? makeTrackedModel(symbol, s, ms) : makeModel(symbol, s);
        made.bars.forEach(Object.freeze);
        Object.freeze(made.bars);
        models.set(key, Object.freeze(made));
    }
    return made;
}

function makeModel(symbol, s) {
    const etf = Object.hasOwn(ETFS, symbol);
    const reference = referenceOf(symbol);
    const noLimit = symbol === NO_LIMIT;
    const limitUp = noLimit ? NO_LIMIT_UP : onTick(reference * 1.1, etf, 'floor');
    const limitDown = noLimit ? NO_LIMIT_DOWN : onTick(reference * 0.9, etf, 'ceil');
    // The stock without a limit leans upward, about 0.12 % a minute, so its day leaves the ±10 % band.
    const lean = noLimit ? 0.2 : 0;
    const clamp = (v) => Math.min(limitUp, Math.max(limitDown, onTick(v, etf)));
    const random = generator(`minutes/${symbol}/${s.date}`);
    const bars = [];
    if (symbol !== SUSPENDED) {
        const dayLots = sessionLots(symbol, s.date);
        let previous = clamp(reference * (1 + (random() - 0.5) * 0.01));
        let volume = 0;
        let amount = 0;
        for (let k = 1; k <= s.minutes; ++k) {
            let open = previous;
            let close = clamp(previous * (1 + (random() - 0.5 + lean) * 0.006));
            let high = Math.min(limitUp, Math.max(open, close) + (random() < 0.5 ? tickOf(close, etf) : 0));
            let low = Math.max(limitDown, Math.min(open, close) - (random() < 0.5 ? tickOf(close, etf) : 0));
            if (lockedAtLimitUp(symbol)) open = close = high = low = limitUp;
            if (symbol === NARROW_RANGE)
                [open, close, high, low] = narrowMinute(k, previous, random);
            // The minute's lots come from the day's own share-out (sessionLots); this draw stays so that every
            // day's prices keep their seeds.
            random();
            const lots = dayLots[k - 1];
            volume += lots;
            amount += close * lots;
            bars.push({ date: s.date, hhmm: hhmmAfterNine(k), open: fixed(open), high: fixed(high), low: fixed(low),
                close: fixed(close), volume: String(lots), avgPrice: fixed(amount / volume), price: fixed(close) });
            previous = close;
        }
    }
    const last = bars[bars.length - 1];
    const numbers = (key) => bars.map((bar) => Number(bar[key]));
    const preset = presetTable().get(symbol);
    return {
        symbol, etf, name: etf ? ETFS[symbol].name : preset.name, exchange: preset?.market === 'OTC' ? 'OTC' : 'TWSE',
        date: s.date, dayMs: s.dayMs, reference, limitUp, limitDown, bars,
        suspended: bars.length === 0,
        last: last ? Number(last.close) : reference,
        open: bars.length ? Number(bars[0].open) : 0,
        high: bars.length ? Math.max(...numbers('high')) : 0,
        low: bars.length ? Math.min(...numbers('low')) : 0,
        totalVolume: numbers('volume').reduce((a, b) => a + b, 0),
        lastVolume: last ? Math.max(1, Math.floor(Number(last.volume) / 7)) : 0,
        time: last ? `${s.date}${last.hhmm}00` : '',
    };
}

// The basket's return at each of its stocks' prices against their references: the weighted sum of their changes,
// times the fund's leverage (-1 for an inverse fund). `priceOf(stock, reference)` reads a stock's price.
function basketReturn(fund, priceOf) {
    let sum = 0;
    for (const [stock, weight] of fund.basket) {
        const reference = referenceOf(stock);
        if (reference > 0) sum += weight * (priceOf(stock, reference) / reference - 1);
    }
    return fund.leverage * sum;
}

// A tracking fund's day: each minute's close is its reference moved by its basket's return at that minute's
// closes (the open by the stocks' opens), on the fund's tick grid and inside its limits; its lots are its own.
function makeTrackedModel(symbol, s, ms) {
    const fund = trackedFunds.get(symbol);
    const plain = makeModel(symbol, { ...s, minutes: 0 });
    const { reference, limitUp, limitDown } = plain;
    const clamp = (v) => Math.min(limitUp, Math.max(limitDown, onTick(v, true)));
    const stocks = new Map(fund.basket.map(([stock]) => [stock, model(stock, ms)]));
    const priceAt = (k, key) => (stock, stockReference) => {
        const bars = stocks.get(stock)?.bars ?? [];
        return bars.length === 0 ? stockReference : Number(bars[Math.min(k, bars.length) - 1][key]);
    };
    const dayLots = sessionLots(symbol, s.date);
    const bars = [];
    let previous = clamp(reference * (1 + basketReturn(fund, priceAt(1, 'open'))));
    let volume = 0;
    let amount = 0;
    for (let k = 1; k <= s.minutes; ++k) {
        const close = clamp(reference * (1 + basketReturn(fund, priceAt(k, 'close'))));
        const lots = dayLots[k - 1];
        volume += lots;
        amount += close * lots;
        bars.push({ date: s.date, hhmm: hhmmAfterNine(k), open: fixed(previous), high: fixed(Math.max(previous, close)),
            low: fixed(Math.min(previous, close)), close: fixed(close), volume: String(lots),
            avgPrice: fixed(amount / volume), price: fixed(close) });
        previous = close;
    }
    const numbers = (key) => bars.map((bar) => Number(bar[key]));
    const last = bars[bars.length - 1];
    return { ...plain, bars, suspended: bars.length === 0,
        last: last ? Number(last.close) : reference,
        open: bars.length ? Number(bars[0].open) : 0,
        high: bars.length ? Math.max(...numbers('high')) : 0,
        low: bars.length ? Math.min(...numbers('low')) : 0,
        totalVolume: numbers('volume').reduce((a, b) => a + b, 0),
        lastVolume: last ? Math.max(1, Math.floor(Number(last.volume) / 7)) : 0,
        time: last ? `${s.date}${last.hhmm}00` : '' };
}

// The quote members of the live feed and of the trade reply: match "price,volume,total volume,open,
// yyyymmddhhmmss,bid,ask", bullBearRefPx "limit up,limit down,reference", dayHighLow "high,low". A suspended
// stock has no match and no day range. In a scope of the market every stock states its reference: the quote
// without one is a fixture of the other scopes.
function quoteContent(m, market = false) {
    const content = {};
    if (!m.suspended) {
        const tick = tickBelow(m.last, m.etf);
        const atLimitUp = m.last >= m.limitUp;
        const bid = atLimitUp ? m.last : Math.max(m.limitDown, m.last - tick);
        const ask = atLimitUp ? 0 : m.last;
        content.match = [fixed(m.last), m.lastVolume, m.totalVolume, fixed(m.open), m.time, fixed(bid), fixed(ask)].join(',');
    }
    if (market || m.symbol !== NO_REFERENCE) content.bullBearRefPx = [m.limitUp, m.limitDown, m.reference].map(fixed).join(',');
    if (!m.suspended && m.symbol !== NO_DAY_LOW) content.dayHighLow = `${fixed(m.high)},${fixed(m.low)}`;
    content.exchange = m.exchange;
    content.tradingSession = 0;
    return content;
}

// The quote object of the quote reply: number, name, price and the change against the reference.
function quoteObject(m) {
    const change = m.suspended ? 0 : m.last - m.reference;
    const rate = m.reference > 0 ? (change * 100) / m.reference : 0;
    return { symbol: m.symbol, stockNo: m.symbol, stockName: m.name, price: fixed(m.last),
        spreadType: change > 0 ? '1' : change < 0 ? '0' : '2', pxSpread: fixed(Math.abs(change)),
        pxSpreadRate: `${fixed(Math.abs(rate))}%` };
}

// --- Day, week and month bars ---

// `count` day bars before the session's day, oldest first, the last one closing at the reference price (the history
// the day's figures are measured against; the K-line adds the day itself once it has closed, klineDays); the newly
// listed stock has only the session's day.
function dayBars(symbol, count, ms = clock.now()) {
    const m = model(symbol, ms);
    if (!m) return [];
    if (symbol === NEW_LISTING) {
        // Listed today: the one bar is the session's day so far.
        if (count < 1 || m.suspended) return [];
        return [{ date: m.date, ms: m.dayMs, open: m.open, high: m.high, low: m.low, close: m.last,
            volume: m.totalVolume }];
    }
    const days = daysBefore(m.dayMs, Math.max(0, Math.min(MAX_DAYS, count)));
    if (trackedFunds.has(symbol)) return trackedDayBars(m, days, ms);
    return seededDays(m, days, 0, m.reference);
}

// The day bars on `days` (oldest first) walked back on the stock's own seeded path: the newest, `firstBack` days
// before the session's day, closing at `close`. Each day draws from its own seed, counted back from the newest, so
// every count gives the same bars.
function seededDays(m, days, firstBack, close) {
    const bars = new Array(days.length);
    for (let i = days.length - 1; i >= 0; --i) {
        const back = firstBack + days.length - 1 - i;
        const random = generator(`days/${m.symbol}/${back}`);
        const [step, gap, up, down] = [random(), random(), random(), random()];
        const previous = onTick(close / (1 + (step - 0.5) * 0.04), m.etf);
        const open = onTick(previous * (1 + (gap - 0.5) * 0.02), m.etf);
        bars[i] = { date: days[i].date, ms: days[i].ms, open,
            high: onTick(Math.max(open, close) * (1 + up * 0.01), m.etf, 'ceil'),
            low: onTick(Math.min(open, close) * (1 - down * 0.01), m.etf, 'floor'),
            close, volume: earlierDayLots(m.symbol, back) };
        close = previous;
    }
    return bars;
}

// How many days back a tracking fund follows its basket: the span the index's own K-line reaches
// (lib/marketIndex.js). Before it the fund walks its own seeded path on from there.
const TRACKED_DAYS = 999;

// The basket's returns on each of its TRACKED_DAYS days before the session's day, newest first: the weighted
// changes of its stocks' closes and opens over the close before, at their own day bars. Kept per basket and day,
// as they cost fifty stocks' histories; both funds of one basket share them.
const basketDays = new Map();

function basketReturns(basket, m, ms) {
    const key = m.date;
    let kept = basketDays.get(basket);
    if (kept?.date !== key) {
        const stocks = basket.map(([stock, weight]) => [dayBars(stock, TRACKED_DAYS + 1, ms), weight]);
        const returns = [];
        for (let back = 0; back < TRACKED_DAYS; ++back) {
            const of = (field) => stocks.reduce((sum, [series, weight]) => {
                const day = series[series.length - 1 - back];
                const before = series[series.length - 2 - back];
                return day && before ? sum + weight * (day[field] / before.close - 1) : sum;
            }, 0);
            returns.push({ close: of('close'), open: of('open') });
        }
        kept = { date: key, returns };
        basketDays.set(basket, kept);
    }
    return kept.returns;
}

// A tracking fund's day bars on `days` (oldest first), walked back from its reference as a stock's are: on its
// newest TRACKED_DAYS each day's close over the day before's is its basket's return that day times its leverage,
// its open the same at the stocks' opens; older days follow its own seeded path.
function trackedDayBars(m, days, ms) {
    const fund = trackedFunds.get(m.symbol);
    const returns = basketReturns(fund.basket, m, ms);
    const tracked = Math.min(days.length, TRACKED_DAYS);
    const bars = new Array(days.length);
    let close = m.reference;
    for (let back = 0; back < tracked; ++back) {
        const i = days.length - 1 - back;
        const previous = onTick(close / (1 + fund.leverage * returns[back].close), true);
        const open = onTick(previous * (1 + fund.leverage * returns[back].open), true);
        const random = generator(`days/${m.symbol}/${back}`);
        random();
        random();
        bars[i] = { date: days[i].date, ms: days[i].ms, open,
            high: onTick(Math.max(open, close) * (1 + random() * 0.005), true, 'ceil'),
            low: onTick(Math.min(open, close) * (1 - random() * 0.005), true, 'floor'),
            close, volume: earlierDayLots(m.symbol, back) };
        close = previous;
    }
    const older = seededDays(m, days.slice(0, days.length - tracked), tracked, close);
    older.forEach((bar, i) => { bars[i] = bar; });
    return bars;
}

// The session's own day bar once its session has closed (13:30, or a day before today's session opened): its
// open, high, low, last price and volume, as a K-line service gives the last completed day. Null while the day
// trades, for a stock that did not trade that day, and for the stock listed that day (its history is that bar).
function closedDayBar(symbol, ms = clock.now()) {
    if (!sessionClosed(ms)) return null;
    const m = model(symbol, ms);
    if (!m || m.suspended || symbol === NEW_LISTING) return null;
    return { date: m.date, ms: m.dayMs, open: m.open, high: m.high, low: m.low, close: m.last, volume: m.totalVolume };
}

// The K-line's `count` newest day bars, oldest first: the days before the session's day and, once that day's
// session has closed, the day itself.
function klineDays(symbol, count, ms = clock.now()) {
    const closed = count > 0 ? closedDayBar(symbol, ms) : null;
    if (!closed) return dayBars(symbol, count, ms);
    return [...dayBars(symbol, count - 1, ms), closed];
}

// The close of the newest day the K-line holds: the session's last price once it has closed, its reference (the
// day before's close) while it trades. Null for a symbol that is no preset stock or ETF.
function lastClose(symbol, ms = clock.now()) {
    const m = model(symbol, ms);
    if (!m) return null;
    return closedDayBar(symbol, ms)?.close ?? m.reference;
}

// Day bars merged by a key: the period's first open, highest high, lowest low, last close and summed volume,
// dated by its last day (its first in `from`).
function merge(bars, keyOf) {
    const out = [];
    for (const bar of bars) {
        const key = keyOf(bar);
        const current = out[out.length - 1];
        if (current && current.key === key) {
            current.high = Math.max(current.high, bar.high);
            current.low = Math.min(current.low, bar.low);
            current.close = bar.close;
            current.volume += bar.volume;
            current.date = bar.date;
            current.ms = bar.ms;
        } else {
            out.push({ ...bar, key, from: bar.date });
        }
    }
    return out;
}

// The K-line's bars of 'day', 'week' (Monday to Friday) or 'month', oldest first, from its days (klineDays).
function periodBars(symbol, period, count, ms = clock.now()) {
    if (period === 'day') return klineDays(symbol, count, ms);
    const perPeriod = period === 'week' ? 5 : 23;
    const days = klineDays(symbol, Math.min(MAX_DAYS, (count + 1) * perPeriod), ms);
    const keyOf = period === 'week'
        ? (bar) => Math.floor((bar.ms / DAY_MS + 3) / 7) // weeks from a Monday: 1970-01-01 was a Thursday
        : (bar) => bar.date.slice(0, 6);
    const merged = merge(days, keyOf);
    return merged.slice(Math.max(0, merged.length - count));
}

module.exports = {
    model,
    quoteContent,
    quoteObject,
    dayBars,
    closedDayBar,
    klineDays,
    lastClose,
    periodBars,
    minuteVolumes,
    RECENT_DAYS,
    session,
    sessionClosed,
    isKnown,
    presetNumbers,
    presetTable,
    setPresetStocks,
    referenceOf,
    tickOf,
    tickBelow,
    onTick,
    FIXTURES,
    SESSION_MINUTES,
    setLimitUpLocked,
    setTrackedFunds,
    lockedAtLimitUp,
    LIMIT_UP,
    SUSPENDED,
    NO_REFERENCE,
    NO_DAY_LOW,
    NO_LIMIT,
    NEW_LISTING,
    NARROW_RANGE,
    ETFS
};
