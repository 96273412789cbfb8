// The data API's company and market datasets: positional rows per stock (basic data, performance, revenue,
// dividends, holders, indicators, institutional figures), and the broker table and broker rankings. Every dataset answers two whole rows and a last row
// of three cells, shorter than any reader's minimum. Cell c of row r (from 1) is r * 1000 + c, column 0 the
// row's date, so a test can tell which column landed in which field.
'use strict';

const marketSeries = require('./marketSeries');
const marketFlows = require('./marketFlows');
const brokerDaily = require('./brokerDaily');
const brokerTop15 = require('./brokerTop15');
const financialReports = require('./financialReports');
const { generator } = require('./seeded');
const stockQuotes = require('./stockQuotes');

// Row width of each symbol dataset: wide enough for every column its reader takes.
const WIDTHS = {
    'BU25-14681a': 30, 'BU25-15026a': 94, 'BU1-10038a': 32, 'BU25-15027a': 7, 'BU1-10011a': 33,
    'BU1-10028a': 8, 'BU25-15030a': 6, 'BU25-15031a': 2, 'BU1-10013a': 51, 'BU1-10016a': 7, 'BU1-10020a': 7,
    'BU1-12189a': 33, 'BU1-10017a': 6, 'BU1-10003a': 7, 'BU1-10012a': 17,
};
// The market symbols the institutional dataset knows.
const MARKETS = ['Y9999', 'GB999', 'X9999', 'Z9999'];

function row(r, width) {
    return Array.from({ length: width }, (_, c) => (c === 0 ? `2026/0${r}` : String(r * 1000 + c)));
}

function rows(width) {
    return [row(1, width), row(2, width), row(3, 3)];
}

// Holders: column 2 is the holder's name, the key both datasets share. 10016a names A and B, 10020a B and C.
function holders(code, symbol) {
    const names = code === 'BU1-10016a' ? ['A', 'B'] : ['B', 'C'];
    const tag = code === 'BU1-10016a' ? 'first' : 'second';
    return names.map((name, i) => {
        const cells = row(i + 1, 7);
        cells[2] = `${symbol}-${name}`;
        cells[4] = `${tag}4-${name}`;
        cells[6] = `${tag}6-${name}`;
        return cells;
    });
}

// ---- A preset stock's holdings: the weekly distribution, the insiders and the largest holders ----

// The newest weeks of the stock's weekly bars that the distribution and insider rows cover, newest first.
const HOLDING_WEEKS = 52;
// The distribution has no row for this week (counted back from the newest), and none of its holders for that
// one (totals and levels 0).
const HOLDING_MISSING_WEEK = 5;
const HOLDING_EMPTY_WEEK = 40;

function holdingWeeks(symbol) {
    return stockQuotes.periodBars(symbol, 'week', HOLDING_WEEKS).map((bar) => bar.date).reverse();
}

// The stock whose distribution holds the large cap's 25,930,380,458 shares every week.
const LARGE_CAP_SYMBOL = '2330';
const LARGE_CAP_SHARES = 25930380458;

