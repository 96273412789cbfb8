// The listed and over-the-counter index of a scope of the market (POST /service/market, the root scope of
// `make run`), made from the stocks of the table as an exchange makes its index: the market value of the
// market's stocks (shares times price) over that of the day before, times the index's previous close. So a day
// on which most of the weight rises shows the index rising, and a stock's contribution (the index's previous
// close times its weight times its change) sums with the others' to the index's change. The live day and its
// contribution lists, the quote, the minute bars and the K-lines all read these levels.
//
// ETFs are no members, nor is the stock listed today (an index takes a new listing in later); a suspended stock
// stands at its reference.
'use strict';

const stockQuotes = require('./stockQuotes');

// The index's market in the stock table by its key (lib/indexUnits.js).
const TABLE_MARKET = { TSE: 'TWSE', OTC: 'OTC' };
const SESSION_SECONDS = 4 * 3600 + 30 * 60;
const TAIPEI_OFFSET_MS = 8 * 3600 * 1000;

// The members of an index: symbol and weight base (shares in thousands times the reference), heaviest first.
function members(key) {
    const market = TABLE_MARKET[key];
    if (!market) return [];
    const out = [];
    for (const [symbol, stock] of stockQuotes.presetTable()) {
        if (stock.market !== market || symbol === stockQuotes.NEW_LISTING || !(stock.shares > 0)) continue;
        const reference = stockQuotes.referenceOf(symbol);
        if (reference > 0) out.push({ symbol, name: stock.name, shares: stock.shares, reference, base: stock.shares * reference });
    }
    return out.sort((a, b) => b.base - a.base || (a.symbol < b.symbol ? -1 : 1));
}

function isIndex(key) {
    return Boolean(TABLE_MARKET[key]);
}

// Each member's weight: its share of the market value at the references.
function weights(key) {
    const list = members(key);
    const total = list.reduce((sum, m) => sum + m.base, 0);
    return list.map((m) => ({ ...m, weight: total > 0 ? m.base / total : 0 }));
}

// The level at the members' prices: the previous close times the market value over that at the references.
function levelOf(list, previousClose, priceOf) {
    let now = 0;
    let before = 0;
    for (const m of list) {
        now += m.shares * priceOf(m);
        before += m.base;
    }
    return before > 0 ? (previousClose * now) / before : previousClose;
}

// The whole session of `date` (yyyymmdd) for each member: its minute bars as the quotes make them.
const dayCache = new Map();
function sessionBars(key, date) {
    const cacheKey = `${key}/${date}/${stockQuotes.presetTable().size}`;
    if (!dayCache.has(cacheKey)) {
        if (dayCache.size > 8) dayCache.clear();
        const dayMs = Date.UTC(Number(date.slice(0, 4)), Number(date.slice(4, 6)) - 1, Number(date.slice(6, 8)));
        const closing = dayMs + 13.5 * 3600 * 1000 - TAIPEI_OFFSET_MS;
        dayCache.set(cacheKey, members(key).map((m) => ({ ...m, bars: stockQuotes.model(m.symbol, closing)?.bars ?? [] })));
    }
    return dayCache.get(cacheKey);
}

// The index levels of a session every `step` seconds from 09:00:00 to 13:30:00. A stock's price at a second is
// the one its quote shows then: the close of its last whole minute (its opening price in the first minute).
const levelCache = new Map();
function sessionLevels(key, date, previousClose, step) {
    const cacheKey = `${key}/${date}/${previousClose}/${step}/${stockQuotes.presetTable().size}`;
    if (!levelCache.has(cacheKey)) {
        if (levelCache.size > 8) levelCache.clear();
        levelCache.set(cacheKey, computeLevels(sessionBars(key, date), previousClose, step));
    }
    return levelCache.get(cacheKey);
}

