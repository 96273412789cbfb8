// The data API's series datasets: stock, index and bond K-lines, candles, index futures, institutional
// figures and a strategy's pool by side. Rows are positional arrays of texts generated from a fixed seed per
// symbol and dataset, oldest first, so every run answers the same bars.
//
// A count of 3 asks for the readers' fixture: the first row exactly the dataset's minimum width, the second
// one cell short of it, the third two cells wider.
'use strict';

const stockQuotes = require('./stockQuotes');
const clock = require('./marketClock');
const detailFixtures = require('./detailFixtures');
const { generator } = require('./seeded');
const marketSeries = require('./marketSeries');
const brokerTop15 = require('./brokerTop15');
const bondPanels = require('./bondPanels');
const indexUnits = require('./indexUnits');
const marketIndex = require('./marketIndex');
const marketFlows = require('./marketFlows');

const MAX_ROWS = 5000;
const FIXTURE_COUNT = 3;


function two(n) {
    return String(n).padStart(2, '0');
}

// The `count` trading days of the market calendar up to 2026-11-30, oldest first, as YYYYMMDD.
function tradingDays(count) {
    const newest = Date.UTC(2026, 10, 30);
    const days = count > 0 ? [newest, ...clock.tradingDatesBefore(newest, count - 1)] : [];
    return days.reverse().map((ms) => {
        const day = new Date(ms);
        return `${day.getUTCFullYear()}${two(day.getUTCMonth() + 1)}${two(day.getUTCDate())}`;
    });
}

// Where each form keeps its date, prices and volume, and how wide its rows are at least.
const LAYOUTS = {
    wide: { min: 53, date: 0, open: 3, volume: 7, price: 22 },
    plain: { min: 38, date: 0, open: 3, volume: 7, price: 31 },
    shifted: { min: 39, date: 1, open: 4, volume: 8, price: 32, symbol: 0 },
    candle: { min: 10, date: 0, open: 3, volume: 7 },
    futures: { min: 13, date: 0, open: 4, volume: 10 },
    shiftedFutures: { min: 14, date: 0, open: 5, volume: 11 },
    institutional: { min: 51, date: 0, open: 3, volume: 3 },
};

const DATASETS = {
    'BU1-10001a': 'wide',
    'BU1-12181a': 'plain',
    'BU1-12179a': 'shifted',
    'BU1-10021a': 'candle',
    'BU1-10023a': 'candle',
    'BU1-10024a': 'candle',
    'BU25-304988a': 'futures',
    'BU25-304989a': 'shiftedFutures',
    'BU25-304990a': 'shiftedFutures',
    'BU1-10002a': 'institutional',
};

// One bar of a layout; `width` cells, every cell a text.
function bar(layout, width, symbol, date, random, last) {
    const cells = [];
    for (let i = 0; i < width; ++i) cells.push(String(Math.floor(random() * 1000)));
    const open = last.close * (1 + (random() - 0.5) * 0.04);
    const close = open * (1 + (random() - 0.5) * 0.06);
    const high = Math.max(open, close) * (1 + random() * 0.02);
    const low = Math.min(open, close) * (1 - random() * 0.02);
    last.close = close;
    const put = (index, value) => {
        if (index !== undefined && index < width) cells[index] = value;
    };
    put(layout.symbol, symbol);
    put(layout.date, date);
    if (layout.volume !== layout.open) {
        [open, high, low, close].forEach((price, k) => put(layout.open + k, price.toFixed(2)));
        put(layout.volume, String(1000 + Math.floor(random() * 50000)));
        put(layout.price, (close * 1000).toFixed(0));
    }
    return cells;
}

// The stock datasets of day, week and month bars: a preset stock's come from its seeded days
// (lib/stockQuotes.js): up to the day before the quotes' day, closing there at the quote's reference price, and
// the quotes' day itself once its session has closed.
const STOCK_PERIODS = { 'BU1-10001a': 'day', 'BU1-12181a': 'week', 'BU1-12179a': 'month' };

// The day rows' averages of the close over 5, 10, 20 and 60 days (columns 23 to 26; lib/brokerDaily.js).
const AVERAGES = [[23, 5], [24, 10], [25, 20], [26, 60]];
const AVERAGE_REACH = 59;

