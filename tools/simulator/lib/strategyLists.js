// The lists of the terminal's strategy pages, made from the simulator's own market: stocks of its stock table,
// prices of their seeded days (lib/stockQuotes.js) and dates and times of its clock, so a page opened today lists
// the signals of the quotes' day and the days before it. Each strategy code picks its own stocks from its own seed;
// codes outside the tables below keep the fixed fixtures of lib/strategy.js.
'use strict';

const stockQuotes = require('./stockQuotes');
const clock = require('./marketClock');
const { generator } = require('./seeded');

const TAIPEI_OFFSET_MS = 8 * 3600 * 1000;
const SESSION_MINUTES = 270;
const MAX_CACHED_DAYS = 4000;

const two = (n) => String(n).padStart(2, '0');
const fixed = (v) => v.toFixed(2);

// Marrowin strategy codes: the strategy's name and side (1 rising stocks, -1 falling ones, 0 either).
const MARROWIN = {
    P101: ['多方紀律', 1], P201: ['多方突破', 1], M301: ['均線糾結', 0],
    S101: ['空方紀律', -1], S201: ['空方跌破', -1], M302: ['量縮整理', 0],
    A101: ['多頭動能', 1], A102: ['法人連買', 1], A103: ['突破整理', 1], A104: ['量增價漲', 1],
    B201: ['空頭動能', -1], B202: ['法人連賣', -1], B203: ['跌破支撐', -1],
};

// Tarvik strategy codes by chain: signal strategies (today's list, 09:00 to 09:59), bull/bear types, joker
// strategies and long/short pools, each with its name and side.
const TARVIK_SIGNAL = { 901: ['開盤多方', 1], 902: ['開盤空方', -1] };
const TARVIK_TYPE = {
    903: ['多頭排列', 1], 904: ['多方轉折', 1], 905: ['空頭排列', -1], 906: ['空方轉折', -1],
    911: ['紅三兵', 1], 912: ['晨星', 1], 913: ['多方吞噬', 1], 914: ['黑三兵', -1], 915: ['夜星', -1],
    916: ['空方吞噬', -1], 917: ['十字變盤', 0],
};
const TARVIK_JOKER = { 907: ['攻擊多方', 1], 908: ['攻擊空方', -1], 909: ['攻擊續強', 1], 910: ['攻擊轉弱', -1] };
const TARVIK_POOL = { 921: ['多方池', 1], 922: ['強勢池', 1], 923: ['空方池', -1], 924: ['弱勢池', -1] };

// Fixtures of the Tarvik pages: type 906's list names "23301" (no stock) just before "2330", so a symbol that
// begins another one is still asked for; signal strategy 902 picks only stocks without an attack, so the bull/bear
// match of its list answers exactly {"data":[]}.
const PREFIX_FIXTURE_CODE = '906';
const EMPTY_MATCH_CODE = '902';

// ---------------------------------------------------------------- days and prices

function ymd(ms) {
    const t = new Date(ms);
    return `${t.getUTCFullYear()}${two(t.getUTCMonth() + 1)}${two(t.getUTCDate())}`;
}

// The days a list spans, newest first: the quotes' day (today once its session opened, else the trading day
// before) with the minutes traded so far, then the trading days of the day bars before it. `back` counts days
// back from the quotes' day.
function listDays(count) {
    const session = stockQuotes.session();
    const days = [{ date: session.date, dayMs: session.dayMs, minutes: session.minutes, back: 0 }];
    for (const ms of clock.tradingDatesBefore(session.dayMs, count - 1))
        days.push({ date: ymd(ms), dayMs: ms, minutes: SESSION_MINUTES, back: days.length });
    return days;
}

// A stock's whole seeded day (its minute bars to 13:30), the same bars the live model shows up to the clock.
const dayModels = new Map();
function dayModel(symbol, day) {
    const key = `${symbol}/${day.date}`;
    if (!dayModels.has(key)) {
        if (dayModels.size >= MAX_CACHED_DAYS) dayModels.clear();
        const closing = day.dayMs + (13 * 60 + 30) * 60000 - TAIPEI_OFFSET_MS;
        dayModels.set(key, stockQuotes.model(symbol, closing));
    }
    return dayModels.get(key);
}

// The price of a stock at minute `minute` (1 = 09:01) of a listed day with its change against the close before:
// today's from the minute bars, an earlier day's close from the day bars. Null for a stock without that price.
function priceAt(symbol, day, minute) {
    if (day.back === 0) {
        const model = dayModel(symbol, day);
        if (!model || model.suspended) return null;
        const bar = model.bars[Math.max(1, Math.min(minute, model.bars.length)) - 1];
        return figures(Number(bar.close), model.reference);
    }
    const bars = stockQuotes.dayBars(symbol, day.back + 1);
    if (bars.length < 2) return null;
    return figures(bars[1].close, bars[0].close);
}

