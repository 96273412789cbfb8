// The Drexo feed's list topics: the long/short warnings and the two pool lists, the early volume-energy list,
// the market sentiment, the PowerDrexo notice lists and the robot picks. Each list grows through the trading
// day on a timetable seeded per topic and day; a body shows the list as the market clock has it, with stocks
// of the stock table priced from their seeded days (lib/stockQuotes.js), so the rows agree with the quotes.
'use strict';

const clock = require('./marketClock');
const stockQuotes = require('./stockQuotes');
const strategyLists = require('./strategyLists');
const { generator } = require('./seeded');

const MAX_ROWS = 60;
const PERIODS = ['15', '30', '60', '120']; // the four warning kinds, by the period they watch

// Per topic: its kind, the side of its stocks (1 rising, -1 falling, 0 either), how many events a day and in
// which minutes of the session (1 = 09:01), and for the PowerDrexo lists the figure under "data".
const TOPICS = {
    '/topic/longShortWarning': {kind: 'warning', side: 0, events: 48, first: 1, last: 270},
    '/topic/poolFilter': {kind: 'warning', side: 1, events: 24, first: 1, last: 270},
    '/topic/poolEmptyFilter': {kind: 'warning', side: -1, events: 24, first: 1, last: 270},
    '/topic/volumeEnergyEarly': {kind: 'power', side: 0, events: 20, first: 1, last: 30},
    '/topic/sentiment/star': {kind: 'sentiment'},
    '/topic/strongAttack': {kind: 'list', side: 1, events: 30, first: 1, last: 270, figure: 'attack'},
    '/topic/weakAttack': {kind: 'list', side: -1, events: 30, first: 1, last: 270, figure: 'attack'},
    '/topic/bigBuy': {kind: 'list', side: 1, events: 30, first: 1, last: 270, figure: 'lots'},
    '/topic/bigSell': {kind: 'list', side: -1, events: 30, first: 1, last: 270, figure: 'lots'},
    '/topic/gapUp': {kind: 'list', side: 1, events: 12, first: 1, last: 5, figure: 'gap'},
    '/topic/gapDown': {kind: 'list', side: -1, events: 12, first: 1, last: 5, figure: 'gap'},
    '/topic/breakHigh': {kind: 'list', side: 1, events: 20, first: 10, last: 270, figure: 'high'},
    // The robot picks: stocks each robot strategy chose through the session, long and short.
    '/topic/rebot.1': {kind: 'list', side: 1, events: 24, first: 1, last: 270, figure: 'high'},
    '/topic/rebot.2': {kind: 'list', side: 1, events: 24, first: 1, last: 270, figure: 'attack'},
    '/topic/rebot.3': {kind: 'list', side: 1, events: 24, first: 1, last: 270, figure: 'lots'},
    '/topic/rebotEmpty.1': {kind: 'list', side: -1, events: 24, first: 1, last: 270, figure: 'high'},
    '/topic/rebotEmpty.2': {kind: 'list', side: -1, events: 24, first: 1, last: 270, figure: 'attack'},
    '/topic/rebotEmpty.3': {kind: 'list', side: -1, events: 24, first: 1, last: 270, figure: 'lots'},
};

// The sentiment bodies that tests choose through the control port: 13 and 14 characters (too short to carry a
// content), and down shares of 49.9 and 120.
const SENTIMENT_FIXTURES = {
    body13: '{"content":"}',
    body14: '{"content":""}',
    'down49.9': sentimentBody(50.1, 49.9),
    down120: sentimentBody(-20, 120),
};

function sentimentBody(up, down) {
    return JSON.stringify({ content: JSON.stringify({ up_p: up, down_p: down }) });
}

// The induction screen's per-stock topics ("/topic/<name>.<stock>"): the stock's signals of its last trading days.
// Per name: the direction its entries carry ("type" is read from the pool topics only) and the side they follow.
const INDUCTION_TOPICS = {
    turnoverKamaDaily: 'long', turnoverKamaShortDaily: 'short', infantryDaily: 'long', infantryShortDaily: 'short',
    poolHistoryDaily: 'long', poolEmptyHistoryDaily: 'short', VE1: 'long', VE2: 'long',
};
const INDUCTION_DAYS = 6;

function inductionTopic(destination) {
    const m = /^\/topic\/([A-Za-z0-9]+)\.([0-9A-Z]+)$/.exec(destination);
    return m && Object.hasOwn(INDUCTION_TOPICS, m[1]) ? { name: m[1], symbol: m[2] } : null;
}

function isTopic(destination) {
    return Object.hasOwn(TOPICS, destination) || Object.hasOwn(ALERT_TOPICS, destination) ||
        inductionTopic(destination) !== null;
}