// BU1-10013a: date, two blanks, holders, shares, then holders, shares and percent of each of the 15 levels
// (columns 5 + 3k to 7 + 3k). The levels split about 1,000,000 lots among about 60,000 holders, drifting a
// little each week so that the groups change.
// In a scope of the market (`market`) no week is missing or empty and the levels add up to the company's
// shares (lib/financialReports.js).
function distributionRows(symbol, count, market = false) {
    const out = [];
    const issued = market ? (financialReports.sharesOf(symbol) ?? 0) * 1000 : 0;
    holdingWeeks(symbol).forEach((date, back) => {
        if (back === HOLDING_MISSING_WEEK && !market)
            return;
        const random = generator(`holdings/${symbol}/${date}`);
        const cells = Array.from({length: WIDTHS['BU1-10013a']}, () => '0');
        cells[0] = date;
        if (back !== HOLDING_EMPTY_WEEK || market) {
            const holders = [], shares = [];
            for (let k = 0; k < 15; ++k) {
                holders.push(Math.max(1, Math.round(30000 / (k + 1) ** 1.6 * (0.95 + random() * 0.1))));
                shares.push(Math.round(20000 * (k + 1) ** 1.3 * (0.9 + random() * 0.2)) * 100);
            }
            // The large cap's levels add up to its issued shares, past 2^31 (and past a float's whole numbers).
            if (market && issued > 0) {
                const drawn = shares.reduce((a, b) => a + b, 0);
                for (let k = 0; k < 14; ++k) shares[k] = Math.floor((shares[k] * issued) / drawn);
                shares[14] = issued - shares.slice(0, 14).reduce((a, b) => a + b, 0);
            } else if (symbol === LARGE_CAP_SYMBOL) {
                shares[14] = LARGE_CAP_SHARES - shares.slice(0, 14).reduce((a, b) => a + b, 0);
            }
            const totalShares = shares.reduce((a, b) => a + b, 0);
            cells[3] = String(holders.reduce((a, b) => a + b, 0));
            cells[4] = String(totalShares);
            for (let k = 0; k < 15; ++k) {
                cells[5 + 3 * k] = String(holders[k]);
                cells[6 + 3 * k] = String(shares[k]);
                cells[7 + 3 * k] = (shares[k] / totalShares * 100).toFixed(2);
            }
        }
        out.push(cells);
    });
    return out.slice(0, Math.max(0, count));
}

// BU25-15030a: date, the directors' and supervisors' holdings (column 1), the holdings in three parts (columns
// 2 to 4) and the total shares (5). HOLDINGS_ABOVE_TOTAL's newest row lists more in the three parts than its total.
const HOLDINGS_ABOVE_TOTAL = '3008';
function insiderRows(symbol, count, market = false) {
    // In a scope of the market the total is the company's shares, well above the insiders' holdings.
    const issued = market ? (financialReports.sharesOf(symbol) ?? 0) * 1000 : 0;
    return holdingWeeks(symbol).slice(0, Math.max(0, count)).map((date, back) => {
        const base = market ? Math.round(issued * 0.08) + back * 25000 : 40000000 + back * 25000;
        const total = market ? String(issued)
            : symbol === HOLDINGS_ABOVE_TOTAL && back === 0 ? String(base) : '2000000000';
        return [date, String(base / 2), String(base), String(base / 4), String(base / 8), total];
    });
}

// Holders for 10016a and 10020a: month, name, key, lots, then column 4 (the first request's change text, the
// second's latest change), percent and column 6. The names need escaping; the changes are a rise, a fall,
// none and a new holder.
const HOLDER_NAMES = [
    '大同投資 A&B', '<外資> 帳戶', '國泰人壽 "保險"', '中華郵政', '新光金控', '勞退基金', '台灣銀行',
    '富邦人壽', '南山人壽', '元大台灣50'
];
const HOLDER_CHANGES = ['1200', '-2400', '0', '新進', '350', '-800', '0', '新進', '75', '-15'];

function presetHolders(code, symbol) {
    const first = code === 'BU1-10016a';
    return HOLDER_NAMES.map(
        (name, i) =>
            ['2026/11',
             name,
             `${symbol}-${i}`,
             String(250000 - i * 20000),
             first ? String(i % 3 === 0 ? -100 * i : 100 * i) : HOLDER_CHANGES[i],
             (12.5 - i).toFixed(2),
             first ? 'first' : 'second',
    ]);
}

// The largest holders of a stock in a scope of the market: ten plain names, each holding a share of the
// company's shares (lib/financialReports.js) that its percent states, together well under the whole, with the
// change of their holding in the month before (10016a) and in this month (10020a).
const MARKET_HOLDER_NAMES = ['國家發展基金', '外資帳戶甲', '國泰人壽', '中華郵政', '新光金控', '勞退基金', '台灣銀行',
    '富邦人壽', '南山人壽', '元大台灣50'];
