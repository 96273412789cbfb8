// The data API's sector and real-time market paths: sector members, the period ranking table (BU1-10004b),
// price-volume profiles, the market money flow, the rise/fall distribution with its members and trend line,
// the sector rankings and their multi-day summaries. Values come from a fixed seed, so every run answers the
// same market.
'use strict';

const { generator } = require('./dataApiKLine');
const brokerTop15 = require('./brokerTop15');
const stockQuotes = require('./stockQuotes');
const clock = require('./marketClock');
const dataApiMinuteBars = require('./dataApiMinuteBars');

// The sectors and their member stocks; an unknown sector has no members.
const SECTORS = {
    '半導體': [['2330', '台積電'], ['2454', '聯發科'], ['3711', '日月光投控']],
    '電子 零組件': [['2308', '台達電'], ['00632R', '元大台灣50反1']],
    'M2300': [['2317', '鴻海'], ['0050', '元大台灣50']],
    // The sector family's ranking names (the industry page's second Func).
    '電子零組件': [['2308', '台達電'], ['2327', '國巨'], ['3037', '欣興']],
    '航運': [['2603', '長榮'], ['2609', '陽明'], ['2615', '萬海']],
    // The main sectors of the overview's ranking, by the name the ranking shows.
    '半導體業': [['2330', '台積電'], ['2454', '聯發科'], ['2303', '聯電'], ['3711', '日月光投控']],
    '電腦及週邊設備業': [['2382', '廣達'], ['2357', '華碩'], ['3231', '緯創']],
    '通信網路業': [['2412', '中華電'], ['3045', '台灣大'], ['4904', '遠傳']],
    '電子零組件業': [['2308', '台達電'], ['2327', '國巨'], ['3037', '欣興']],
    '光電業': [['3008', '大立光'], ['2409', '友達'], ['3481', '群創']],
    '其他電子業': [['2317', '鴻海'], ['2360', '致茂']],
    '電機機械': [['1504', '東元'], ['1590', '亞德客-KY']],
    '生技醫療業': [['6446', '藥華藥'], ['4743', '合一']],
    '食品工業': [['1216', '統一'], ['1210', '大成']],
    '塑膠工業': [['1301', '台塑'], ['1303', '南亞']],
    '鋼鐵工業': [['2002', '中鋼'], ['2014', '中鴻']],
    '金融保險業': [['2881', '富邦金'], ['2882', '國泰金'], ['2891', '中信金']],
    '航運業': [['2603', '長榮'], ['2609', '陽明'], ['2615', '萬海']],
};

// The main-sector rankings by name: the long one's sectors rise (its last is flat), the short one's fall.
const MAIN_LONG = ['半導體業', '電腦及週邊設備業', '通信網路業', '電子零組件業', '光電業', '其他電子業', '電機機械'];
const MAIN_SHORT = ['航運業', '鋼鐵工業', '塑膠工業', '金融保險業', '食品工業', '生技醫療業'];

// The money-flow keys: large, medium and small orders' net inflow.
const MONEY_FLOW_KEYS = ['大單淨流入', '中單淨流入', '小單淨流入'];

// The rise/fall buckets, by the change of the day in percent: down more than 8 ... down less than 0 ("-0"), up
// less than 0 ("+0") ... up more than 8.
const BUCKET_LABELS = ['-8', '-6', '-4', '-2', '-1', '-0', '+0', '+1', '+2', '+4', '+6', '+8'];
// A day that rises a little: most stocks within 2 % of their close, a tail to each side, about 1,800 in all.
const BUCKET_COUNTS = [9, 21, 64, 187, 243, 162, 131, 268, 291, 176, 83, 37];

// The period table's kinds, sides and periods (BU1-10004b columns 6, 4 and 5).
const RANK_KINDS = ['q', 'f', 'd', 't'];
const RANK_PERIODS = ['1', '2', '3', '5', '10', '20', '60'];

function money(random) {
    return (random() * 2000 - 1000).toFixed(2);
}