// A stock's signals of one induction topic over its last trading days, newest first, each at the price the stock's
// own seeded day shows at that minute: the same stock has the same price here as in its quotes and K-lines.
function inductionBody(destination) {
    const { name, symbol } = inductionTopic(destination);
    const random = generator(`drexo-induction/${destination}`);
    // The pool topics' periods come from a generator of their own, so the rows' times and prices stay as before.
    const periodPick = generator(`drexo-scout-period/${destination}`);
    const stocks = [];
    for (const day of strategyLists.listDays(INDUCTION_DAYS)) {
        const count = Math.floor(random() * 3);
        const minutes = Array.from({ length: count }, () => 1 + Math.floor(random() * 269)).sort((a, b) => b - a);
        for (const minute of minutes) {
            if (day.back === 0 && minute > day.minutes) continue;
            const at = strategyLists.priceAt(symbol, day, minute);
            if (!at) continue;
            const row = { stockNo: symbol, time: `${stamp(day, minute)}:${two(Math.floor(random() * 60))}`,
                price: at.price, pxSpread: at.change, pxSpreadRate: at.rate };
            if (name.startsWith('pool')) row.type = poolType(name, periodPick);
            stocks.push(row);
        }
    }
    return JSON.stringify({ stocks });
}

const two = (n) => String(n).padStart(2, '0');

// A pool signal's type as the scout list reads it: the direction's word and the period it watches ("long30",
// "short120").
function poolType(name, random) {
    const word = INDUCTION_TOPICS[name] === 'long' ? 'long' : 'short';
    return word + PERIODS[Math.floor(random() * PERIODS.length)];
}

// The main frame's alert topics (its queues A to G), which the stock page's induction list falls back on while
// its own topics have sent nothing. The default watch group's stocks (lib/watchGroups.js) signal on every one of
// them, so the stock pages a member opens first show queued alerts; a few more of the table's stocks join each
// topic. Per topic: the side of the extra stocks, and whether entries carry "spreadType" (queue A reads none).
const ALERT_TOPICS = {
    '/topic/volumeEnergy': {side: 0, spreadType: false},
    '/topic/infantry': {side: 1, spreadType: true},
    '/topic/infantryShort': {side: -1, spreadType: true},
    '/topic/turnoverKama': {side: 1, spreadType: true},
    '/topic/turnoverKamaShort': {side: -1, spreadType: true},
    '/topic/dailyVE1': {side: 0, spreadType: true},
    '/topic/dailyVE2': {side: 0, spreadType: true},
};
const ALERT_STOCKS = ['2330', '2317', '2454'];
const ALERT_EXTRA_STOCKS = 5;

// An alert topic's signals of the quotes' day up to the clock, newest first, each at the price the stock's own
// seeded day shows at that minute; "spreadType" is "1" for a rise, "0" for a fall and "2" for no change.
function alertBody(destination) {
    const topic = ALERT_TOPICS[destination];
    const day = strategyLists.listDays(1)[0];
    const last = Math.max(1, Math.min(day.minutes, 270));
    const random = generator(`drexo-alert/${destination}/${day.date}`);
    const symbols = [...ALERT_STOCKS];
    for (const symbol of strategyLists.shuffled(`drexo-alert-pick/${destination}/${day.date}`)) {
        if (symbols.length >= ALERT_STOCKS.length + ALERT_EXTRA_STOCKS) break;
        const at = strategyLists.priceAt(symbol, day, last);
        if (symbols.includes(symbol) || !at) continue;
        if ((topic.side > 0 && !at.rising) || (topic.side < 0 && !at.falling)) continue;
        symbols.push(symbol);
    }
    const rows = [];
    for (const symbol of symbols) {
        const minute = 1 + Math.floor(random() * last);
        const second = Math.floor(random() * 60);
        const at = strategyLists.priceAt(symbol, day, minute);
        if (!at) continue;
        const row = { stockNo: symbol, time: `${stamp(day, minute)}:${two(second)}`, price: at.price,
            pxSpread: at.change, pxSpreadRate: at.rate };
        if (topic.spreadType) row.spreadType = at.rising ? '1' : at.falling ? '0' : '2';
        rows.push(row);
    }
    rows.sort((a, b) => b.time.localeCompare(a.time) || a.stockNo.localeCompare(b.stockNo));
    return JSON.stringify({ stocks: rows });
}

// True while the market trades: a trading day between 09:00 and 13:30.
function inTradingHours() {
    const t = clock.taipei();
    const minute = t.hour * 60 + t.minute;
    return clock.isTradingDay(t) && minute >= 9 * 60 && minute <= 13 * 60 + 30;
}

