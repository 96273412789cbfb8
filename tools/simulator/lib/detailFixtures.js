// Stocks of the K-line detail page's edge cases, served by the day, week and month series and the stock
// calendar: short listings (30 and 31 day records, a listing under 240 days) and a stock with a suspended day,
// a stretch locked at the limit, two type-1 events in one month and an event of a type no text names. Their bars
// are a known fund's seeded days (lib/stockQuotes.js), so they stay the same from run to run.
'use strict';

const stockQuotes = require('./stockQuotes');

const BASE = '0050';
// How many trading days each fixture stock has been listed. DT6: fewer bars than the fewest a chart zooms to;
// DTFLAT: locked at the limit up from its second day on, so a window of its newest days is flat.
const LISTED_DAYS = {
    DT30: 30,
    DT31: 31,
    DT200: 200,
    DTFIX: 999,
    DT6: 6,
    DTFLAT: 40
};
// DTFIX: the day (counted back from the newest bar) with no trade, and the days locked at the limit up.
const SUSPENDED_BACK = 12;
const LOCKED_BACK = [8, 7, 6];

function isFixture(symbol) {
    return Object.hasOwn(LISTED_DAYS, symbol);
}

function limitUp(price) {
    const tick = stockQuotes.tickOf(price * 1.1, false);
    return Math.floor((price * 1.1) / tick + 1e-9) * tick;
}

// The fixture's day bars, oldest first: the base fund's, cut to the listing, with DTFIX's special days.
function dayBars(symbol, count) {
    const listed = LISTED_DAYS[symbol];
    const days = stockQuotes.dayBars(BASE, Math.min(count, listed)).map((bar) => ({ ...bar }));
    if (symbol === 'DTFIX') {
        const n = days.length;
        const flat = (index, price, volume) => {
            if (index <= 0 || index >= n) return;
            Object.assign(days[index], { open: price, high: price, low: price, close: price, volume });
        };
        if (n > SUSPENDED_BACK) flat(n - 1 - SUSPENDED_BACK, days[n - 2 - SUSPENDED_BACK].close, 0);
        for (const back of LOCKED_BACK) {
            const index = n - 1 - back;
            if (index > 0) flat(index, limitUp(days[index - 1].close), 37);
        }
    }
    if (symbol === 'DTFLAT' && days.length > 1) {
        const price = limitUp(days[0].close);
        for (let i = 1; i < days.length; ++i)
            Object.assign(days[i], {open: price, high: price, low: price, close: price, volume: 12});
    }
    return days;
}

// Day bars merged into Monday-to-Friday weeks (a week across New Year stays one bar) or calendar months,
// dated by their last day; `count` newest at most.
function periodBars(symbol, period, count) {
    if (!isFixture(symbol)) return null;
    if (period === 'day') return dayBars(symbol, count);
    const days = dayBars(symbol, LISTED_DAYS[symbol]);
    const keyOf = period === 'week'
        ? (bar) => Math.floor((bar.ms / 86400000 + 3) / 7)
        : (bar) => bar.date.slice(0, 6);
    const out = [];
    for (const bar of days) {
        const key = keyOf(bar);
        const current = out[out.length - 1];
        if (current && current.key === key) {
            current.high = Math.max(current.high, bar.high);
            current.low = Math.min(current.low, bar.low);
            current.close = bar.close;
            current.volume += bar.volume;
            current.date = bar.date;
        } else {
            out.push({ ...bar, key });
        }
    }
    return out.slice(Math.max(0, out.length - count));
}

// DTFIX's calendar in the BU1-10036a layout (date, date, title, kind, place, note, as lib/dataApiNews.js lays
// out the other stocks'): two ex-right days in one month, and a capital reduction, a kind that the K-line detail
// page's event names do not hold; then one event of every other kind of the K-line analysis panel (a cash issue
// with its note) and a share split, a kind that no reader names.
function calendar(symbol) {
    if (symbol !== 'DTFIX') return null;
    return [['2026/11/03', '2026/11/03', 'DTFIX 除權', '除權', '', ''],
        ['2026/11/24', '2026/11/24', 'DTFIX 除權', '除權', '', '股票股利 0.5'],
        ['2026/11/17', '2026/11/17', 'DTFIX 減資', '減資', '', ''],
        ['2026/11/05', '2026/11/05', 'DTFIX 除息', '除息', '', '現金股利 1.2'],
        ['2026/11/10', '2026/11/10', 'DTFIX 股東會', '股東會', '台北', '臨時會'],
        ['2026/11/12', '2026/11/12', 'DTFIX 法說會', '法說會', '線上', ''],
        ['2026/11/19', '2026/11/19', 'DTFIX 現金增資', '現金增資', '', '每股 30'],
        ['2026/11/26', '2026/11/26', 'DTFIX 分割', '分割', '', '']];
}

module.exports = { isFixture, periodBars, calendar, LISTED_DAYS, SUSPENDED_BACK, LOCKED_BACK };
