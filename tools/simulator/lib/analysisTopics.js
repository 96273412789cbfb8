// The analysis feed's per-stock and list topics: a stock's kama and score, the nine warning lists, and the
// odd bodies a terminal must survive on the bull/bear signal topic (a wrapped body after other text, an empty
// code, the codes "10" and "20", a body that is not JSON).
'use strict';

const clock = require('./marketClock');
const { generator } = require('./seeded');
const stockQuotes = require('./stockQuotes');

function two(value) {
    return String(value).padStart(2, '0');
}

function hash(text) {
    let h = 2166136261;
    for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 16777619) >>> 0;
    return h;
}

// Stocks whose signal topic carries one of the awkward bodies instead of the seeded signal.
const SIGNAL_FIXTURES = {
    // The wrapped form, after a sequence prefix: the terminal reads from the marker on.
    1101: () => `seq=${clock.taipei().minute};{"content":"${JSON.stringify({
        icon: '1', attack_m: '2.5', volume_p: '1200', datetime: '202612011030', star: '3', dollar: '2',
        types: [{ id: '101' }, { id: '202' }],
    }).replace(/"/g, '\\"')}"}`,
    1216: () => JSON.stringify({ icon: '2', attack_m: '1.2', types: [{ id: '' }] }),
    2882: () => JSON.stringify({ icon: '1', attack_m: '0.8', types: [{ id: '10' }, { id: '20' }] }),
    2891: () => 'signal feed paused',
};

// The kind and stock of an analysis destination, or null.
function classifyAnalysis(destination) {
    let m = /^\/topic\/kama\.(.+)$/.exec(destination);
    if (m) return { kind: 'kama', symbol: m[1] };
    m = /^\/topic\/kamaSeries\.(.+)$/.exec(destination);
    if (m) return { kind: 'kamaSeries', symbol: m[1] };
    m = /^\/topic\/kamaStatus\.(.+)$/.exec(destination);
    if (m) return { kind: 'kamaStatus', symbol: m[1] };
    m = /^\/topic\/scoringTable\.(.+)$/.exec(destination);
    if (m) return { kind: 'scoring', symbol: m[1] };
    m = /^\/topic\/warning(0[1-9])$/.exec(destination);
    if (m) return { kind: 'warning', symbol: m[1] };
    return null;
}

// A stock's kama topic: its value and direction.
function kamaBody(symbol) {
    const seed = hash(`kama:${symbol}`);
    return `${(100 + (seed % 90000) / 100).toFixed(2)},${seed % 2 ? 'up' : 'down'}`;
}

// A stock's score now; the Kama series' newest minute carries the same.
function scoreBody(symbol) {
    return String((hash(`scoring:${symbol}`) + clock.taipei().minute) % 101);
}

// The Kama screen's status line: the kama topic's value and direction in words.
function kamaStatusBody(symbol) {
    const [value, direction] = kamaBody(symbol).split(',');
    return `Kama ${value} ${direction === 'up' ? '多方' : '空方'}`;
}

// The minutes a stock's Kama series covers: a preset stock's minute bars of its session (none for the
// suspended one), else today's minutes from 09:01 up to the clock.
function kamaMinutes(symbol) {
    const model = stockQuotes.model(symbol);
    if (model) return model.bars.map((bar) => `${bar.date}${bar.hhmm}`);
    const t = clock.taipei();
    const date = `${t.year}${two(t.month)}${two(t.day)}`;
    const minutes = Math.max(0, Math.min(270, t.hour * 60 + t.minute - 9 * 60));
    return Array.from({ length: minutes }, (_, k) => {
        const total = 9 * 60 + k + 1;
        return `${date}${two(Math.floor(total / 60))}${two(total % 60)}`;
    });
}

// A stock's Kama series: one item a minute with its score and Kama value. Half the stocks get a bare array
// led by an item whose time is cut short, the others an object under "kamas"; even items carry their values
// as strings, odd ones as numbers. The newest score is the score topic's.
function kamaSeriesBody(symbol) {
    const seed = hash(`kamaSeries:${symbol}`);
    const random = generator(`kamaSeries/${symbol}`);
    const times = kamaMinutes(symbol);
    let kama = (random() - 0.5) * 4;
    const items = times.map((time, k) => {
        kama = Math.max(-9, Math.min(9, kama + (random() - 0.5) * 0.8));
        const score = k === times.length - 1 ? Number(scoreBody(symbol)) : Math.floor(random() * 101);
        const value = Number(kama.toFixed(2));
        return k % 2 ? { time, scoringTable: score, kama: value } : { time, scoringTable: String(score), kama: value.toFixed(2) };
    });
    if (seed % 2) {
        if (times.length) items.unshift({ time: times[0].slice(0, 10), scoringTable: '99', kama: '9.99' });
        return JSON.stringify(items);
    }
    return JSON.stringify({ kamas: items });
}

// The body of an analysis destination at the simulator's clock, or null for another destination.
function analysisBody(destination) {
    const topic = classifyAnalysis(destination);
    if (!topic) return null;
    const t = clock.taipei();
    const seed = hash(`${topic.kind}:${topic.symbol}`);
    if (topic.kind === 'kama') return kamaBody(topic.symbol);
    if (topic.kind === 'scoring') return scoreBody(topic.symbol);
    if (topic.kind === 'kamaSeries') return kamaSeriesBody(topic.symbol);
    if (topic.kind === 'kamaStatus') return kamaStatusBody(topic.symbol);
    // Warning 09 is down today: its body is not JSON. The others name a few stocks each, one twice.
    if (topic.symbol === '09') return 'warning list unavailable';
    const stocks = ['2330', '2317', '2454', '1101', '2882'].filter((_, i) => (seed >> i) & 1);
    const time = `${two(t.hour)}:${two(t.minute)}`;
    const list = stocks.map((stockNo) => ({ stockNo, time }));
    if (list.length) list.push({ stockNo: list[0].stockNo, time: '24:00' }); // a time no clock shows
    return JSON.stringify({ stocks: list });
}

// The fixture body of a stock's bull/bear signal topic, or null for a stock with the seeded signal.
function signalFixture(symbol) {
    const make = SIGNAL_FIXTURES[symbol];
    return make ? make() : null;
}

module.exports = { classifyAnalysis, analysisBody, signalFixture };
