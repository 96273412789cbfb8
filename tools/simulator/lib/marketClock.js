// The simulator's clock: the machine's time unless a control call pins it (to test a market phase), optionally
// running on from the pinned moment. Every dated reply of the stock quotes, the trading day and the feeds' dates
// read it, so one call moves them together.
'use strict';

const TAIPEI_OFFSET_MS = 8 * 3600 * 1000;

let pinned = null; // { ms, at, running }

function now() {
    if (!pinned) return Date.now();
    return pinned.running ? pinned.ms + (Date.now() - pinned.at) : pinned.ms;
}

const two = (n) => String(n).padStart(2, '0');

// The UTC+8 wall-clock fields of a moment, whatever the machine's zone.
function taipei(ms = now()) {
    const t = new Date(ms + TAIPEI_OFFSET_MS);
    return { year: t.getUTCFullYear(), month: t.getUTCMonth() + 1, day: t.getUTCDate(), hour: t.getUTCHours(),
        minute: t.getUTCMinutes(), second: t.getUTCSeconds(), weekday: t.getUTCDay() };
}

function format(fields) {
    return `${fields.year}-${two(fields.month)}-${two(fields.day)} ${two(fields.hour)}:${two(fields.minute)}:${two(fields.second)}`;
}

// "YYYY-MM-DD HH:MM[:SS]" read as UTC+8 wall-clock time; NaN when it is not that.
function parseTaipei(text) {
    const m = /^([0-9]{4})-([0-9]{2})-([0-9]{2})[ T]([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?$/.exec(text);
    if (!m) return NaN;
    const [year, month, day, hour, minute, second] = m.slice(1).map((v) => Number(v ?? 0));
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) return NaN;
    return Date.UTC(year, month - 1, day, hour, minute, second) - TAIPEI_OFFSET_MS;
}

// Pins the clock at a UTC+8 time ("" returns to the machine's clock); `running` lets it run on from there.
// Returns the state, or null when the time does not read.
function set(time, running = false) {
    if (time === '') {
        pinned = null;
        return state();
    }
    const ms = parseTaipei(time);
    if (Number.isNaN(ms)) return null;
    pinned = { ms, at: Date.now(), running };
    return state();
}

// Weekdays on which the market is closed, as the data API's trading-day call reports them: the New Year, the
// Lunar New Year's week with the days before it that trade no shares, 228, Children's and Tomb-sweeping days,
// Labour day, the Dragon Boat and Mid-Autumn festivals, Teachers', National, Retrocession and Constitution days,
// each on its observed weekday, from 2023 to the New Year of 2027 (the longest series, 999 days, reaches back to
// October 2022, after that year's last holiday).
const HOLIDAYS = new Set([
    '2023-01-02', '2023-01-18', '2023-01-19', '2023-01-20', '2023-01-23', '2023-01-24', '2023-01-25', '2023-01-26',
    '2023-01-27', '2023-02-27', '2023-02-28', '2023-04-03', '2023-04-04', '2023-04-05', '2023-05-01', '2023-06-22',
    '2023-06-23', '2023-09-29', '2023-10-09', '2023-10-10',
    '2024-01-01', '2024-02-06', '2024-02-07', '2024-02-08', '2024-02-09', '2024-02-12', '2024-02-13', '2024-02-14',
    '2024-02-28', '2024-04-04', '2024-04-05', '2024-05-01', '2024-06-10', '2024-09-17', '2024-10-10',
    '2025-01-01', '2025-01-23', '2025-01-24', '2025-01-27', '2025-01-28', '2025-01-29', '2025-01-30', '2025-01-31',
    '2025-02-28', '2025-04-03', '2025-04-04', '2025-05-01', '2025-05-30', '2025-09-29', '2025-10-06', '2025-10-10',
    '2025-10-24', '2025-12-25',
    '2026-01-01', '2026-02-12', '2026-02-13', '2026-02-16', '2026-02-17', '2026-02-18', '2026-02-19', '2026-02-20',
    '2026-02-27', '2026-04-03', '2026-04-06', '2026-05-01', '2026-06-19', '2026-09-25', '2026-09-28', '2026-10-09',
    '2026-10-26', '2026-12-25',
    '2027-01-01',
]);

// True when the UTC+8 date of the fields is a trading day: a weekday outside the holidays.
function isTradingDay(fields) {
    if (fields.weekday === 0 || fields.weekday === 6) return false;
    return !HOLIDAYS.has(`${fields.year}-${two(fields.month)}-${two(fields.day)}`);
}

const DAY_MS = 86400000;

// The same for a date held as its 00:00 UTC (the series' day stamps).
function isTradingDate(dayMs) {
    const d = new Date(dayMs);
    return isTradingDay({ year: d.getUTCFullYear(), month: d.getUTCMonth() + 1, day: d.getUTCDate(),
        weekday: d.getUTCDay() });
}

// The trading day before a date (both at 00:00 UTC).
function previousTradingDate(dayMs) {
    let ms = dayMs;
    do ms -= DAY_MS; while (!isTradingDate(ms));
    return ms;
}

// The trading day after a date (both at 00:00 UTC).
function nextTradingDate(dayMs) {
    let ms = dayMs;
    do ms += DAY_MS; while (!isTradingDate(ms));
    return ms;
}

// The `count` trading days before a date (at 00:00 UTC), newest first.
function tradingDatesBefore(dayMs, count) {
    const out = [];
    for (let ms = dayMs; out.length < count;) {
        ms = previousTradingDate(ms);
        out.push(ms);
    }
    return out;
}

function state() {
    return { time: format(taipei()), pinned: pinned !== null, running: pinned ? pinned.running : true };
}

module.exports = { now, taipei, set, state, parseTaipei, format, isTradingDay, isTradingDate, previousTradingDate,
    nextTradingDate, tradingDatesBefore, HOLIDAYS, DAY_MS };
