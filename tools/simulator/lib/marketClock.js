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

// Weekdays on which the market is closed, as the data API's trading-day call reports them.
const HOLIDAYS = new Set(['2026-10-09', '2026-12-25', '2027-01-01']);

// True when the UTC+8 date of the fields is a trading day: a weekday outside the holidays.
function isTradingDay(fields) {
    if (fields.weekday === 0 || fields.weekday === 6) return false;
    return !HOLIDAYS.has(`${fields.year}-${two(fields.month)}-${two(fields.day)}`);
}

function state() {
    return { time: format(taipei()), pinned: pinned !== null, running: pinned ? pinned.running : true };
}

module.exports = { now, taipei, set, state, parseTaipei, format, isTradingDay, HOLIDAYS };
