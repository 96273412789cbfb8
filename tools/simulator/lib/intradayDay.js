// The scripted intraday day of a preset stock as the intraday chart reads it: 5- and 30-minute bars of the
// trading day and the two before it, merged from the seeded 1-minute bars of lib/stockQuotes.js, and the
// per-minute buy/sell flow of the day with one minute left out; the day's trades open with the opening auction at
// 09:00:30 and, once the session is over, close with the closing auction at 13:30:00; 2317's depth quotes three
// bids under five asks. Everything follows the market clock, so a
// pinned clock moves the day with the quotes.
'use strict';

const stockQuotes = require('./stockQuotes');
const clock = require('./marketClock');
const earlierMinutes = require('./earlierMinutes');
const { generator } = require('./seeded');

// The stocks whose day is scripted: a regular one whose trades cross the reference, the one locked at the
// limit up, and an ETF; the other stocks of the table get weeks of history and a seeded Tarvik day, and
// symbols outside it keep the plain fixtures the data-centre tests pin.
const SCRIPTED = new Set(['2317', stockQuotes.LIMIT_UP, '0050']);
const HISTORY_DAYS = 3;
// Every other preset stock's minute histories reach this many trading days back (about four weeks), in these
// periods; a 30-minute chart of 60 bars then starts weeks ago.
const EARLIER_DAYS = 20;
const HISTORY_PERIODS = [5, 15, 30, 60];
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