function computeLevels(list, previousClose, step) {
    // The market value at each minute's prices first: the rows of a minute share them.
    const before = list.reduce((sum, m) => sum + m.base, 0);
    const values = [];
    for (let minute = 0; minute <= SESSION_SECONDS / 60; ++minute) {
        let value = 0;
        for (const m of list) {
            const price = m.bars.length === 0 ? m.reference
                : Number(minute === 0 ? m.bars[0].open : m.bars[Math.min(minute, m.bars.length) - 1].close);
            value += m.shares * price;
        }
        values.push(value);
    }
    const out = [];
    for (let second = 0; second <= SESSION_SECONDS; second += step) {
        out.push(before > 0 ? (previousClose * values[Math.floor(second / 60)]) / before : previousClose);
    }
    return out;
}

// A minute bar's trading value in NT$: its lots at its close, as the day's average price sums them.
function barTurnover(bar) {
    return Number(bar.volume) * 1000 * Number(bar.close);
}

function barLots(bar) {
    return Number(bar.volume);
}

// A running figure of the members' minute bars every `step` seconds from 09:00:00 to 13:30:00: the bars that
// have closed by then and the share of the running minute's that has passed (`whole` rounds that share down),
// so each minute adds what its bars did and the day's last figure is the members' whole day.
function sessionRunning(list, figureOf, step, whole) {
    const byMinute = [0];
    for (let minute = 1; minute <= SESSION_SECONDS / 60; ++minute) {
        let sum = 0;
        for (const m of list) if (minute <= m.bars.length) sum += figureOf(m.bars[minute - 1]);
        byMinute.push(byMinute[minute - 1] + sum);
    }
    const out = [];
    for (let second = 0; second <= SESSION_SECONDS; second += step) {
        const minute = Math.floor(second / 60);
        const next = byMinute[Math.min(minute + 1, byMinute.length - 1)];
        const share = ((next - byMinute[minute]) * (second % 60)) / 60;
        out.push(byMinute[minute] + (whole ? Math.floor(share) : share));
    }
    return out;
}

// The market's trading value of a session so far every `step` seconds, in NT$: the day's last figure is what the
// members traded in all, their lots times their average prices.
const turnoverCache = new Map();
function sessionTurnover(key, date, step) {
    const cacheKey = `${key}/${date}/${step}/${stockQuotes.presetTable().size}`;
    if (!turnoverCache.has(cacheKey)) {
        if (turnoverCache.size > 8) turnoverCache.clear();
        turnoverCache.set(cacheKey, sessionRunning(sessionBars(key, date), barTurnover, step, false));
    }
    return turnoverCache.get(cacheKey);
}

// The market's lots of a session so far every `step` seconds, in whole lots: at a whole minute the lots its
// members' quotes have traded by then, and the day's last figure its day bar's volume.
const volumeCache = new Map();
function sessionVolume(key, date, step) {
    const cacheKey = `${key}/${date}/${step}/${stockQuotes.presetTable().size}`;
    if (!volumeCache.has(cacheKey)) {
        if (volumeCache.size > 8) volumeCache.clear();
        volumeCache.set(cacheKey, sessionRunning(sessionBars(key, date), barLots, step, true));
    }
    return volumeCache.get(cacheKey);
}

// The level at the quotes' clock, from every member's quote.
function levelNow(key, previousClose) {
    return levelOf(members(key), previousClose, (m) => {
        const q = stockQuotes.model(m.symbol);
        return q && !q.suspended ? q.last : m.reference;
    });
}