function figures(price, previous) {
    const change = price - previous;
    return { price: fixed(price), change: fixed(change), rate: fixed(previous > 0 ? (change * 100) / previous : 0),
        value: price, rising: change > 0, falling: change < 0 };
}

function hhmmAt(minute) {
    const total = 9 * 60 + minute;
    return `${two(Math.floor(total / 60))}${two(total % 60)}`;
}

// ---------------------------------------------------------------- picks

// The stocks of the table in an order of the seed's own (suspended stocks never signal).
function shuffled(seedText) {
    const list = stockQuotes.presetNumbers().filter((n) => n !== stockQuotes.SUSPENDED && stockQuotes.isKnown(n));
    const random = generator(seedText);
    for (let i = list.length - 1; i > 0; --i) {
        const j = Math.floor(random() * (i + 1));
        [list[i], list[j]] = [list[j], list[i]];
    }
    return list;
}

// Whether a stock attacks on the quotes' day: about two in three do.
function attacks(symbol, date) {
    return generator(`attack/${symbol}/${date}`)() < 0.65;
}

// `count` signals of a strategy on one day: stocks taken in the code's order whose price at their signal minute
// moved to the strategy's side, each at a minute of the day's traded part (limited to `lastMinute`).
function daySignals(code, side, day, count, { lastMinute = SESSION_MINUTES, accept = () => true } = {}) {
    const random = generator(`signals/${code}/${day.date}`);
    const latest = Math.max(1, Math.min(day.minutes, lastMinute));
    const out = [];
    for (const symbol of shuffled(`pick/${code}/${day.date}`)) {
        if (out.length >= count) break;
        if (!accept(symbol)) continue;
        const minute = 1 + Math.floor(random() * latest);
        const at = priceAt(symbol, day, minute);
        if (!at || (side > 0 && !at.rising) || (side < 0 && !at.falling)) continue;
        out.push({ symbol, date: day.date, minute, hhmm: hhmmAt(minute), ...at });
    }
    // Newest first, as the services list them.
    return out.sort((a, b) => b.minute - a.minute || a.symbol.localeCompare(b.symbol));
}

// The signals of `dayCount` days, newest day first, a few stocks a day.
function signalsOver(code, side, dayCount, options = {}) {
    const out = [];
    for (const day of listDays(dayCount)) {
        const count = 3 + Math.floor(generator(`count/${code}/${day.date}`)() * 4);
        out.push(...daySignals(code, side, day, count, options));
    }
    return out;
}

// ---------------------------------------------------------------- Marrowin

function marrowinSignal(code, signal) {
    return { datetime: `${signal.date}${signal.hhmm}`, symbol: signal.symbol, id: code, name: MARROWIN[code][0],
        price: signal.price, change: signal.change, change_range: signal.rate };
}

// The history of a Marrowin strategy over `days` days (1 when not given), or undefined for another code.
function marrowinHistory(code, days) {
    if (!Object.hasOwn(MARROWIN, code)) return undefined;
    const count = days === 5 ? 5 : 1;
    return { data: signalsOver(code, MARROWIN[code][1], count).map((signal) => marrowinSignal(code, signal)) };
}

// The stocks a Marrowin strategy selects now: those of its newest day's signals, at their present price.
function marrowinStocks(code) {
    if (!Object.hasOwn(MARROWIN, code)) return undefined;
    return { data: signalsOver(code, MARROWIN[code][1], 1).map((signal) => {
        const model = stockQuotes.model(signal.symbol);
        const now = figures(model.last, model.reference);
        return { symbol: signal.symbol, datetime: `${signal.date}${signal.hhmm}`, price: now.price,
            change: now.change, change_range: now.rate };
    }) };
}