function stockSeries(dataset, symbol, rows, fixtures = true) {
    const layout = LAYOUTS[DATASETS[dataset]];
    const averaged = dataset === 'BU1-10001a';
    const asked = averaged ? rows + AVERAGE_REACH : rows;
    const all = detailFixtures.periodBars(symbol, STOCK_PERIODS[dataset], asked)
        || stockQuotes.periodBars(symbol, STOCK_PERIODS[dataset], asked);
    const bars = all.slice(Math.max(0, all.length - rows));
    const before = all.length - bars.length;
    // The edge-case stocks' merged bars have no first day and keep seeded figures.
    const summedNets = !averaged && bars.length && bars[0].from ? brokerTop15.periodNets(symbol, bars, fixtures) : null;
    return bars.map((bar, i) => {
        // The other cells are seeded by the bar's date, so a bar reads the same whatever count asks for it.
        const random = generator(`${dataset}/${symbol}/${bar.date}`);
        const cells = [];
        for (let i = 0; i < layout.min + 2; ++i) cells.push(String(Math.floor(random() * 1000)));
        if (layout.symbol !== undefined) cells[layout.symbol] = symbol;
        cells[layout.date] = bar.date;
        [bar.open, bar.high, bar.low, bar.close].forEach((price, k) => { cells[layout.open + k] = price.toFixed(2); });
        cells[layout.volume] = String(bar.volume);
        cells[layout.price] = (bar.close * 1000).toFixed(0);
        // Week and month bars carry the institutional net lots: the three categories' sum, then each one; a preset
        // stock's are the sums of its daily institutional rows.
        if (!averaged) {
            const lots = (share) => Math.round(bar.volume * share * (random() - 0.45));
            const summed = summedNets?.[i];
            const nets = summed ? [summed.foreign, summed.trust, summed.dealer] : [lots(0.3), lots(0.05), lots(0.08)];
            [nets[0] + nets[1] + nets[2], ...nets].forEach((net, k) => {
                cells[22 + layout.date + k] = String(net);
            });
        }
        // An average over more days than the stock has traded is 0, as the service sends it.
        for (const [column, days] of averaged ? AVERAGES : []) {
            const end = before + i + 1;
            cells[column] = end < days ? '0'
                : (all.slice(end - days, end).reduce((sum, day) => sum + day.close, 0) / days).toFixed(2);
        }
        return cells;
    });
}

// In a scope of the market the indices' K-lines are those of their stocks (lib/marketIndex.js): the listed
// index under IX0001 and the induction screens' Y9999, the over-the-counter one under IX0043 and OTC99. The
// change (column 8 of a day row) is from the bar before; the trading value stands where the stocks' price does.
const MARKET_INDEX_CODES = { IX0001: ['TSE', '加權指數'], Y9999: ['TSE', '加權指數'], IX0043: ['OTC', '櫃買指數'],
    OTC99: ['OTC', '櫃買指數'] };

function marketIndexSeries(dataset, symbol, count) {
    const [key, name] = MARKET_INDEX_CODES[symbol] ?? [];
    if (!key || !STOCK_PERIODS[dataset] || count === FIXTURE_COUNT) return undefined;
    const rows = Math.max(0, Math.min(999, count));
    const previousClose = key === 'OTC' ? indexUnits.OTC_PREVIOUS_CLOSE : indexUnits.LISTED_PREVIOUS_CLOSE;
    const all = marketIndex.periodBars(key, previousClose, STOCK_PERIODS[dataset], rows + 1);
    const bars = all.slice(Math.max(0, all.length - rows));
    const layout = LAYOUTS[DATASETS[dataset]];
    return bars.map((bar, i) => {
        const random = generator(`${dataset}/${symbol}/${bar.date}`);
        const cells = [];
        for (let k = 0; k < layout.min + 2; ++k) cells.push(String(Math.floor(random() * 1000)));
        if (layout.symbol !== undefined) cells[layout.symbol] = symbol;
        cells[layout.date] = bar.date;
        if (layout.symbol === undefined) [cells[1], cells[2]] = [symbol, name];
        [bar.open, bar.high, bar.low, bar.close].forEach((price, k) => { cells[layout.open + k] = price.toFixed(2); });
        cells[layout.volume] = String(bar.volume);
        const before = all[all.length - bars.length + i - 1];
        if (dataset === 'BU1-10001a') cells[8] = before ? (bar.close - before.close).toFixed(2) : '0.00';
        cells[layout.price] = String(bar.value);
        if (dataset === 'BU1-10001a') cells[31] = String(bar.value);
        return cells;
    });
}