function marketHolders(code, symbol) {
    const shares = financialReports.sharesOf(symbol) ?? 0;  // thousands, that is lots
    const random = generator(`holders/${symbol}`);
    let percent = 4 + random() * 8;
    return MARKET_HOLDER_NAMES.map((name, i) => {
        if (i > 0) percent *= 0.6 + random() * 0.3;
        const lots = Math.round((shares * percent) / 100);
        // Both datasets draw the two months' changes alike: 10016a states the month before's, 10020a this month's.
        const before = Math.round(lots * (random() - 0.5) * 0.04);
        const now = Math.round(lots * (random() - 0.5) * 0.04);
        const change = code === 'BU1-10020a' ? now : before;
        return [holdingWeeks(symbol)[0]?.slice(0, 6).replace(/^([0-9]{4})([0-9]{2})$/, '$1/$2') ?? '', name,
            `${symbol}-${i}`, String(lots), String(change), (shares > 0 ? (lots / shares) * 100 : 0).toFixed(2),
            ''];
    });
}

function presetHoldings(code, symbol, count, market) {
    return code === 'BU1-10013a' ? distributionRows(symbol, count, market) : insiderRows(symbol, count, market);
}

const HOLDING_CODES = ['BU1-10013a', 'BU25-15030a'];
// The stock whose largest holders are the named ten; every other stock keeps the two keyed rows of holders().
const NAMED_HOLDERS_SYMBOL = '2330';
// The stock whose holders only 10016a fills: 10020a answers no row, so no holding text is known.
const FIRST_HOLDERS_ONLY_SYMBOL = '3034';

function dataset(code, symbol, count, market) {
    if (HOLDING_CODES.includes(code) && stockQuotes.isKnown(symbol))
        return presetHoldings(code, symbol, count, market);
    if ((code === 'BU1-10016a' || code === 'BU1-10020a') && market && stockQuotes.isKnown(symbol)) {
        return marketHolders(code, symbol);
    }
    if ((code === 'BU1-10016a' || code === 'BU1-10020a') && symbol === NAMED_HOLDERS_SYMBOL) {
        return presetHolders(code, symbol);
    }
    if (code === 'BU1-10020a' && symbol === FIRST_HOLDERS_ONLY_SYMBOL) return [];
    if (code === 'BU1-10016a' || code === 'BU1-10020a') return holders(code, symbol);
    if (code === 'BU1-10003a' && !MARKETS.includes(symbol)) return [];
    const out = rows(WIDTHS[code]);
    if (code === 'BU25-14681a') out[1][24] = ''; // an empty estimate column keeps its default
    return count >= 0 ? out.slice(0, Math.max(count, 0)) : out;
}

// ---- The market's chips, on a scope switch (POST /service/marketChips) ----

// A Saturday the futures chips list although the index has no bar for it: the terminal leaves it out.
const CHIPS_EXTRA_DAY = '20261128';
const MARKET_NAMES = {
    Y9999: '外資及陸資',
    GB999: '八大行庫',
    X9999: '投信',
    Z9999: '自營商'
};
// Net buy/sell in millions: about this much either way.
const MARKET_SCALE = {
    Y9999: 30000,
    GB999: 4000,
    X9999: 3000,
    Z9999: 5000
};