// BU1-10004b: code, date, title, value, side, period, kind. Two rows per kind, side and period, then a row of
// an unknown kind and one too short to file. The value is the net in lots, largest first: a buy ranking's are
// positive, a sell ranking's negative, and a longer period sums more days.
function periodTable() {
    const random = generator('BU1-10004b');
    const rows = [];
    for (const kind of RANK_KINDS) {
        for (const side of ['B', 'S']) {
            const sign = side === 'B' ? 1 : -1;
            for (const period of RANK_PERIODS) {
                const lots = [0, 1]
                                 .map(() => Math.round((500 + random() * 9500) * Math.sqrt(Number(period))))
                                 .sort((a, b) => b - a);
                ['2330', '2317'].forEach((symbol, i) => {
                    rows.push([
                        symbol, '2026/12/11', `${kind}${side}${period}`, String(sign * lots[i]), side, period,
                        kind
                    ]);
                });
            }
        }
    }
    rows.push(['2454', '2026/12/11', 'xB1', '1.00', 'B', '1', 'x']);
    rows.push(['2454', '2026/12/11', 'qB1', '1.00', 'B', '1']);
    return rows;
}

// The period table of a scope of the market: per kind, side and period the ten stocks of the table with the
// largest net buying (or selling) summed from their daily institutional flows (brokerTop15.dayFlows, as the
// institutional rows give them) over the period's newest trading days; the three institutions' total (kind t)
// is the sum of the foreign (q), trusts' (f) and dealers' (d) nets. Dated by the newest day.
const MARKET_RANK_ROWS = 10;
let marketTable = { date: '', rows: [] };
function marketPeriodTable() {
    // The newest day most stocks have (a stock listed today has only today).
    const counts = new Map();
    for (const symbol of stockQuotes.presetNumbers().slice(0, 20)) {
        const date = stockQuotes.klineDays(symbol, 1)[0]?.date ?? '';
        counts.set(date, (counts.get(date) ?? 0) + 1);
    }
    const newest = [...counts].sort((a, b) => b[1] - a[1])[0]?.[0] ?? '';
    if (marketTable.date !== newest) marketTable = { date: newest, rows: buildMarketPeriodTable(newest) };
    return marketTable.rows;
}

function buildMarketPeriodTable(newest) {
    const longest = Math.max(...RANK_PERIODS.map(Number));
    const nets = [];
    for (const symbol of stockQuotes.presetNumbers()) {
        const bars = stockQuotes.klineDays(symbol, longest);
        if (!bars.length) continue;
        const flows = bars.map((bar) => brokerTop15.dayFlows(symbol, bar)).reverse();  // newest first
        const byPeriod = {};
        for (const period of RANK_PERIODS) {
            const days = flows.slice(0, Number(period));
            const sum = (key) => days.reduce((s, f) => s + f[key], 0);
            const q = sum('foreign');
            const f = sum('trust');
            const d = sum('dealer');
            byPeriod[period] = { q, f, d, t: q + f + d };
        }
        nets.push({ symbol, byPeriod, newest: bars[bars.length - 1].date });
    }
    const date = `${newest.slice(0, 4)}/${newest.slice(4, 6)}/${newest.slice(6, 8)}`;
    const rows = [];
    for (const kind of RANK_KINDS) {
        for (const side of ['B', 'S']) {
            const sign = side === 'B' ? 1 : -1;
            for (const period of RANK_PERIODS) {
                nets.filter((n) => n.newest === newest && sign * n.byPeriod[period][kind] > 0)
                    .sort((a, b) => sign * (b.byPeriod[period][kind] - a.byPeriod[period][kind]))
                    .slice(0, MARKET_RANK_ROWS)
                    .forEach((n) => rows.push([n.symbol, date, `${kind}${side}${period}`,
                        String(n.byPeriod[period][kind]), side, period, kind]));
            }
        }
    }
    return rows;
}

// Price levels around a price and the volume traded at each: n prices, then the n volumes.
function profile(random, levels) {
    const base = 100 + Math.floor(random() * 500);
    const price = [];
    const volume = [];
    for (let i = 0; i < levels; ++i) {
        price.push((base + i * 0.5).toFixed(2));
        volume.push(String(Math.floor(random() * 5000)));
    }
    return { price, volume };
}