// In a scope of the market the index futures' K-lines (TXF by day, ZTXA by week and month) follow the listed
// index's bars (lib/marketIndex.js) at the future's basis, so they lie on the index's days and close the day before
// the quotes' day at the future's previous settlement; whole points, as the futures trade. Once the quotes' day has
// closed, the index's K-line ends on it, and so do theirs: that day is the future's own day (lib/indexUnits.js), as
// its feed traded it.
const FUTURES_PERIODS = { 'BU25-304988a': 'day', 'BU25-304989a': 'week', 'BU25-304990a': 'month' };
const FUTURES_TOPIC = '/topic/futures.TXF';
const TAIPEI_MS = 8 * 3600000;

// The future's own bar of the quotes' closed day, in contract points, or null while that day trades.
function closedFuturesDay() {
    if (!stockQuotes.sessionClosed()) return null;
    const session = stockQuotes.session();
    // Its session ends at 13:45, a quarter of an hour after the stocks'.
    const end = session.dayMs + (13 * 60 + 45) * 60000 - TAIPEI_MS;
    const day = indexUnits.futuresDay(FUTURES_TOPIC, Math.min(clock.now(), end));
    if (!day || day.date !== session.date) return null;
    const bars = day.bars.slice(0, day.published);
    if (bars.length === 0) return null;
    return { date: day.date, ms: session.dayMs, open: bars[0].open, high: Math.max(...bars.map((b) => b.high)),
        low: Math.min(...bars.map((b) => b.low)), close: bars[bars.length - 1].close,
        volume: bars.reduce((sum, b) => sum + b.volume, 0) };
}

function marketFuturesSeries(dataset, symbol, count) {
    if (count === FIXTURE_COUNT) return undefined;
    const layout = LAYOUTS[DATASETS[dataset]];
    const period = FUTURES_PERIODS[dataset];
    const wanted = Math.max(0, Math.min(999, count));
    const basis = marketSeries.FUTURES_SETTLEMENT / indexUnits.LISTED_PREVIOUS_CLOSE;
    const bars = marketIndex.periodBars('TSE', indexUnits.LISTED_PREVIOUS_CLOSE, period, wanted, false)
        .map((bar) => ({ ...bar, open: bar.open * basis, high: bar.high * basis, low: bar.low * basis,
            close: bar.close * basis, volume: Math.round(bar.volume / 40) }));
    const closed = wanted > 0 ? closedFuturesDay() : null;
    if (closed) {
        const key = period === 'day' ? closed.date : period === 'week' ? Math.floor((closed.ms / 86400000 + 3) / 7)
            : closed.date.slice(0, 6);
        const current = bars[bars.length - 1];
        if (current && current.key === key) {
            Object.assign(current, { high: Math.max(current.high, closed.high), low: Math.min(current.low, closed.low),
                close: closed.close, volume: current.volume + closed.volume, date: closed.date });
        } else {
            bars.push({ ...closed, key });
            if (bars.length > wanted) bars.shift();
        }
    }
    return bars.map((bar) => {
        const random = generator(`${dataset}/${symbol}/${bar.date}`);
        const cells = [];
        for (let k = 0; k < layout.min + 2; ++k) cells.push(String(Math.floor(random() * 1000)));
        cells[layout.date] = bar.date;
        [bar.open, bar.high, bar.low, bar.close].forEach((price, k) => {
            cells[layout.open + k] = price.toFixed(0);
        });
        cells[layout.volume] = String(bar.volume);
        return cells;
    });
}

// Stocks listed lately, whose day series hold only these many records whatever count is asked: 30 (a list
// this short counts as asked short by another screen), 31 (the shortest full one), 6 (fewer bars than a
// chart window), 5 (the bond panels' stock whose window is its whole series) and 4 (fewer bars than the
// shortest moving average).
const SHORT_HISTORIES = { '6901': 30, '6902': 31, '6903': 6, '6905': 5, '6904': 4 };