// The day bars of the index, oldest first: the days before the quotes' day, the newest closing at the previous
// close, and, once the quotes' day has closed and `closedDay` asks for it, that day (as the stocks' K-lines have it,
// lib/stockQuotes.js klineDays) from its session's levels. Each earlier day's open and close are the levels at the
// members' opens and closes, its high and low half-way from there to the levels at the members' highs and lows (no
// index reaches every member's high at once); a member that did not trade stands at its reference.
const barCache = new Map();
function dayBars(key, previousClose, count, closedDay = true) {
    const wanted = Math.max(0, Math.min(999, count));
    const session = stockQuotes.session();
    const closed = closedDay && wanted > 0 && stockQuotes.sessionClosed();
    const history = closed ? wanted - 1 : wanted;
    const cacheKey = `${key}/${session.date}/${stockQuotes.presetTable().size}`;
    let cached = barCache.get(cacheKey);
    if (!cached || cached.bars.length < history) {
        if (barCache.size > 8) barCache.clear();
        const list = members(key).map((m) => ({ ...m, days: stockQuotes.dayBars(m.symbol, history) }));
        const days = list[0]?.days ?? [];
        const bars = days.map((day, i) => barOf(list, previousClose, day, (m, field) => m.days[i]?.[field]));
        cached = { bars, list };
        barCache.set(cacheKey, cached);
    }
    const bars = cached.bars.slice(Math.max(0, cached.bars.length - history));
    if (!closed) return bars;
    if (!cached.closed) {
        // The closed day is the path its minute bars and live rows drew: its first and last level, its highest and
        // lowest, so the day's bar and its minutes show one high and one low.
        const levels = sessionLevels(key, session.date, previousClose, 60);
        const traded = sessionTurnover(key, session.date, 60);
        const lots = sessionVolume(key, session.date, 60);
        const volume = lots[lots.length - 1];
        cached.closed = { date: session.date, ms: session.dayMs, open: levels[0], close: levels[levels.length - 1],
            high: Math.max(...levels), low: Math.min(...levels), turnover: traded[traded.length - 1], volume };
    }
    return [...bars, cached.closed];
}

// One day's index bar from each member's field of that day (undefined: the member stands at its reference and
// traded nothing). Its volume is the members' lots, and its trading value (NT$) those lots, each at the middle of
// its day's prices.
function barOf(list, previousClose, day, fieldOf) {
    const at = (field) => levelOf(list, previousClose, (m) => fieldOf(m, field) ?? m.reference);
    const open = at('open');
    const close = at('close');
    const top = Math.max(open, close);
    const bottom = Math.min(open, close);
    let turnover = 0;
    let volume = 0;
    for (const m of list) {
        const lots = fieldOf(m, 'volume');
        if (lots) {
            const price = ['open', 'high', 'low', 'close'].reduce((sum, field) => sum + fieldOf(m, field), 0) / 4;
            turnover += lots * 1000 * price;
            volume += lots;
        }
    }
    return { date: day.date, ms: day.ms, open, close, high: top + Math.max(0, at('high') - top) / 2,
        low: bottom - Math.max(0, bottom - at('low')) / 2, turnover, volume };
}

// The index's day, week (Monday to Friday) or month bars, oldest first, each with its volume (the lots its members
// traded) and trading value (in millions: what they traded), a week or month merged from its days and dated by its
// last; `closedDay` as for dayBars.
function periodBars(key, previousClose, period, count, closedDay = true) {
    const perPeriod = period === 'day' ? 1 : period === 'week' ? 5 : 23;
    const days = dayBars(key, previousClose, Math.min(999, (count + 1) * perPeriod), closedDay)
        .map((day) => ({ ...day, value: Math.round(day.turnover / 1e6) }));
    const keyOf = period === 'day' ? (bar) => bar.date
        : period === 'week' ? (bar) => Math.floor((bar.ms / 86400000 + 3) / 7) // weeks from a Monday
            : (bar) => bar.date.slice(0, 6);
    const out = [];
    for (const day of days) {
        const current = out[out.length - 1];
        if (current && current.key === keyOf(day)) {
            Object.assign(current, { high: Math.max(current.high, day.high), low: Math.min(current.low, day.low),
                close: day.close, volume: current.volume + day.volume, value: current.value + day.value,
                date: day.date, ms: day.ms });
        } else {
            out.push({ ...day, key: keyOf(day) });
        }
    }
    return out.slice(Math.max(0, out.length - count));
}

// The contribution of each member at the quotes' clock, in index points: the previous close times its weight
// times its change, so the points add up to the index's change.
function contributions(key, previousClose) {
    return weights(key).map((m) => {
        const q = stockQuotes.model(m.symbol);
        const rate = q && !q.suspended && q.reference > 0 ? (q.last - q.reference) / q.reference : 0;
        return { ...m, quote: q, point: previousClose * m.weight * rate };
    });
}

module.exports = { members, weights, isIndex, sessionLevels, sessionTurnover, sessionVolume, levelNow, dayBars, periodBars, contributions };