// A stock's summed levels over its day: from `below` ticks under the day low (the reference for a stock with
// no trade yet) up to about the day high, spread evenly on the tick grid, each with about `days` times a
// day's share of the volume; listed by volume, so the first level is neither the highest nor the lowest
// price. With `offGrid` one level lies half a tick off the grid.
function dayProfile(random, m, levels, days, offGrid) {
    const low = m.low > 0 ? m.low : m.reference;
    const high = Math.max(low, m.high);
    const below = Math.ceil(levels / 3);
    let bottom = low;
    for (let i = 0; i < below; ++i)
        bottom = Math.max(stockQuotes.tickOf(bottom, m.etf), bottom - stockQuotes.tickBelow(bottom, m.etf));
    const perLevel = Math.max(1, m.totalVolume) / levels;
    const rows = [];
    for (let i = 0; i < levels; ++i) {
        const at = levels > 1 ? bottom + ((high - bottom) * i) / (levels - 1) : bottom;
        const price = stockQuotes.onTick(at, m.etf);
        if (rows.some((row) => row.price === price.toFixed(2)))
            continue;
        rows.push(
            {price: price.toFixed(2), volume: Math.max(1, Math.floor(perLevel * days * (0.5 + random())))});
    }
    if (offGrid && rows.length > 2) {
        const at = rows[Math.floor(rows.length / 2)];
        at.price = (Number(at.price) + stockQuotes.tickOf(Number(at.price), m.etf) / 2).toFixed(3);
    }
    rows.sort((a, b) => b.volume - a.volume);
    return {price: rows.map((row) => row.price), volume: rows.map((row) => String(row.volume))};
}

// The seven sums of one stock, consistent with its quote: each reaches below the day low and the 119-day sum
// holds a price off the tick grid; the longest holds a lone price (the reference), which pairs with nothing.
// A symbol the quotes do not know gets levels around an arbitrary price.
function priceVolumeSums(symbol) {
    const random = generator(`priceVolumeSum/${symbol}`);
    const m = stockQuotes.model(symbol);
    const out = {};
    for (const [key, levels, days] of [
             ['pre2Sum', 2, 2], ['pre4Sum', 3, 4], ['pre9Sum', 4, 9], ['pre19Sum', 5, 19],
             ['pre59Sum', 6, 59], ['pre119Sum', 7, 119]]) {
        out[key] = m ? dayProfile(random, m, levels, days, key === 'pre119Sum') : profile(random, levels);
    }
    out.pre239Sum = {price: [(m ? m.reference : 100).toFixed(2)]};
    return out;
}

// In a scope of the market each sum is the volume the stock traded over its earlier days, the days' bars spread
// on the tick grid from each day's low to its high, most near the day's open and close; listed by volume.
const SUM_DAYS = [['pre2Sum', 2], ['pre4Sum', 4], ['pre9Sum', 9], ['pre19Sum', 19], ['pre59Sum', 59],
    ['pre119Sum', 119], ['pre239Sum', 239]];

function spreadDay(bar, etf, into) {
    const levels = [];
    for (let p = bar.low; p <= bar.high + 1e-9; p = Number((p + stockQuotes.tickOf(p, etf)).toFixed(2)))
        levels.push(p);
    if (!levels.length || !(bar.volume > 0)) return;
    const body = [Math.min(bar.open, bar.close), Math.max(bar.open, bar.close)];
    const weights = levels.map((p) => (p >= body[0] - 1e-9 && p <= body[1] + 1e-9 ? 3 : 1));
    const total = weights.reduce((a, b) => a + b, 0);
    let left = bar.volume;
    levels.forEach((p, i) => {
        const share = Math.floor((bar.volume * weights[i]) / total);
        left -= share;
        const key = p.toFixed(2);
        into.set(key, (into.get(key) ?? 0) + share);
    });
    // What the shares' rounding left goes to the close.
    const close = bar.close.toFixed(2);
    into.set(close, (into.get(close) ?? 0) + left);
}

function marketPriceVolumeSums(symbol) {
    const m = stockQuotes.model(symbol);
    if (!m) return priceVolumeSums(symbol);
    const out = {};
    for (const [key, days] of SUM_DAYS) {
        const levels = new Map();
        stockQuotes.dayBars(symbol, days).forEach((bar) => spreadDay(bar, m.etf, levels));
        const rows = [...levels].filter(([, volume]) => volume > 0).sort((a, b) => b[1] - a[1]);
        out[key] = { price: rows.map(([price]) => price), volume: rows.map(([, volume]) => String(volume)) };
    }
    return out;
}

// The eight-digit date `days` trading days before an eight-digit date.
function daysBefore(date, days) {
    const at = Date.UTC(Number(date.slice(0, 4)), Number(date.slice(4, 6)) - 1, Number(date.slice(6, 8)));
    const ms = days > 0 ? clock.tradingDatesBefore(at, days)[days - 1] : at;
    return new Date(ms).toISOString().slice(0, 10).replace(/-/g, '');
}