// The Marrowin signals of one of the stocks listed lately (lib/dataApiKLine.js's short day series), newest first:
// one or two on each of its last five K-line days at that day's close (the second day's last one the 14:00 day
// summary), and today's, while the session trades, at its close of the signal's minute against the reference, each
// listed once the clock has passed its minute, so a history asked again during the session grows. Undefined for
// other stocks, which keep the fixed fixture.
const SYMBOL_HISTORY_STOCKS = ['6901', '6902', '6903', '6904'];
const SYMBOL_HISTORY_CODES = ['A101', 'A102', 'A103', 'B201', 'B202', 'P101', 'S101'];
const TODAY_SIGNAL_MINUTES = [15, 75, 150, 240];
function marrowinSymbolHistory(symbol, anyStock = false) {
    if (!SYMBOL_HISTORY_STOCKS.includes(symbol) && !(anyStock && stockQuotes.isKnown(symbol))) return undefined;
    const days = require('./dataApiKLine').series('BU1-10001a', symbol, 999);
    if (days.length < 2) return { data: [] };
    const signal = (date, hhmm, code, close, previous) => {
        const at = figures(close, previous);
        return { datetime: `${date}${hhmm}`, symbol, id: code, name: MARROWIN[code][0], price: at.price,
            change: at.change, change_range: at.rate };
    };
    const out = [];
    const session = listDays(1)[0];
    const last = days[days.length - 1];
    if (session.date > last[0]) {
        const random = generator(`marrowin-history/${symbol}/${session.date}`);
        for (const minute of TODAY_SIGNAL_MINUTES) {
            const code = SYMBOL_HISTORY_CODES[Math.floor(random() * SYMBOL_HISTORY_CODES.length)];
            if (minute > session.minutes) continue;
            // A stock without minute bars (untraded, or outside the table) stands at its last close.
            const bar = dayModel(symbol, session)?.bars[minute - 1];
            out.push(signal(session.date, hhmmAt(minute), code, Number(bar?.close ?? last[6]), Number(last[6])));
        }
        out.reverse();
    }
    for (let back = 0; back < 5 && back + 1 < days.length; ++back) {
        const day = days[days.length - 1 - back];
        const before = days[days.length - 2 - back];
        const random = generator(`marrowin-history/${symbol}/${day[0]}`);
        const count = 1 + Math.floor(random() * 2);
        const minutes = [];
        for (let k = 0; k < count; ++k) minutes.push(1 + Math.floor(random() * SESSION_MINUTES));
        minutes.sort((a, b) => b - a);
        const hhmms = minutes.map(hhmmAt);
        if (back === 1) hhmms.unshift('1400');
        for (const hhmm of hhmms) {
            const code = SYMBOL_HISTORY_CODES[Math.floor(random() * SYMBOL_HISTORY_CODES.length)];
            out.push(signal(day[0], hhmm, code, Number(day[6]), Number(before[6])));
        }
    }
    return { data: out };
}

// ---------------------------------------------------------------- Tarvik

function tarvikName(code) {
    const entry = TARVIK_SIGNAL[code] ?? TARVIK_TYPE[code] ?? TARVIK_JOKER[code] ?? TARVIK_POOL[code];
    return entry ? entry[0] : '';
}

// A Tarvik signal as the services write it; the attack multiple and volume come from the stock's own seed.
function tarvikSignal(code, signal, extra = {}) {
    const random = generator(`figures/${code}/${signal.symbol}/${signal.date}`);
    return { datetime: `${signal.date}${signal.hhmm}`, symbol: signal.symbol, id: code, name: tarvikName(code),
        price: signal.price, change: signal.change, change_range: signal.rate,
        attack_m: (1 + random() * 3.5).toFixed(1), volume_p: String(300 + Math.floor(random() * 20000)),
        current_match: 'Y', ...extra };
}

function tarvikSignals(code, side, dayCount, options) {
    return signalsOver(code, side, dayCount, options).map((signal) => tarvikSignal(code, signal));
}

// Today's list of a signal strategy: stocks that signalled between 09:00 and 09:59.
function tarvikHistoryToday(code) {
    if (!Object.hasOwn(TARVIK_SIGNAL, code)) return undefined;
    const day = listDays(1)[0];
    const accept = (symbol) => attacks(symbol, day.date) !== (code === EMPTY_MATCH_CODE);
    return { data: tarvikSignals(code, TARVIK_SIGNAL[code][1], 1, { lastMinute: 59, accept }) };
}

// A bull/bear type's stocks of today: each with its icon (the type's first character when the stock shows the
// pattern now, else "0") and its newest signal under "historys".
function tarvikTypeToday(code) {
    if (!Object.hasOwn(TARVIK_TYPE, code)) return undefined;
    const day = listDays(1)[0];
    const items = tarvikSignals(code, TARVIK_TYPE[code][1], 1).map((signal, i) => {
        const now = i % 4 !== 3;
        return { datetime: signal.datetime, symbol: signal.symbol, icon: now ? code.slice(0, 1) : '0',
            historys: { ...signal, current_match: now ? 'Y' : 'N' } };
    });
    if (code === PREFIX_FIXTURE_CODE) {
        const at = priceAt('2330', day, Math.max(1, day.minutes));
        const signal = tarvikSignal(code, { symbol: '2330', date: day.date, hhmm: hhmmAt(day.minutes),
            price: at.price, change: at.change, rate: at.rate });
        const prefixed = { ...signal, symbol: '23301' };
        items.unshift({ datetime: prefixed.datetime, symbol: '23301', icon: code.slice(0, 1), historys: prefixed },
            { datetime: signal.datetime, symbol: '2330', icon: code.slice(0, 1), historys: signal });
    }
    return { data: items };
}

// A bull/bear type's signals of the last five days.
function tarvikTypeHistory(code) {
    if (!Object.hasOwn(TARVIK_TYPE, code)) return undefined;
    return { data: tarvikSignals(code, TARVIK_TYPE[code][1], 5) };
}