// BU1-10012a rows of the index futures, newest first: date, contract, name, two blanks, then the net open
// interest and its change of foreign investors, investment trusts and dealers (columns 5 to 10), the top-five
// and top-ten traders (11, 12), the retail long/short ratio in percent (13), the retail open interest (14)
// and its long and short contracts (15, 16). One row per trading day of the index, and CHIPS_EXTRA_DAY.
function futuresChipsRows(count, market = false) {
    const days = marketSeries.tradingDays(Math.max(0, Math.min(count, marketSeries.DAYS)), market);
    // The Saturday without an index bar is a fixture: a scope of the market has the index's days alone.
    const dates = market ? days : [...days, CHIPS_EXTRA_DAY].sort();
    const random = generator('market-chips/TXF');
    const nets = [-21000, 14000, -2500];
    const rows = dates.map((date) => {
        const changes = nets.map((net, k) => {
            const change = Math.round((random() - 0.5) * [6000, 1500, 2400][k]);
            nets[k] = net + change;
            return change;
        });
        const ratio = Math.round((random() * 42 - 28) * 100) / 100;
        const total = 40000 + Math.floor(random() * 30000);
        const long = Math.round(total * (1 + ratio / 100) / 2);
        return [
            date, 'TXF', '臺股期貨', '', '', String(nets[0]), String(changes[0]), String(nets[1]),
            String(changes[1]), String(nets[2]), String(changes[2]),
            String(Math.round((random() - 0.6) * 20000)), String(Math.round((random() - 0.6) * 30000)),
            ratio.toFixed(2), String(total), String(long), String(total - long)
        ];
    });
    return rows.reverse().slice(0, Math.max(0, count));
}

function seededDay(seed, scale) {
    const random = generator(seed);
    const bought = Math.round(scale * (2 + random() * 2));
    const net = Math.round((random() - 0.45) * 2 * scale);
    return { bought, sold: bought - net, net, lots: Math.round(net * 2.5) };
}

// BU1-10003a rows of a market symbol, newest first: date, symbol, name, bought, sold and net in millions of
// dollars (columns 3 to 5), and the net in lots. In a scope of the market the three institutions' rows are the
// sums of the listed stocks' daily flows (lib/marketFlows.js).
function marketInstitutionalRows(symbol, count, market = false) {
    const random = generator(`market-chips/${symbol}`);
    const scale = MARKET_SCALE[symbol];
    const days = marketSeries.tradingDays(Math.max(0, Math.min(count, marketSeries.DAYS)), market);
    if (market && marketFlows.isCategory(symbol)) {
        // Days further back than the stocks' flows are summed are seeded by their date.
        const summed = marketFlows.categoryDays(symbol, days);
        return days.map((date, i) => {
            const day = summed[i] ?? seededDay(`market-chips/${symbol}/${date}`, scale);
            return [date, symbol, MARKET_NAMES[symbol], String(day.bought), String(day.sold), String(day.net),
                String(day.lots)];
        }).reverse();
    }
    return days
        .map((date) => {
            const bought = Math.round(scale * (2 + random() * 2));
            const net = Math.round((random() - 0.45) * 2 * scale);
            return [
                date, symbol, MARKET_NAMES[symbol], String(bought), String(bought - net), String(net),
                String(Math.round(net * 2.5))
            ];
        })
        .reverse();
}

// Treasury-share buy-backs: date, stock and its name, then the period in columns 4 and 5.
function treasuryShares() {
    return [['2026/11/02', '2330', '台積電', '50000', '2026/11/03', '2027/01/02'],
        ['2026/10/15', '2317', '鴻海', '20000', '2026/10/16', '2026/12/15'], ['2026/09/01', '2454']];
}

// Broker branches: code, a blank, the name. The last two items are too short to hold a code and a name.
const BRANCHES = ['9800 元大', '9801 元大-竹北', '1020 合庫', '5920 元富', '9A00 永豐金', '12', ''];
// The rest of the branch table, listed unless a scope is switched to the readers' seven items
// (POST /service/branches with "all": false): foreign houses, head offices and branches, and one branch whose
// name holds a blank.
const MORE_BRANCHES = ['1360 港商麥格理', '1440 美林', '1470 台灣摩根士丹利', '1480 美商高盛', '1560 港商野村',
    '8440 摩根大通', '9200 凱基', '9268 凱基-台北', '9600 富邦', '9658 富邦-建國', '5850 統一', '585c 統一-敦南',
    '9A9R 永豐金-新店', '9100 群益金鼎', '1160 日盛', '7000 兆豐 忠孝', '6160 中國信託', '2180 亞東'];