function series(dataset, symbol, count, fixtures = true) {
    const layout = LAYOUTS[DATASETS[dataset]];
    const random = generator(`${dataset}/${symbol}`);
    const rows = Math.max(0, Math.min(MAX_ROWS, count, SHORT_HISTORIES[symbol] ?? MAX_ROWS));
    // The fixture count keeps its fixed rows for every symbol.
    if (STOCK_PERIODS[dataset] && rows !== FIXTURE_COUNT
        && (stockQuotes.isKnown(symbol) || detailFixtures.isFixture(symbol))) {
        return stockSeries(dataset, symbol, rows, fixtures);
    }
    const last = { close: 20 + random() * 600 };
    const out = [];
    const dates = tradingDays(rows);
    for (let i = 0; i < rows; ++i) {
        let width = layout.min + 2;
        if (rows === FIXTURE_COUNT) width = [layout.min, layout.min - 1, layout.min + 2][i];
        out.push(bar(layout, width, symbol, dates[i], random, last));
    }
    return out;
}

// The market-wide institutional figures in millions: code, name, unit, then bought, sold, net and the day's
// turnover; the three categories under the codes the overview finds them by, their total, and a short row.
const MARKET_CATEGORIES = [['Y9999', '外資及陸資'], ['X9999', '投信'], ['Z9999', '自營商']];
// How large each category's trade is, in millions.
const CATEGORY_SCALE = { Y9999: 180000, X9999: 12000, Z9999: 25000 };

function marketCategoryRows() {
    const random = generator('BU1-10005b');
    return MARKET_CATEGORIES.map(([code, name]) => {
        const bought = CATEGORY_SCALE[code] * (0.8 + random() * 0.4);
        const sold = CATEGORY_SCALE[code] * (0.8 + random() * 0.4);
        return { code, name, bought, sold };
    });
}

// In a scope of the market (`market`) the categories are the newest day's of the market's institutional series
// (BU1-10003a, lib/marketFlows.js), the day the chips page shows last.
function marketInstitutional(market = false) {
    const categories = market ? marketFlowCategories() : marketCategoryRows();
    const total = { code: 'TT', name: '合計', bought: 0, sold: 0 };
    for (const category of categories) {
        total.bought += category.bought;
        total.sold += category.sold;
    }
    const row = ({ code, name, bought, sold }) => [code, name, '百萬', bought.toFixed(2), sold.toFixed(2),
        (bought - sold).toFixed(2), (bought + sold).toFixed(2)];
    return [...categories, total].map(row).concat([['XX', '短列', '百萬']]);
}

// The market's daily institutional rows (BU1-10002a of the market code): column 26 the three categories' net
// in hundred millions, as BU1-10005b sums it on the newest day; column 32 the short balance in lots and
// column 33 the margin balance in thousands.
const MARKET_CODE = 'IX0001';

function marketFlowCategories() {
    const [date] = marketSeries.tradingDays(1, true);
    return MARKET_CATEGORIES.map(([code, name]) => {
        const [day] = marketFlows.categoryDays(code, date ? [date] : []);
        return { code, name, bought: day?.bought ?? 0, sold: day?.sold ?? 0 };
    });
}

// In a scope of the market (`market`) column 26 of a day is the three institutions' net of the market's
// institutional series (lib/marketFlows.js) that day, for the days that series sums.
function marketDaily(rows, market = false) {
    const random = generator(`BU1-10002a/${MARKET_CODE}/balances`);
    const net = marketCategoryRows().reduce((sum, { bought, sold }) => sum + bought - sold, 0) / 100;
    let nets = null;
    if (market) {
        nets = new Map();
        for (const [code] of MARKET_CATEGORIES) {
            for (const day of marketFlows.categoryDays(code, rows.map((cells) => cells[0])))
                if (day) nets.set(day.date, (nets.get(day.date) ?? 0) + day.net);
        }
    }
    return rows.map((cells, i) => {
        const out = [...cells];
        const newest = i === rows.length - 1;
        const drawn = Math.round(newest ? net : (random() - 0.5) * 600);  // drawn always: the balances follow
        out[26] = String(nets?.has(cells[0]) ? Math.round(nets.get(cells[0]) / 100) : drawn);
        out[32] = String(380000 + Math.floor(random() * 60000));
        out[33] = String(Math.round((2950 + random() * 150) * 100000));
        return out;
    });
}

// The strategies whose pool lists both sides, each row marked in column 3.
const SIDE_FILTERED = ['BS-LONG-1', 'BS-LONG-2', 'BS-SHORT-1', 'BS-SHORT-2'];
const POOL = ['2330', '0050', '00632R', '2317', '2454', '2881'];

