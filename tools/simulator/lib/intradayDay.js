// The scripted intraday day of a preset stock as the intraday chart reads it: 5- and 30-minute bars of the
// trading day and the two before it, merged from the seeded 1-minute bars of lib/stockQuotes.js, and the
// per-minute buy/sell flow of the day with one minute left out; the day's trades open with the opening auction at
// 09:00:30 and, once the session is over, close with the closing auction at 13:30:00; 2317's depth quotes three
// bids under five asks. Everything follows the market clock, so a
// pinned clock moves the day with the quotes.
'use strict';

const stockQuotes = require('./stockQuotes');
const { generator } = require('./seeded');

// The stocks whose day is scripted: a regular one whose trades cross the reference, the one locked at the limit
// up, and an ETF; the other stocks keep the plain fixtures the data-centre tests pin.
const SCRIPTED = new Set(['2317', stockQuotes.LIMIT_UP, '0050']);
const HISTORY_DAYS = 3;
const DAY_MS = 86400000;
// 13:31 in UTC+8 as the offset of a day's 00:00 UTC: a moment after the whole session.
const AFTER_CLOSE_MS = (13 * 60 + 31 - 8 * 60) * 60000;
// The flow minute (its start, as the service keys it) the service never sent.
const MISSING_FLOW_MINUTE = '0914';
// The flow figures' keys: the net buy/sell amount and the change rate.
const NET_FLOW_KEY = '買賣超';
const FLOW_RATE_KEY = '漲跌幅';
// The auctions' trade times (hhmmss): each takes its whole minute's volume in one trade.
const OPENING_AUCTION = '090030';
const CLOSING_AUCTION = '133000';
const SESSION_MINUTES = 270;
// Bid levels quoted in the depth per stock (five otherwise); the rest of the side is "0,0".
const QUOTED_BIDS = { 2317: 3 };

const two = (n) => String(n).padStart(2, '0');

function hhmmAfterNine(minutes) {
    const total = 9 * 60 + minutes;
    return `${two(Math.floor(total / 60))}${two(total % 60)}`;
}

function isWeekday(ms) {
    const day = new Date(ms).getUTCDay();
    return day !== 0 && day !== 6;
}

// The 1-minute bars merged into `period`-minute bars keyed by their last minute, the last one cut at the
// minutes traded so far.
function mergeBars(bars, period) {
    const out = [];
    bars.forEach((bar, k) => {
        const group = Math.floor(k / period);
        const current = out[group];
        if (!current) {
            out.push({ ...bar, hhmm: hhmmAfterNine(Math.min(270, (group + 1) * period)) });
            return;
        }
        current.high = Math.max(Number(current.high), Number(bar.high)).toFixed(2);
        current.low = Math.min(Number(current.low), Number(bar.low)).toFixed(2);
        current.close = bar.close;
        current.price = bar.price;
        current.avgPrice = bar.avgPrice;
        current.volume = String(Number(current.volume) + Number(bar.volume));
    });
    return out;
}

// A scripted stock's `period`-minute bars (5 or 30) of the day and the two trading days before it, oldest
// first; null for another stock or period.
function minuteHistory(symbol, period) {
    if (!SCRIPTED.has(symbol) || (period !== 5 && period !== 30)) return null;
    const today = stockQuotes.model(symbol);
    if (!today) return null;
    const days = [];
    for (let ms = today.dayMs; days.length < HISTORY_DAYS - 1;) {
        ms -= DAY_MS;
        if (isWeekday(ms)) days.unshift(stockQuotes.model(symbol, ms + AFTER_CLOSE_MS));
    }
    days.push(today);
    return days.flatMap((day) => mergeBars(day.bars, period));
}

// A scripted stock's buy/sell flow of each traded minute between the two dates (yyyymmdd), keyed by the
// minute's start; null for another stock.
function sellBuyMinutes(symbol, dateFrom, dateTo) {
    if (!SCRIPTED.has(symbol)) return null;
    const model = stockQuotes.model(symbol);
    if (!model) return null;
    if ((dateFrom && model.date < dateFrom) || (dateTo && model.date > dateTo)) return [];
    const random = generator(`intradayFlow/${symbol}/${model.date}`);
    const out = [];
    model.bars.forEach((bar, k) => {
        const hhmm = hhmmAfterNine(k);
        const net = (random() * 2e6 - 1e6).toFixed(0);
        const rate = (random() * 2 - 1).toFixed(2);
        if (hhmm !== MISSING_FLOW_MINUTE) out.push({ date: model.date, hhmm, [NET_FLOW_KEY]: net, [FLOW_RATE_KEY]: rate });
    });
    return out;
}

// The auction trade time (hhmmss) of a scripted stock's minute bar `k` (from 0) of a day of `minutes` bars:
// the opening auction for the first, the closing auction for the 270th; null for other bars and stocks.
function auctionTime(symbol, k, minutes) {
    if (!SCRIPTED.has(symbol)) return null;
    if (k === 0) return OPENING_AUCTION;
    if (k === SESSION_MINUTES - 1 && minutes === SESSION_MINUTES) return CLOSING_AUCTION;
    return null;
}