// A topic's events of a day, in time order: stock, minute and its price then, kind and figure.
const timetables = new Map();
function timetable(destination, day) {
    const key = `${destination}/${day.date}`;
    if (timetables.has(key)) return timetables.get(key);
    if (timetables.size > 200) timetables.clear();
    const topic = TOPICS[destination];
    const random = generator(`drexo/${destination}/${day.date}`);
    const events = [];
    for (const symbol of strategyLists.shuffled(`drexo-pick/${destination}/${day.date}`)) {
        if (events.length >= topic.events) break;
        const minute = topic.first + Math.floor(random() * (topic.last - topic.first + 1));
        const at = strategyLists.priceAt(symbol, day, minute);
        const period = PERIODS[Math.floor(random() * PERIODS.length)];
        const figure = random();
        if (!at || (topic.side > 0 && !at.rising) || (topic.side < 0 && !at.falling)) continue;
        if (topic.side === 0 && !at.rising && !at.falling) continue;
        events.push({ symbol, minute, at, period, figure });
    }
    events.sort((a, b) => a.minute - b.minute || a.symbol.localeCompare(b.symbol));
    timetables.set(key, events);
    return events;
}

function stamp(day, minute) {
    const total = 9 * 60 + minute;
    return `${day.date.slice(0, 4)}/${day.date.slice(4, 6)}/${day.date.slice(6)} ${two(Math.floor(total / 60))}:${
        two(total % 60)}`;
}

function figureText(kind, event) {
    if (kind === 'attack') return (1.5 + event.figure * 3).toFixed(1);
    if (kind === 'lots') return String(300 + Math.floor(event.figure * 3000));
    if (kind === 'gap') return Math.abs(event.at.value - event.at.value / (1 + Number(event.at.rate) / 100)).toFixed(2);
    return event.at.price;
}

// The share of falling stocks among the table's stocks that moved, at the session's minute, with the rising
// share beside it.
const breadths = new Map();
function breadth(day) {
    const key = `${day.date}/${day.minutes}`;
    if (breadths.has(key)) return breadths.get(key);
    if (breadths.size > 300) breadths.clear();
    let up = 0;
    let down = 0;
    for (const symbol of stockQuotes.presetNumbers()) {
        const at = strategyLists.priceAt(symbol, day, day.minutes);
        if (at?.rising) ++up;
        else if (at?.falling) ++down;
    }
    const downShare = up + down > 0 ? Math.round((down * 1000) / (up + down)) / 10 : 50;
    const value = { up: Math.round((100 - downShare) * 10) / 10, down: downShare };
    breadths.set(key, value);
    return value;
}

// The topic's body as the clock has it, with a mark that changes only when the body does.
function current(destination) {
    const topic = TOPICS[destination];
    const day = strategyLists.listDays(1)[0];
    if (topic.kind === 'sentiment') {
        const { up, down } = breadth(day);
        return { body: sentimentBody(up, down), mark: `${day.date}/${day.minutes}` };
    }
    const events = timetable(destination, day).filter((event) => event.minute <= day.minutes);
    const mark = `${day.date}/${events.length}`;
    if (topic.kind === 'power') {
        const stocks = events.map((event) => ({ stockNo: event.symbol, power: String(1 + Math.floor(event.figure * 5)) }))
            .sort((a, b) => Number(b.power) - Number(a.power) || a.stockNo.localeCompare(b.stockNo));
        return { body: JSON.stringify({ stocks }), mark };
    }
    // Newest first.
    const stocks = events.slice(-MAX_ROWS).reverse().map((event) => {
        const row = { stockNo: event.symbol, time: stamp(day, event.minute), price: event.at.price,
            pxSpread: event.at.change, pxSpreadRate: event.at.rate };
        if (topic.kind === 'warning') row.type = `${event.at.rising ? 'long' : 'short'}${event.period}`;
        else row.data = figureText(topic.figure, event);
        return row;
    });
    return { body: JSON.stringify({ stocks }), mark };
}

// The next body of a Drexo list topic: a snapshot always; an update only in trading hours and only when the list
// moved on since the last update of that destination (null otherwise).
// Each stream (a path's rule) keeps its own marks, so every stream sends each change once.
class DrexoTopics {
    constructor() {
        this.sent = new Map(); // stream path and destination -> the mark of its last update
    }

    body(destination, snapshot, stream = '') {
        if (!isTopic(destination)) return null;
        // The induction and alert topics are a day's signals: sent on subscribing, and by the control port's publish.
        if (inductionTopic(destination)) return snapshot ? inductionBody(destination) : null;
        if (Object.hasOwn(ALERT_TOPICS, destination)) return snapshot ? alertBody(destination) : null;
        if (snapshot) return current(destination).body;
        if (!inTradingHours()) return null;
        const { body, mark } = current(destination);
        const key = `${stream}\n${destination}`;
        if (this.sent.get(key) === mark) return null;
        if (this.sent.size > 10000) this.sent.clear();
        this.sent.set(key, mark);
        return body;
    }
}

module.exports = { DrexoTopics, isTopic, inductionTopic, inductionBody, alertBody, ALERT_TOPICS, ALERT_STOCKS, SENTIMENT_FIXTURES, sentimentBody, inTradingHours, TOPICS };