// One profile per day from the date backwards (at most three): {date, price: [...], volume: [...]}.
function dayPriceVolumes(symbol, date, count) {
    const random = generator(`priceVolumeSum/${symbol}/${date}`);
    if (!/^[0-9]{8}$/.test(date)) return [];
    const days = Math.min(Math.max(count, 0), 3);
    return Array.from({ length: days }, (_, i) => ({ date: daysBefore(date, i), ...profile(random, 2 + i) }));
}

function moneyFlow() {
    const random = generator('moneyFlow');
    return Object.fromEntries(MONEY_FLOW_KEYS.map((key) => [key, money(random)]));
}

// The bucket of a change in per cent: over 8 (+8), 6 to 8 (+6), 4 to 6, 2 to 4, 1 to 2, under 1 (+0), and
// the same downwards; an unchanged stock is in none (-1).
function bucketOf(rate) {
    if (rate === 0) return -1;
    const steps = [1, 2, 4, 6, 8];
    const k = steps.filter((step) => Math.abs(rate) >= step).length;
    return rate > 0 ? 6 + k : 5 - k;
}

// The stocks of the table in each bucket by their change at the quotes' clock (a scope of the market): every
// member within its bucket's range, the counts the members' numbers.
function marketBuckets() {
    const buckets = BUCKET_LABELS.map(() => []);
    for (const [symbol, stock] of stockQuotes.presetTable()) {
        const m = stockQuotes.model(symbol);
        if (!m || m.suspended || !(m.reference > 0) || !m.bars?.length) continue;
        const rate = ((m.last - m.reference) / m.reference) * 100;
        const k = bucketOf(Number(rate.toFixed(2)));
        if (k >= 0) buckets[k].push({ symbol, name: stock.name, rate });
    }
    return buckets.map((members) => members.sort((a, b) => Math.abs(b.rate) - Math.abs(a.rate)));
}

// The trend line of a scope of the market: per minute of the session so far, each bucket's count of the stocks
// whose close of that minute lies in its range, as the buckets count them at the quotes' clock, so the newest
// point of each line is its bucket's count.
function marketTrendline() {
    const days = [];
    for (const symbol of stockQuotes.presetTable().keys()) {
        const m = stockQuotes.model(symbol);
        if (m && !m.suspended && m.reference > 0 && m.bars?.length) days.push(m);
    }
    const trend = BUCKET_LABELS.map(() => []);
    sessionTimes().forEach((time, k) => {
        const counts = BUCKET_LABELS.map(() => 0);
        for (const m of days) {
            const bar = m.bars[Math.min(k, m.bars.length - 1)];
            const rate = ((Number(bar.close) - m.reference) / m.reference) * 100;
            const bucket = bucketOf(Number(rate.toFixed(2)));
            if (bucket >= 0) counts[bucket] += 1;
        }
        counts.forEach((count, i) => trend[i].push({ time, count: String(count) }));
    });
    return { labels: BUCKET_LABELS, trend };
}

// The rise/fall replies: the twelve labels, then each bucket's data in the same order.
function upDownCount(scope) {
    if (scope?.market === true) return { labels: BUCKET_LABELS, counts: marketBuckets().map((m) => String(m.length)) };
    return { labels: BUCKET_LABELS, counts: BUCKET_COUNTS.map(String) };
}

const MEMBERS = ['2330', '2317', '2454', '0050', '00632R', '3711', '2308'];

// The buckets whose members are drawn from the whole stock table, as many as their counts up to 60; the
// others hold i % 3 of MEMBERS from member i on (some of them none).
const TABLE_MEMBER_BUCKETS = new Set([1, 3, 4, 7, 8, 9, 10]);
const TABLE_MEMBERS_MOST = 60;

function upDownList(scope) {
    if (scope?.market === true) {
        return { labels: BUCKET_LABELS,
            stocks: marketBuckets().map((members) => members.map(({ symbol, name }) => ({ symbol, name }))) };
    }
    // Required here: the strategy lists read the stock table, which this module's users load after it.
    const {shuffled} = require('./strategyLists');
    return {
        labels: BUCKET_LABELS,
        stocks: BUCKET_LABELS.map((label, i) => {
            if (TABLE_MEMBER_BUCKETS.has(i)) {
                return shuffled(`upDownList/${label}`)
                    .slice(0, Math.min(BUCKET_COUNTS[i], TABLE_MEMBERS_MOST))
                    .map((symbol, j) => ({symbol, name: `${label}#${j}`}));
            }
            return Array.from(
                {length: i % 3},
                (_, j) => ({symbol: MEMBERS[(i + j) % MEMBERS.length], name: `${label}#${j}`}));
        })
    };
}