// A strategy's pool: symbol, name, date, side, price. Side-filtered codes mix "B", "S", a two-letter side
// and a short row; other codes list the pool without sides.
function strategyPool(code) {
    if (SIDE_FILTERED.includes(code)) {
        return [
            ['2330', '台積電', '20261130', 'B', '1010.00'],
            ['0050', '元大台灣50', '20261130', 'S', '190.15'],
            ['00632R', '元大台灣50反1', '20261130', 'B', '3.51'],
            ['2317', '鴻海', '20261130', 'BS', '210.50'],
            ['2454', '聯發科', '20261130', 'S'],
            ['2881', '富邦金', '20261130', 'S', '88.20'],
        ];
    }
    return POOL.map((symbol) => [symbol, '', '20261130', '', '']);
}

// The reply value of a path of this family, or undefined when the path is not one of it.
function handle(rest, body, method, url, scope) {
    const series_ = /^api\/data\/(BU1-1000[12]a|BU1-1218[01]a|BU1-12179a|BU1-1002[134]a|BU25-30498[89]a|BU25-304990a)\/([^/]*)\/(-?[0-9]+)$/
        .exec(rest);
    if (series_ && DATASETS[series_[1]]) {
        const symbol = decodeURIComponent(series_[2]);
        if (series_[1] === 'BU1-10002a' && Number(series_[3]) !== FIXTURE_COUNT && brokerTop15.isChipsStock(symbol)) {
            return { Data: brokerTop15.institutionalRows(symbol, Number(series_[3]), scope?.market !== true) };
        }
        if (series_[1].startsWith('BU25-')) {
            const dated = scope?.market === true ? marketFuturesSeries(series_[1], symbol, Number(series_[3])) : undefined;
            if (dated) return { Data: dated };
            const layout = LAYOUTS[DATASETS[series_[1]]];
            return { Data: marketSeries.futuresRows(series(series_[1], symbol, Number(series_[3])), layout.open) };
        }
        // A convertible bond's days are its stock's (lib/bondPanels.js).
        if (series_[1] === 'BU1-10001a' && Number(series_[3]) !== FIXTURE_COUNT && bondPanels.isBond(symbol)) {
            return { Data: bondPanels.dayRows(symbol, Number(series_[3])) };
        }
        const indexed = scope?.market === true ? marketIndexSeries(series_[1], symbol, Number(series_[3])) : undefined;
        if (indexed) return { Data: indexed };
        if (series_[1] === 'BU1-10001a' && symbol === marketSeries.MARKET_SYMBOL) {
            return { Data: marketSeries.klineRows(Number(series_[3])) };
        }
        // The market induction screens' index codes: index-level bars and market-wide institutional rows.
        const induction = series_[1] === 'BU1-10001a' ? marketSeries.inductionIndexRows(symbol, Number(series_[3]))
            : series_[1] === 'BU1-10002a'
                ? marketSeries.inductionInstitutionalRows(symbol, Number(series_[3]), scope?.market === true)
                : undefined;
        if (induction) return { Data: induction };
        const rows = series(series_[1], symbol, Number(series_[3]), scope?.market !== true);
        if (series_[1] === 'BU1-10002a' && symbol === MARKET_CODE && Number(series_[3]) !== FIXTURE_COUNT) {
            // In a scope of the market on the days of the index's K-line.
            const dates = scope?.market === true ? marketSeries.tradingDays(rows.length, true) : null;
            return { Data: marketDaily(dates ? rows.map((cells, i) => [dates[i], ...cells.slice(1)]) : rows, Boolean(dates)) };
        }
        return { Data: rows };
    }
    if (rest === 'api/data/BU1-10005b') return { Data: marketInstitutional(scope?.market === true) };
    const strategy = /^api\/strategy\/([^/]+)$/.exec(rest);
    if (strategy) return { Data: strategyPool(decodeURIComponent(strategy[1])) };
    return undefined;
}

// The dates of a stock's newest `count` day K-lines, oldest first: what series keyed by the stock's days join on.
function dayDates(symbol, count) {
    const layout = LAYOUTS[DATASETS['BU1-10001a']];
    return series('BU1-10001a', symbol, count).map((row) => row[layout.date]);
}

module.exports = { handle, series, dayDates, generator, tradingDays, marketIndexSeries, LAYOUTS, DATASETS, SIDE_FILTERED };
