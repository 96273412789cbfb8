// The 1-minute bars of a preset stock's earlier trading days, drawn inside its seeded day bars
// (lib/stockQuotes.js): each day's minutes open at the day's open, close at its close, touch its high and low
// and no further, and their volumes add up to the day's, so minute histories agree with the K-line.
'use strict';

const stockQuotes = require('./stockQuotes');
const {generator} = require('./seeded');

const SESSION_MINUTES = 270;
const MAX_CACHED_DAYS = 2000;

const two = (n) => String(n).padStart(2, '0');
const fixed = (v) => v.toFixed(2);

function hhmmAfterNine(minutes) {
    const total = 9 * 60 + minutes;
    return `${two(Math.floor(total / 60))}${two(total % 60)}`;
}

// The closes of minutes 1 to 270: straight runs through the day's open, its two extremes (high and low in a
// seeded order, at seeded minutes) and its close, with a seeded wobble that vanishes at those four points.
function minuteCloses(day, etf, random) {
    const first = 20 + Math.floor(random() * 100);
    const second = first + 30 + Math.floor(random() * (SESSION_MINUTES - first - 60));
    const highFirst = random() < 0.5;
    const anchors = [
        [0, day.open], [first, highFirst ? day.high : day.low], [second, highFirst ? day.low : day.high],
        [SESSION_MINUTES, day.close]
    ];
    const range = day.high - day.low;
    const closes = [];
    let drift = 0;
    for (let k = 1; k <= SESSION_MINUTES; ++k) {
        const segment = anchors.findIndex(([minute]) => minute >= k);
        const [fromMinute, from] = anchors[segment - 1];
        const [toMinute, to] = anchors[segment];
        const share = (k - fromMinute) / (toMinute - fromMinute);
        drift = drift * 0.8 + (random() - 0.5) * 0.3;
        // The wobble is largest mid-run and zero at the anchors, so the extremes are exactly the day's.
        const wobble = drift * range * Math.sin(Math.PI * share);
        const value = from + (to - from) * share + wobble;
        closes.push(Math.min(day.high, Math.max(day.low, stockQuotes.onTick(value, etf))));
    }
    return closes;
}

// One earlier day's minute bars from its day bar, in the form of the live model's bars.
function dayMinutes(symbol, etf, day) {
    const random = generator(`earlierMinutes/${symbol}/${day.date}`);
    const closes = minuteCloses(day, etf, random);
    const lots = stockQuotes.minuteVolumes(day.volume, random);
    const tick = (price) => stockQuotes.tickOf(price, etf);
    const bars = [];
    let previous = day.open;
    let volume = 0;
    let amount = 0;
    closes.forEach((close, k) => {
        const open = previous;
        // A tick beyond the minute's ends now and then, never past the day's own range.
        const high = Math.min(day.high, Math.max(open, close) + (random() < 0.3 ? tick(close) : 0));
        const low = Math.max(day.low, Math.min(open, close) - (random() < 0.3 ? tick(close) : 0));
        volume += lots[k];
        amount += close * lots[k];
        bars.push({
            date: day.date,
            hhmm: hhmmAfterNine(k + 1),
            open: fixed(open),
            high: fixed(high),
            low: fixed(low),
            close: fixed(close),
            volume: String(lots[k]),
            avgPrice: fixed(amount / volume),
            price: fixed(close)
        });
        previous = close;
    });
    return bars;
}

const cache = new Map();

// The `count` trading days before the session's day, oldest first, as { date, bars } with each day's
// 270 minute bars; fewer for a stock listed since (none for one listed today).
function earlierDays(symbol, count) {
    const model = stockQuotes.model(symbol);
    if (!model || symbol === stockQuotes.NEW_LISTING)
        return [];
    return stockQuotes.dayBars(symbol, count).map((day) => {
        // Day bars are counted back from the session's day, so the key holds both dates.
        const key = `${symbol}/${model.date}/${day.date}`;
        if (!cache.has(key)) {
            if (cache.size >= MAX_CACHED_DAYS)
                cache.clear();
            cache.set(key, dayMinutes(symbol, model.etf, day));
        }
        return {date: day.date, bars: cache.get(key)};
    });
}

module.exports = {
    earlierDays,
    SESSION_MINUTES
};