// The session's minutes from 09:01 to the quotes' clock (13:30 once the session is over) as HHMM.
function sessionTimes() {
    // Required here, as the members are: the quotes' clock is read when a reply is built.
    const {session} = require('./stockQuotes');
    return Array.from({length: session().minutes}, (_, k) => {
        const minute = 9 * 60 + 1 + k;
        return `${String(Math.floor(minute / 60)).padStart(2, '0')}${String(minute % 60).padStart(2, '0')}`;
    });
}

// Buckets -8, +1 and +8 keep three points from 09:01; the others climb through the session towards their
// counts.
// "+4" has a point before the session (08:59) and "-2" one whose time is no time: clients leave both out.
const SHORT_TREND_BUCKETS = new Set([0, 7, 11]);

function upDownTrendline() {
    const random = generator('upDownTrendline');
    const times = sessionTimes();
    return {
        labels: BUCKET_LABELS,
        trend: BUCKET_LABELS.map((label, i) => {
            if (SHORT_TREND_BUCKETS.has(i)) {
                // A handful at the open, so the sums the lines draw do not jump when these points end.
                return ['0901', '0902', '0903'].map(
                    (time) => ({time, count: String(Math.floor(random() * 4))}));
            }
            const points = times.map(
                (time, k) => ({
                    time,
                    count: String(Math.max(
                        0,
                        Math.round(
                            BUCKET_COUNTS[i] * (0.7 + 0.3 * (k + 1) / 270) * (0.97 + 0.06 * random()))))
                }));
            if (label === '+4')
                points.unshift({time: '0859', count: '999'});
            if (label === '-2')
                points.splice(30, 0, {time: '09:3x', count: '999'});
            return points;
        })
    };
}

// A sector of a ranking: its code first, then its turnover (with the hundred-million unit), change, share of
// the turnover and the number of rising stocks.
function sector(random, code) {
    return { code, 成交值: `${(random() * 100).toFixed(1)}億`, 漲跌幅: (random() * 10 - 5).toFixed(2),
        成交比重: (random() * 20).toFixed(2), 上漲家數: String(Math.floor(random() * 40)) };
}

// The main-sector rankings are the market overview's: the long one rises from its top and ends flat (its last
// sector's values are 0, a column without a scale), the short one falls.
function mainSector(random, code, sign) {
    const value = sector(random, code);
    if (sign === 0) return { code, 成交值: '0億', 漲跌幅: '0.00', 成交比重: '0.00', 上漲家數: '0' };
    const signed = (text) => (sign < 0 ? `-${text}` : text);
    return { ...value, 成交值: signed(value.成交值), 漲跌幅: signed(value.漲跌幅.replace(/^-/, '')) };
}

// The industries of the stock table at the quotes' clock (a scope of the market): per industry its members,
// turnover (NT$), its change (the members' changes weighted by their turnover, per cent), rising members and net
// money flow (NT$: the members' day net funds, their flows' 買賣超 summed, as a stock's net-funds pane totals it).
function marketIndustries() {
    const industries = new Map();
    let total = 0;
    for (const [symbol, stock] of stockQuotes.presetTable()) {
        if (!stock.industry) continue;
        const m = stockQuotes.model(symbol);
        if (!m || !(m.reference > 0)) continue;
        const turnover = m.suspended ? 0 : (m.totalVolume ?? 0) * 1000 * m.last;
        const rate = m.suspended ? 0 : ((m.last - m.reference) / m.reference) * 100;
        let industry = industries.get(stock.industry);
        if (!industry) industries.set(stock.industry, industry = { code: stock.industry, members: [], turnover: 0,
            weighted: 0, rising: 0, flow: 0 });
        industry.members.push([symbol, stock.name]);
        industry.turnover += turnover;
        industry.flow += dataApiMinuteBars.dayFlow(m).reduce((sum, minute) => sum + Number(minute.買賣超), 0);
        industry.weighted += turnover * rate;
        industry.rising += rate > 0 ? 1 : 0;
        total += turnover;
    }
    return [...industries.values()].map((industry) => ({ ...industry,
        change: industry.turnover > 0 ? industry.weighted / industry.turnover : 0,
        share: total > 0 ? (industry.turnover / total) * 100 : 0 }));
}