// Tag groups: the service's names, in the order of the terminal's flags, and one it does not know. Codes after
// the readers' own are those of the whole table (a reader's five-branch table skips them); 投信 lists no broker.
const TAG_GROUPS = [
    { name: '外資', brokers: ['1020', '9999', '1360', '1440', '1470', '1480', '1560', '8440'] },
    { name: '投信', brokers: [] },
    { name: '自營', brokers: ['9200', '9600', '5850', '9100', '1160', '6160'] },
    { name: '隔日沖', brokers: ['9801-元大-竹北', '5920', '9268', '585c', '9A9R'] },
    { name: '地緣', brokers: ['9658', '7000', '2180', '9268'] },
    { name: '官股', brokers: ['1020', '6160', '2180'] },
    { name: '新分類', brokers: ['9800'] },
];

function topRows(prefix, seed) {
    return [1, 2].map((i) => ({ symbol: `${prefix}${i}`, total: String(seed * 100 + i) }));
}

function tradeRows(brokerId, days) {
    return [1, 2].map((i) => ({ rownum: String(i), broker_id: `${brokerId}${i}`, date: '2026/12/11',
        broker_name: `券商${i}`, buy_volume: String(4000000000 + i), sell_volume: String(days * 10 + i),
        total: String(-i), buy_amount: '123456789012.5', sell_amount: '1.5', amount: '2.5', volume: '7',
        avg_price: '10.5', buy_avg_price: '11.25', sell_avg_price: '9.75' }));
}

// A branch's latest top 10 bought and top 10 sold as the broker page asks for them (the key is the branch's
// code, a blank and its name): twenty distinct stocks of the stock table, seeded by the code, each with its
// net shares in whole lots, the bought largest first and positive, the sold largest first and negative.
function latestTop10(code) {
    const random = generator(`latestTop10/${code}`);
    const pool = stockQuotes.presetNumbers().filter((symbol) => /^[1-9][0-9]{3}$/.test(symbol));
    const picked = [];
    while (picked.length < 20 && picked.length < pool.length) {
        const symbol = pool[Math.floor(random() * pool.length)];
        if (!picked.includes(symbol)) picked.push(symbol);
    }
    const rows = (from, sign) => {
        const lots = picked.slice(from, from + 10).map(() => 20 + Math.floor(random() * 4000)).sort((a, b) => b - a);
        return picked.slice(from, from + 10).map((symbol, k) => ({ symbol, total: String(sign * lots[k] * 1000) }));
    };
    return { buyTop10: rows(0, 1), sellTop10: rows(10, -1) };
}

// `rawUrl` is the request's own path and query; the query holds what the broker requests send.
function brokers(path, rawUrl, scope) {
    const query = new URL(rawUrl ?? '/', 'http://x/').searchParams;
    if (path === 'api/sc/brokerIds') {
        return { data: scope?.allBranches === false ? BRANCHES : [...BRANCHES, ...MORE_BRANCHES] };
    }
    if (path === 'api/sc/brokerTags') return { data: TAG_GROUPS };
    if (path === 'api/broker/daysTop15') {
        const days = Number(query.get('days'));
        return { buyTop15: topRows(`B${days}-`, days), sellTop15: topRows(`S${days}-`, days) };
    }
    if (path === 'api/broker/latestTop10') {
        const id = query.get('brokerId') ?? '';
        // The page's key, code and name; a bare code is the readers' fixture of two rows a side.
        const line = /^(\S{4}) \S/.exec(id);
        if (line) return latestTop10(line[1]);
        return { buyTop10: topRows(`${id}B`, 1), sellTop10: topRows(`${id}S`, 2) };
    }
    let match = /^api\/broker\/buysellTop15\/([^/]+)$/.exec(path);
    if (match) {
        const days = Number(query.get('days'));
        const chips = brokerTop15.buySellTop15(decodeURIComponent(match[1]), days, query.get('startDate'),
            query.get('endDate'));
        if (chips) return chips;
        const range = `${query.get('startDate') ?? ''}~${query.get('endDate') ?? ''}`;
        return { buyTop15: tradeRows(`${decodeURIComponent(match[1])}${range}B`, days),
            sellTop15: tradeRows(`${decodeURIComponent(match[1])}S`, days) };
    }
    match = /^api\/broker\/dailyByBroker\/([^/]*)$/.exec(path);
    if (match) {
        // One branch's days (lib/brokerDaily.js); the readers' fixture branches keep their two rows. The broker
        // page asks by its key, the code, a blank and the name; the chips panel by the bare code.
        const asked = query.get('brokerId') ?? '';
        const brokerId = /^(\S{4}) \S/.exec(asked)?.[1] ?? asked;
        if (brokerDaily.isReaderFixture(brokerId)) {
            return { data: tradeRows(`${brokerId}@${decodeURIComponent(match[1])}`, 1) };
        }
        return { data: brokerDaily.dailyRows(decodeURIComponent(match[1]), brokerId) };
    }
    match = /^api\/broker\/combobox\/([^/]+)$/.exec(path);
    if (match) {
        const text = decodeURIComponent(match[1]);
        return { data: BRANCHES.filter((b) => b.includes(text)).map((b) => ({ broker_id: b.slice(0, 4) })) };
    }
    return undefined;
}