const attacking = (symbol) => attacks(symbol, listDays(1)[0].date);

// A joker strategy's stocks of today, each with its icon ("0" once the attack faded).
function tarvikJokerToday(code) {
    if (!Object.hasOwn(TARVIK_JOKER, code)) return undefined;
    return { data: tarvikSignals(code, TARVIK_JOKER[code][1], 1, { accept: attacking })
        .map((signal, i) => ({ ...signal, icon: i % 5 === 4 ? '0' : String(1 + (i % 2)) })) };
}

function tarvikJokerHistory(code) {
    if (!Object.hasOwn(TARVIK_JOKER, code)) return undefined;
    return { data: tarvikSignals(code, TARVIK_JOKER[code][1], 5, { accept: attacking }) };
}

// A long/short pool: its stocks, each with its signals of the pool (the newest last) under both keys the pools
// use; two stocks have none yet.
function tarvikPoolList(code) {
    if (!Object.hasOwn(TARVIK_POOL, code)) return undefined;
    const signals = tarvikSignals(code, TARVIK_POOL[code][1], 2);
    const bySymbol = new Map();
    for (const signal of signals.slice().reverse()) {
        if (!bySymbol.has(signal.symbol)) bySymbol.set(signal.symbol, []);
        bySymbol.get(signal.symbol).push(signal);
    }
    const items = [...bySymbol].map(([symbol, list]) => ({ symbol, long_matchs: list, short_buysell_logs: list }));
    const quiet = shuffled(`quiet/${code}`).filter((symbol) => !bySymbol.has(symbol)).slice(0, 2);
    return { data: [...items, ...quiet.map((symbol) => ({ symbol }))] };
}

function tarvikPoolHistory(code) {
    if (!Object.hasOwn(TARVIK_POOL, code)) return undefined;
    return { data: tarvikSignals(code, TARVIK_POOL[code][1], 5) };
}

// The bull/bear match of a symbol list: the attack figures of each stock of the table that attacks now, or
// undefined when no symbol is a stock of the table (the fixed fixture answers those).
function cowbearMatch(symbols) {
    const known = symbols.filter((symbol) => stockQuotes.isKnown(symbol) && stockQuotes.presetTable().has(symbol));
    if (known.length === 0) return undefined;
    const day = listDays(1)[0];
    const data = [];
    symbols.forEach((symbol, i) => {
        if (!known.includes(symbol) || !attacks(symbol, day.date)) return;
        const model = stockQuotes.model(symbol);
        if (!model || model.suspended) return;
        const now = figures(model.last, model.reference);
        const random = generator(`figures/match/${symbol}/${day.date}`);
        data.push({ symbol, icon: String(1 + (i % 2)), attack_m: (1 + random() * 3.5).toFixed(1),
            volume_p: String(300 + Math.floor(random() * 20000)), volume: String(model.totalVolume), price: now.price,
            change_range: now.rate });
    });
    return { data };
}

// The Veldran sector service's signals of a stock (Ostrel_O_10): one or two signals on each of the last eight
// trading days that have a close, titled with the service's nine signal kinds (six long, three short), each at
// the stock's close of that day. The kinds follow a seed of the stock, so every stock has its own mix.
const VELDRAN_KINDS = ['主流類股', '資金流入', '突破整理', '多頭排列', '量價齊揚', '法人同買', '弱勢類股', '資金流出',
    '跌破支撐'];
function veldranHistory(symbol) {
    const random = generator(`veldran/${symbol}`);
    const out = [];
    for (const day of listDays(9).slice(1)) {
        const close = priceAt(symbol, day, SESSION_MINUTES);
        if (!close) continue;
        const count = 1 + Math.floor(random() * 2);
        for (let n = 0; n < count; ++n) {
            const kind = Math.floor(random() * VELDRAN_KINDS.length);
            out.push({ tradingDay: day.date, stockNo: symbol, rebot_type: String(kind + 1),
                rebot_title: VELDRAN_KINDS[kind], close: close.price, pxSpread: close.change, pxSpreadRate: close.rate });
        }
    }
    return out;
}

module.exports = { veldranHistory, marrowinHistory, marrowinStocks, marrowinSymbolHistory, tarvikHistoryToday, tarvikTypeToday, tarvikTypeHistory,
    tarvikJokerToday, tarvikJokerHistory, tarvikPoolList, tarvikPoolHistory, cowbearMatch, listDays, priceAt,
    daySignals, shuffled, attacks, dayModel, hhmmAt, figures, MARROWIN, TARVIK_SIGNAL, TARVIK_TYPE, TARVIK_JOKER,
    TARVIK_POOL, PREFIX_FIXTURE_CODE, EMPTY_MATCH_CODE };