// A ranking's row of an industry of the market, in the columns of sector().
function industryRow(industry) {
    return { code: industry.code, 成交值: `${(industry.turnover / 1e8).toFixed(1)}億`,
        漲跌幅: industry.change.toFixed(2), 成交比重: industry.share.toFixed(2), 上漲家數: String(industry.rising) };
}

// A main-sector ranking's row (the market overview's money-flow lists): its keys carry the net flow (成交值, in
// hundred millions), the flow's share of the turnover (漲跌幅, per cent) and the price change (上漲家數, per cent).
function flowRow(industry) {
    return { code: industry.code, 成交值: `${(industry.flow / 1e8).toFixed(2)}億`,
        漲跌幅: (industry.turnover > 0 ? (industry.flow / industry.turnover) * 100 : 0).toFixed(2),
        成交比重: industry.share.toFixed(2), 上漲家數: industry.change.toFixed(2) };
}

// The two sides of a ranking of industries, as rows: the main sectors by their net money flow, the inflows (long,
// the largest first) apart from the outflows (short, the largest first), and the industries by their change, those
// that rose (long, the most first) apart from those that fell (short). An industry belongs to one side by its sign;
// one whose figure is nil, as served, to neither. A main sector's row shows its change beside its flow, and the
// pages take the long side for the rising one: one whose change, as served, has not its flow's sign is in neither.
function rankedSides(industries, main) {
    const side = (short) => {
        const signed = (value) => (short ? value < 0 : value > 0);
        if (main) {
            const served = (i) => Number((i.flow / 1e8).toFixed(2));
            return industries.filter((i) => signed(served(i)) && signed(Number(i.change.toFixed(2))))
                .sort((a, b) => (short ? a.flow - b.flow : b.flow - a.flow)).slice(0, 7).map(flowRow);
        }
        return industries.filter((i) => signed(Number(i.change.toFixed(2))))
            .sort((a, b) => (short ? a.change - b.change : b.change - a.change)).slice(0, 3).map(industryRow);
    };
    return { long: side(false), short: side(true) };
}

// A scope of the market ranks the industries at the quotes' clock, one side per ranking.
function marketRanking(name) {
    const sides = rankedSides(marketIndustries(), name.includes('main'));
    return { data: name.includes('Short') ? sides.short : sides.long };
}

// The summaries' periods in trading days; the terminal keeps all but the 7 days.
const SUMMARY_DAYS = [3, 5, 10, 20, 7];

// The industries of the stock table over the `days` trading days before the quotes' day, in the figures of
// marketIndustries() summed over those days from each member's day bars: turnover (NT$), the change (the members'
// changes over the days, from the close before them, weighted by their turnover), the members that rose over them
// and the net money flow (NT$: the three institutions' net lots of each day, as the member's institutional rows
// give them, at the day's close; net funds like today's would need every earlier day's minutes, seconds for the
// table). A member with a shorter history counts the days it has.
function periodIndustries(stocks, days) {
    const industries = new Map();
    let total = 0;
    for (const { industry: code, bars, flows } of stocks) {
        const first = Math.max(1, bars.length - days);
        const window = bars.slice(first);
        const turnover = window.reduce((sum, bar) => sum + bar.volume * 1000 * bar.close, 0);
        const rate = (window[window.length - 1].close / bars[first - 1].close - 1) * 100;
        let industry = industries.get(code);
        if (!industry) industries.set(code, industry = { code, turnover: 0, weighted: 0, rising: 0, flow: 0 });
        industry.turnover += turnover;
        industry.weighted += turnover * rate;
        industry.rising += rate > 0 ? 1 : 0;
        industry.flow += flows ? flows.slice(first).reduce((sum, flow) => sum + flow, 0) : 0;
        total += turnover;
    }
    return [...industries.values()].map((industry) => ({ ...industry,
        change: industry.turnover > 0 ? industry.weighted / industry.turnover : 0,
        share: total > 0 ? (industry.turnover / total) * 100 : 0 }));
}