// How many levels of a side (-1 bids, 1 asks) the stock's depth quotes.
function quotedLevels(symbol, side) {
    return side < 0 && QUOTED_BIDS[symbol] ? QUOTED_BIDS[symbol] : 5;
}

// --- Tarvik series of a scripted stock ---

// An exponential average over the values, weight 2 / (n + 1), started at the first value.
function emaOf(values, n) {
    const weight = 2 / (n + 1);
    const out = [];
    values.forEach((value, k) => out.push(k === 0 ? value : out[k - 1] + (value - out[k - 1]) * weight));
    return out;
}

// The Tarvik EMA list of a scripted stock: kind '23' the daily EMA-23 of its day bars before the session's
// day, '5mk' and '30mk' the 23-bar EMA of its 5- or 30-minute bars of the day and the two before; null for
// another stock or kind.
function tarvikEma(symbol, kind) {
    if (!SCRIPTED.has(symbol))
        return null;
    if (kind === '23') {
        const days = stockQuotes.dayBars(symbol, 60);
        const emas = emaOf(days.map((day) => day.close), 23);
        return days.map((day, k) => ({date: day.date, ema23: emas[k].toFixed(2)}));
    }
    if (kind === '5mk' || kind === '30mk') {
        const bars = minuteHistory(symbol, kind === '5mk' ? 5 : 30);
        if (!bars)
            return null;
        const emas = emaOf(bars.map((bar) => Number(bar.close)), 23);
        return bars.map((bar, k) => ({date: bar.date, hhmm: bar.hhmm, ema: emas[k].toFixed(2)}));
    }
    return null;
}

// Today's Tarvik long/short signals of a scripted stock, at the prices its minutes traded: strategies 901-910
// and 101, two at 09:05, a 14:00 summary, one of a strategy the text table lacks (911), and two that match no
// more; only those of the minutes traded so far, and the summary at the last of them. Null for another stock.
const TARVIK_SIGNALS = [
    ['0905', '901', 'Y'], ['0905', '908', 'Y'], ['0912', '101', 'Y'], ['0921', '903', 'Y'],
    ['0924', '904', 'N'], ['0931', '905', 'Y'], ['0936', '906', 'Y'], ['0940', '902', 'N'],
    ['0947', '907', 'Y'], ['0953', '909', 'Y'], ['1002', '910', 'Y'], ['1008', '911', 'Y'],
    ['1400', '101', 'Y']
];

function tarvikLongShortHistory(symbol) {
    if (!SCRIPTED.has(symbol))
        return null;
    const model = stockQuotes.model(symbol);
    if (!model || model.bars.length === 0)
        return [];
    const out = [];
    for (const [hhmm, id, match] of TARVIK_SIGNALS) {
        const minute = Number(hhmm.slice(0, 2)) * 60 + Number(hhmm.slice(2)) - 9 * 60;
        // The summary stands at the day's last traded minute.
        const bar = hhmm === '1400' ? model.bars[model.bars.length - 1] : model.bars[minute - 1];
        if (!bar)
            continue;
        const price = Number(bar.close);
        const change = price - model.reference;
        out.push({
            datetime: `${model.date}${hhmm}`,
            symbol,
            id,
            name: `Tarvik ${id}`,
            price: price.toFixed(2),
            change: change.toFixed(2),
            change_range: (change / model.reference * 100).toFixed(2),
            attack_m: '1.5',
            volume_p: '1.1',
            current_match: match
        });
    }
    return out;
}

// The long matches and short buy/sell logs of a scripted stock on its 30-minute bars (bar index, strategy,
// log status): a "903" then a "904" match, confirmed (1) and unconfirmed (0) short logs of 905 and 906, and
// one of a strategy the waveband ignores; only those on bars traded so far. Null for another stock.
const TARVIK_LONG_MATCHES = [[2, '903'], [11, '904']];
const TARVIK_SHORT_LOGS =
    [[5, '905', '1'], [7, '906', '0'], [14, '906', '1'], [16, '905', '0'], [17, '901', '1']];

function tarvikLongShortMatches(symbol) {
    const bars = minuteHistory(symbol, 30);
    if (!bars)
        return null;
    const on = (k) => bars[k] && {date: bars[k].date, hhmm: bars[k].hhmm};
    return {
        long_matchs:
            TARVIK_LONG_MATCHES.filter(([k]) => on(k)).map(([k, id]) => ({...on(k), strategy_id: id})),
        short_matchs:
            TARVIK_SHORT_LOGS.filter(([k]) => on(k)).map(([k, id]) => ({...on(k), strategy_id: id})),
        short_buysell_logs:
            TARVIK_SHORT_LOGS.filter(([k]) => on(k)).map(([k, id,
                                                           status]) => ({...on(k), strategy_id: id, status})),
    };
}

module.exports = {
    minuteHistory,
    sellBuyMinutes,
    auctionTime,
    quotedLevels,
    tarvikEma,
    tarvikLongShortHistory,
    tarvikLongShortMatches,
    SCRIPTED,
    MISSING_FLOW_MINUTE,
    OPENING_AUCTION,
    CLOSING_AUCTION
};
