// The analysis feed's per-stock and list topics: a stock's kama and score, the nine warning lists, and the
// odd bodies a terminal must survive on the bull/bear signal topic (a wrapped body after other text, an empty
// code, the codes "10" and "20", a body that is not JSON).
'use strict';

const clock = require('./marketClock');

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
    m = /^\/topic\/scoringTable\.(.+)$/.exec(destination);
    if (m) return { kind: 'scoring', symbol: m[1] };
    m = /^\/topic\/warning(0[1-9])$/.exec(destination);
    if (m) return { kind: 'warning', symbol: m[1] };
    return null;
}

// The body of an analysis destination at the simulator's clock, or null for another destination.
function analysisBody(destination) {
    const topic = classifyAnalysis(destination);
    if (!topic) return null;
    const t = clock.taipei();
    const seed = hash(`${topic.kind}:${topic.symbol}`);
    if (topic.kind === 'kama') return `${(100 + (seed % 90000) / 100).toFixed(2)},${seed % 2 ? 'up' : 'down'}`;
    if (topic.kind === 'scoring') return String((seed + t.minute) % 101);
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