// The market's summaries: over each period both sides of the one-day ranking of the same family, the main sectors'
// inflows then outflows by their flow over the days, or the industries that rose over them then those that fell.
// The days are those before the quotes' day, so a summary holds all day.
function marketSummary(name) {
    const main = name.includes('main');
    const longest = Math.max(...SUMMARY_DAYS);
    const stocks = [];
    for (const [symbol, stock] of stockQuotes.presetTable()) {
        if (!stock.industry) continue;
        const bars = stockQuotes.dayBars(symbol, longest + 1);
        if (bars.length < 2) continue;
        const flows = main ? bars.map((bar) => {
            const { foreign, trust, dealer } = brokerTop15.dayFlows(symbol, bar);
            return (foreign + trust + dealer) * bar.close * 1000;
        }) : null;
        stocks.push({ industry: stock.industry, bars, flows });
    }
    return { data: SUMMARY_DAYS.map((days) => {
        const { long, short } = rankedSides(periodIndustries(stocks, days), main);
        return { days: String(days), summary: [...long, ...short] };
    }) };
}

function ranking(name) {
    const random = generator(name);
    const short = name.includes('Short');
    if (!name.includes('main')) {
        const codes = ['半導體', '電子零組件', '航運'];
        return { data: (short ? [...codes].reverse() : codes).map((code) => sector(random, code)) };
    }
    if (short) return { data: MAIN_SHORT.map((code) => mainSector(random, code, -1)) };
    return { data: MAIN_LONG.map((code, i) => mainSector(random, code, i === MAIN_LONG.length - 1 ? 0 : 1)) };
}

// The summaries of 3, 5, 10 and 20 days, and one of 7 days that the terminal does not keep.
function summary(name) {
    const random = generator(name);
    return { data: SUMMARY_DAYS.map((days) => ({ days: String(days),
        summary: [sector(random, `S${days}-1`), sector(random, `S${days}-2`)] })) };
}

// A summary's sector ("S5-2": the second of the 5-day summary) has the members of the long ranking's sector at
// its place; any other unknown sector has none.
function summaryMembers(id) {
    const match = /^S[0-9]+-([0-9]+)$/.exec(id);
    return match ? SECTORS[MAIN_LONG[Number(match[1]) - 1]] ?? [] : [];
}

function handle(rest, body, method, url, scope) {
    let match = /^api\/realtime\/(mainSectorStock|sectorStock)\/([^/]+)$/.exec(rest);
    if (match) {
        const id = decodeURIComponent(match[2]);
        const industry = scope?.market === true ? marketIndustries().find((i) => i.code === id) : undefined;
        const members = industry?.members ?? SECTORS[id] ?? summaryMembers(id);
        return { data: members.map(([symbol, name]) => ({ symbol, name, sector: id })) };
    }
    if (rest === 'api/data/BU1-10004b') return { Data: scope?.market === true ? marketPeriodTable() : periodTable() };
    match = /^api\/realtime\/priceVolumeSum\/([^/]+)\/([^/]+)\/(-?[0-9]+)$/.exec(rest);
    if (match) {
        return { data: dayPriceVolumes(decodeURIComponent(match[1]), decodeURIComponent(match[2]),
            Number(match[3])) };
    }
    match = /^api\/realtime\/priceVolumeSum\/([^/]+)$/.exec(rest);
    if (match) {
        const symbol = decodeURIComponent(match[1]);
        return scope?.market === true ? marketPriceVolumeSums(symbol) : priceVolumeSums(symbol);
    }
    if (rest === 'api/realtime/moneyFlow') return moneyFlow();
    if (rest === 'api/realtime/upDownCount') return upDownCount(scope);
    if (rest === 'api/realtime/upDownList') return upDownList(scope);
    if (rest === 'api/realtime/upDownTrendline') return scope?.market === true ? marketTrendline() : upDownTrendline();
    match = /^api\/realtime\/((?:main)?(?:s|S)ector(?:Long|Short)Ranking)$/.exec(rest);
    if (match) return scope?.market === true ? marketRanking(match[1]) : ranking(match[1]);
    match = /^api\/realtime\/((?:main)?(?:s|S)ectorSummary)$/.exec(rest);
    if (match) return scope?.market === true ? marketSummary(match[1]) : summary(match[1]);
    return undefined;
}

module.exports = { handle, SECTORS, MONEY_FLOW_KEYS, BUCKET_LABELS, BUCKET_COUNTS, MAIN_LONG, MAIN_SHORT };