// An ETF's BU1-10017a rows, one per day bar and oldest first: date, symbol, unit, the close, the close over a
// price-earnings ratio drifting around 15 and the close over a price-to-book ratio around 1.8.
function etfNetProfileRows(symbol, count) {
    const days = brokerDaily.stockDays(symbol, 999);
    const rows = days.map((day, i) => {
        const pe = 15 + 3 * Math.sin(i / 40);
        const pb = 1.8 + 0.3 * Math.sin(i / 55);
        return [day.date, symbol, '元', day.close.toFixed(2), (day.close / pe).toFixed(4), (day.close / pb).toFixed(4)];
    });
    return count >= 0 ? rows.slice(Math.max(0, rows.length - count)) : rows;
}

function handle(rest, body, method, rawUrl, scope) {
    if (rest.startsWith('api/sc/broker') || rest.startsWith('api/broker/')) return brokers(rest, rawUrl, scope);
    if (rest === 'api/data/BU1-10040b') return { Data: treasuryShares() };
    const match = /^api\/data\/([A-Z0-9]+-[0-9]+a)\/([^/]+)\/(-?[0-9]+)$/.exec(rest);
    if (!match || !(match[1] in WIDTHS)) return undefined;
    // A scope of the market serves every stock's own rows, the readers' fixture stock's too.
    const market = scope?.market === true;
    if (match[1] === 'BU1-12189a' && (brokerDaily.servesFigures(decodeURIComponent(match[2]))
        || (market && stockQuotes.isKnown(decodeURIComponent(match[2]))))) {
        return { Data: brokerDaily.indicatorRows(decodeURIComponent(match[2]), Number(match[3]), !market) };
    }
    if (scope?.marketChips && match[1] === 'BU1-10012a') {
        return {Data: futuresChipsRows(Number(match[3]), market)};
    }
    if ((scope?.marketChips || market) && match[1] === 'BU1-10003a' && MARKETS.includes(decodeURIComponent(match[2]))) {
        return {Data: marketInstitutionalRows(decodeURIComponent(match[2]), Number(match[3]), market)};
    }
    if (match[1] === 'BU1-10017a' && decodeURIComponent(match[2]) === marketSeries.MARKET_SYMBOL) {
        return { Data: marketSeries.netProfileRows(Number(match[3]), market) };
    }
    if (match[1] === 'BU1-10017a' && Object.hasOwn(stockQuotes.ETFS, decodeURIComponent(match[2]))) {
        return { Data: etfNetProfileRows(decodeURIComponent(match[2]), Number(match[3])) };
    }
    return { Data: dataset(match[1], decodeURIComponent(match[2]), Number(match[3]), market) };
}

module.exports = {
    handle,
    WIDTHS,
    MARKETS,
    BRANCHES,
    MORE_BRANCHES,
    TAG_GROUPS,
    CHIPS_EXTRA_DAY,
    futuresChipsRows,
    marketInstitutionalRows
};