// The 1-minute bars merged into `period`-minute bars keyed by their last minute, the last one cut at the
// minutes traded so far; bars shorter than an hour end at 13:30 at the latest, the day's last hour at 14:00.
function mergeBars(bars, period) {
    const out = [];
    bars.forEach((bar, k) => {
        const group = Math.floor(k / period);
        const current = out[group];
        if (!current) {
            const end = (group + 1) * period;
            out.push({...bar, hhmm: hhmmAfterNine(period < 60 ? Math.min(270, end) : end)});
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

// A stock's `period`-minute bars, oldest first: a scripted stock's (5 or 30) of the day and the two trading
// days before it, another preset stock's (5, 15, 30 or 60) of the day and the 20 before, those drawn inside
// its day bars (lib/earlierMinutes.js); null for another symbol or period. In a scope of the market (`market`)
// the scripted stocks' are drawn as any other's: their scripted days before stand at the day's reference, not
// at their own closes, and averages over them would lie apart from the price.
function minuteHistory(symbol, period, market = false) {
    if (!SCRIPTED.has(symbol) || market) {
        if (!HISTORY_PERIODS.includes(period))
            return null;
        const model = stockQuotes.model(symbol);
        if (!model)
            return null;
        return earlierMinutes.earlierDays(symbol, EARLIER_DAYS)
            .flatMap((day) => mergeBars(day.bars, period))
            .concat(mergeBars(model.bars, period));
    }
    if (period !== 5 && period !== 30)
        return null;
    const today = stockQuotes.model(symbol);
    if (!today) return null;
    const days = clock.tradingDatesBefore(today.dayMs, HISTORY_DAYS - 1).reverse()
        .map((ms) => stockQuotes.model(symbol, ms + AFTER_CLOSE_MS));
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

// The service's daily EMA-23: each day moves 1/n of the way from the day before's value to its close, started
// at the first close (the induction screen extends it to today with the same step).
function stepEmaOf(values, n) {
    const out = [];
    values.forEach((value, k) => out.push(k === 0 ? value : out[k - 1] + (value - out[k - 1]) / n));
    return out;
}

// The Tarvik EMA list of a preset stock: kind '23' the daily EMA-23 of its day bars before the session's
// day (the 1/23 step), '5mk' and '30mk' the 23-bar EMA of its 5- or 30-minute history (minuteHistory); null
// for another symbol or kind.
function tarvikEma(symbol, kind, market = false) {
    if (!stockQuotes.isKnown(symbol))
        return null;
    if (kind === '23') {
        const days = stockQuotes.dayBars(symbol, 60);
        const emas = stepEmaOf(days.map((day) => day.close), 23);
        return days.map((day, k) => ({date: day.date, ema23: emas[k].toFixed(2)}));
    }
    if (kind === '5mk' || kind === '30mk') {
        const bars = minuteHistory(symbol, kind === '5mk' ? 5 : 30, market);
        if (!bars)
            return null;
        const emas = emaOf(bars.map((bar) => Number(bar.close)), 23);
        return bars.map((bar, k) => ({date: bar.date, hhmm: bar.hhmm, ema: emas[k].toFixed(2)}));
    }
    return null;
}

// Today's Tarvik long/short signals of a scripted stock, at the prices its minutes traded: strategies 901-910
// and 101, two at 09:05, a 14:00 summary, one of a strategy the text table lacks (911), and two that match no
// more; only those of the minutes traded so far, and the summary at the last of them. Other preset stocks get
// a seeded day (plainLongShortHistory); null for a symbol that is no preset stock.
const TARVIK_SIGNALS = [
    ['0905', '901', 'Y'], ['0905', '908', 'Y'], ['0912', '101', 'Y'], ['0921', '903', 'Y'],
    ['0924', '904', 'N'], ['0931', '905', 'Y'], ['0936', '906', 'Y'], ['0940', '902', 'N'],
    ['0947', '907', 'Y'], ['0953', '909', 'Y'], ['1002', '910', 'Y'], ['1008', '911', 'Y'],
    ['1400', '101', 'Y']
];

// The strategies a plain stock's day may signal: the long/short ids and the daily summary's.
const TARVIK_DAY_IDS = ['901', '902', '903', '904', '905', '906', '907', '908', '909', '910', '101'];
const TARVIK_SUMMARY_ID = '101';

// A plain preset stock's Tarvik signals of the quotes' day, seeded by stock and date: a few a morning and
// afternoon at minutes traded so far (the first two at the same minute), priced at those minutes' closes, and
// the 14:00 summary once the session is over. Null for a symbol that is no preset stock.
function plainLongShortHistory(symbol) {
    const model = stockQuotes.model(symbol);
    if (!model)
        return null;
    const random = generator(`tarvikDay/${symbol}/${model.date}`);
    const planned = [];
    let minute = 2 + Math.floor(random() * 10);
    const opening = Math.floor(random() * 10);
    planned.push([minute, TARVIK_DAY_IDS[opening]]);
    planned.push([minute, TARVIK_DAY_IDS[(opening + 1 + Math.floor(random() * 9)) % 10]]);
    while ((minute += 8 + Math.floor(random() * 40)) < SESSION_MINUTES)
        planned.push([minute, TARVIK_DAY_IDS[Math.floor(random() * TARVIK_DAY_IDS.length)]]);
    const matches = planned.map(() => (random() < 0.7 ? 'Y' : 'N'));
    const signal = (hhmm, id, bar, match) => {
        const price = Number(bar.close);
        const change = price - model.reference;
        return {
            datetime: `${model.date}${hhmm}`,
            symbol,
            id,
            name: `Tarvik ${id}`,
            price: price.toFixed(2),
            change: change.toFixed(2),
            change_range: (change / model.reference * 100).toFixed(2),
            attack_m: (1 + random() * 3).toFixed(1),
            volume_p: (0.5 + random() * 2).toFixed(1),
            current_match: match
        };
    };
    const out = [];
    planned.forEach(([at, id], k) => {
        const bar = model.bars[at - 1];
        if (bar)
            out.push(signal(hhmmAfterNine(at), id, bar, matches[k]));
    });
    if (model.bars.length === SESSION_MINUTES)
        out.push(signal('1400', TARVIK_SUMMARY_ID, model.bars[SESSION_MINUTES - 1], 'Y'));
    return out;
}

function tarvikLongShortHistory(symbol) {
    if (!SCRIPTED.has(symbol))
        return plainLongShortHistory(symbol);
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
// one of a strategy the waveband ignores; only those on bars traded so far. Other preset stocks get seeded
// matches (plainLongShortMatches); null for a symbol that is no preset stock.
const TARVIK_LONG_MATCHES = [[2, '903'], [11, '904']];
const TARVIK_SHORT_LOGS =
    [[5, '905', '1'], [7, '906', '0'], [14, '906', '1'], [16, '905', '0'], [17, '901', '1']];

// A plain preset stock's matches over its 30-minute history, seeded by stock and date: long matches that take
// turns between "903" and "904", short logs of 905 and 906 confirmed (1) but the newest, which is not yet
// (0).
function plainLongShortMatches(symbol, bars) {
    const random = generator(`tarvikMatches/${symbol}/${bars[bars.length - 1]?.date ?? ''}`);
    const longs = [];
    const shorts = [];
    for (let k = 2 + Math.floor(random() * 6); k < bars.length; k += 4 + Math.floor(random() * 9)) {
        const at = {date: bars[k].date, hhmm: bars[k].hhmm};
        if (random() < 0.5)
            longs.push({...at, strategy_id: longs.length % 2 === 0 ? '903' : '904'});
        else
            shorts.push({...at, strategy_id: random() < 0.5 ? '905' : '906'});
    }
    return {
        long_matchs: longs,
        short_matchs: shorts,
        short_buysell_logs: shorts.map((log, k) => ({...log, status: k === shorts.length - 1 ? '0' : '1'})),
    };
}

function tarvikLongShortMatches(symbol, market = false) {
    const bars = minuteHistory(symbol, 30, market);
    if (!bars)
        return null;
    if (!SCRIPTED.has(symbol) || market)
        return plainLongShortMatches(symbol, bars);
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
