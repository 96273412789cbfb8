// The data API's news list, the market and stock calendars, two small datasets of one stock, and the large-trade
// figures of one stock (large trading power by minute and the last average volume). Values come from a fixed
// seed per stock, so every run answers the same rows.
'use strict';

const detailFixtures = require('./detailFixtures');
const financialReports = require('./financialReports');

const { generator } = require('./dataApiKLine');
const marketClock = require('./marketClock');
const stockQuotes = require('./stockQuotes');

const two = (n) => String(n).padStart(2, '0');

// News: category, title, link, source and an ISO 8601 time. The times are one Taipei morning (08:55, then 7
// minutes a row) written in the zone of each row in turn: +08:00, +00:00, Z and -05:00, so a reader that does
// not convert shows the evening before for the last two. The third row stops after its title.
const SOURCES = ['經濟日報', '工商時報', '鉅亨網', '中央社'];
const HEADLINES = ['法說會釋正向展望', '外資連三買', '營收創同期新高', '董事會通過配息', '擴產計畫延後'];
const NEWS_ZONES = [['+08:00', 8], ['+00:00', 0], ['Z', 0], ['-05:00', -5]];

function newsTime(i) {
    const [zone, hours] = NEWS_ZONES[i % NEWS_ZONES.length];
    const at = new Date(Date.UTC(2026, 11, 1, 0, 55) + i * 7 * 60000 + hours * 3600000);
    return `${at.getUTCFullYear()}-${two(at.getUTCMonth() + 1)}-${two(at.getUTCDate())}T` +
        `${two(at.getUTCHours())}:${two(at.getUTCMinutes())}:00${zone}`;
}

// The wire of a scope of the market publishes on trading days from 09:00 to 18:00 Taipei time, a row every 37
// minutes back from the clock (or from the end of the last such window before it), so no row is dated after the
// clock nor on a day the market did not trade, and before a session opens the newest rows are the quotes' day's.
const WIRE_OPENS = 9 * 60;
const WIRE_CLOSES = 18 * 60;
const WIRE_STEP = 37;

function marketNewsTimes(count) {
    // Taipei wall-clock minutes since the epoch.
    let at = Math.floor((marketClock.now() + 8 * 3600000) / 60000);
    const out = [];
    for (let guard = 0; out.length < count && guard < 10000; ++guard) {
        const dayMs = Math.floor(at / 1440) * 86400000;
        const minute = at % 1440;
        if (!marketClock.isTradingDate(dayMs) || minute < WIRE_OPENS) {
            at = Math.floor(dayMs / 60000) - 1440 + WIRE_CLOSES;  // the day before's close of the wire
            continue;
        }
        if (minute > WIRE_CLOSES) {
            at = Math.floor(dayMs / 60000) + WIRE_CLOSES;
            continue;
        }
        const t = new Date(at * 60000);
        out.push(`${t.getUTCFullYear()}-${two(t.getUTCMonth() + 1)}-${two(t.getUTCDate())}T` +
            `${two(t.getUTCHours())}:${two(t.getUTCMinutes())}:00+08:00`);
        at -= WIRE_STEP;
    }
    return out;
}

// Headlines of a scope of the market: each row of a list its own story (a headline drawn without repeats, the
// day of the row once they run out).
const MARKET_HEADLINES = [...HEADLINES, '獲利優於預期', '接單能見度佳', '董事會通過資本支出', '公布自結獲利',
    '投信加碼', '融資餘額增加', '新產品量產', '海外新廠動土', '庫藏股實施', '調升目標價', '股價創波段新高',
    '月營收年增', '主管異動', '法人調降評等', '現金增資定價'];

function news(key, count, market = false) {
    if (market) return marketNews(key, count);
    const random = generator(`news/${key}`);
    // A stock's headlines name it as the press does, by its name and number.
    const stock = stockQuotes.presetTable().get(key);
    const subject = key === 'all' ? '台股' : stock ? `${stock.name}(${key})` : key;
    const rows = [];
    for (let i = 0; i < Math.min(count, 40); ++i) {
        const source = SOURCES[Math.floor(random() * SOURCES.length)];
        const cells = [i % 2 === 0 ? '個股' : '產業',
            `${subject}${HEADLINES[Math.floor(random() * HEADLINES.length)]}`,
            `https://news.example.com/${encodeURIComponent(key)}/${1000 + i}`, source, newsTime(i)];
        // A test's scope has its third row cut after the title.
        rows.push(i === 2 ? cells.slice(0, 2) : cells);
    }
    return rows;
}

function marketNews(key, count) {
    const random = generator(`news/${key}`);
    const stock = stockQuotes.presetTable().get(key);
    const subject = key === 'all' ? '台股' : stock ? `${stock.name}(${key})` : key;
    const order = MARKET_HEADLINES.map((h) => [random(), h]).sort((a, b) => a[0] - b[0]).map(([, h]) => h);
    const times = marketNewsTimes(Math.min(count, 40));
    return times.map((time, i) => {
        const source = SOURCES[Math.floor(random() * SOURCES.length)];
        const headline = order[i % order.length];
        const day = i < order.length ? '' : `（${time.slice(5, 7)}/${time.slice(8, 10)}）`;
        return [i % 2 === 0 ? '個股' : '產業', `${subject}${headline}${day}`,
            `https://news.example.com/${encodeURIComponent(key)}/${1000 + i}`, source, time];
    });
}

// The market calendar (D7-14600b): stock, name, date, kind, place, note. The kinds are the service's words;
// one row names a kind the terminal does not know, one row's name holds a comma, one date does not read and
// the last row is one column short. Every date is a trading day.
function marketCalendar() {
    return [['2330', '台積電', '2026/12/03', '財報', '公開資訊觀測站', '第三季財報'],
        ['2317', '鴻海', '2026/12/10', '股東會', '新北市土城區', '股東臨時會'],
        ['2454', '聯發科', '2026/12/18', '除權息', '', '現金股利 24'],
        ['2330', '台積電', '2026/12/18', '法說會', '台北', '線上同步'],
        ['2317', '鴻海,精密', '2026/12/18', '除權息', '', '名稱含逗號'],
        ['2330', '台積電', '2026/12/21', '研討會', '台北', ''],
        ['2454', '聯發科', '待定', '股東會', '', '日期未定'],
        ['2317', '鴻海', '2026/12/22', '休市', '']];
}

// A stock's calendar with a key (D7-14600b) or by symbol (BU1-10036a): the same events, in the layouts the
// two datasets use. A dividend date ("除息") without its amount, and one with it.
function stockEvents(symbol) {
    return [['2026/12/18', `${symbol} 除息`, '2026/12/18', '除息', '', ''],
        ['2026/12/21', `${symbol} 除息`, '2026/12/21', '除息', '', '現金股利 4.5'],
        ['2026/12/10', `${symbol} 股東會`, '2026/12/10', '股東會', '台北', '常會'],
        ['2026/12/11', `${symbol} 法說會`, '2026/12/11', '法說會', '線上', ''],
        ['2026/12/14', '短列']];
}

// 2454's own calendar adds an event whose name holds a comma and one whose date does not read.
function stockCalendar10036a(symbol, market = false) {
    const events = market ? marketStockEvents(symbol) : symbol === '2454'
        ? stockEvents(symbol).concat([['2026/12/24', `${symbol} 法說會,線上`, '2026/12/24', '法說會', '', ''],
            ['待定', `${symbol} 股東會`, '待定', '股東會', '', '']])
        : stockEvents(symbol);
    // Column 0 is the date the terminal files as its third text; columns 1 and 2 its first two.
    return events.map((cells) => (cells.length < 6 ? cells
        : [cells[2], cells[0], cells[1], cells[3], cells[4], cells[5]]));
}

// A scope of the market's calendars follow the statements' dividends (lib/financialReports.js): a stock's are its
// distributions of the last year and those announced, on their ex-dates (trading days), with their amounts; the
// market's every stock's distributions going ex from a week before the clock's day to a month after it.
const slashed = (ymd) => `${ymd.slice(0, 4)}/${ymd.slice(4, 6)}/${ymd.slice(6)}`;

function dividendNote({ cash, stock }) {
    return [cash > 0 ? `現金股利 ${cash.toFixed(2)}` : '', stock > 0 ? `股票股利 ${stock.toFixed(2)}` : '']
        .filter((text) => text).join(' ');
}

function clockDay(shiftDays) {
    const t = marketClock.taipei(marketClock.now() + shiftDays * 86400000);
    return `${t.year}${two(t.month)}${two(t.day)}`;
}

function marketStockEvents(symbol) {
    const from = clockDay(-365);
    return financialReports.distributions(symbol).filter((d) => d.ex >= from).map((d) => {
        const kind = d.stock > 0 ? '除權息' : '除息';
        return [slashed(d.ex), `${symbol} ${kind}`, slashed(d.ex), kind, '', dividendNote(d)];
    });
}

// The market-wide calendar has one kind for every distribution, 除權息, cash or shares alike: its kinds are the
// service's six (休市, 財報, 股東會, 除權息, 法說會, 新股上市), and a row of another kind is not shown.
function marketDividendCalendar() {
    const [from, to] = [clockDay(-7), clockDay(30)];
    const rows = [];
    for (const [symbol, stock] of stockQuotes.presetTable()) {
        for (const d of financialReports.distributions(symbol)) {
            if (d.ex < from || d.ex > to) continue;
            rows.push([symbol, stock.name, slashed(d.ex), '除權息', '', dividendNote(d)]);
        }
    }
    return rows.sort((a, b) => a[2].localeCompare(b[2]) || a[0].localeCompare(b[0]));
}

// Treasury-share buy-backs of one stock: eight columns, the period's start and end in 6 and 7.
function treasury10034a(symbol) {
    return [['2026/06/01', symbol, '買回', '10000', '50.5', '維護股東權益', '2026/06/02', '2026/07/31'],
        ['2026/09/01', symbol, '買回', '8000', '55', '轉讓員工', '2026/09/02', '2026/10/31'],
        ['2026/11/15', symbol, '買回', '6000']];
}

// A scope of the market's buy-backs: each announced on a trading day before the clock's day (120, 60 and 15 trading
// days back), bought from the next trading day for 40 trading days, so the newest may still be running.
const BUY_BACKS = [[120, '10000', '維護股東權益'], [60, '8000', '轉讓員工'], [15, '6000', '維護股東權益']];

function marketTreasury10034a(symbol) {
    const t = marketClock.taipei();
    const before = marketClock.tradingDatesBefore(Date.UTC(t.year, t.month - 1, t.day), 120);
    const text = (ms) => slashed(new Date(ms).toISOString().slice(0, 10).replace(/-/g, ''));
    const reference = stockQuotes.referenceOf(symbol) || 50;
    return BUY_BACKS.map(([back, lots, reason]) => {
        const announced = before[back - 1];
        const start = marketClock.nextTradingDate(announced);
        let end = start;
        for (let i = 1; i < 40; ++i) end = marketClock.nextTradingDate(end);
        return [text(announced), symbol, '買回', lots, (reference * 1.1).toFixed(2), reason, text(start), text(end)];
    });
}

// Large trades of a symbol without a seeded day: four groups and the block trades, each an array of minutes with
// buy and sell figures. The fixed day's stock passes 2^31 in its first minute, as a reader must hold.
const GROUPS = ['大單', '中單', '小單', '散戶'];
const BLOCKS = '超大單';
const FIXED_LARGE_TRADES = '9999';

function largeTrades(symbol, role) {
    const random = generator(`large/${role}/${symbol}`);
    const minutes = ['0900', '0901', '0902', '0959'];
    const amount = (scale) => String(Math.floor(random() * scale));
    const reply = {};
    GROUPS.forEach((group, g) => {
        reply[group] = minutes.slice(0, g === 2 ? 2 : minutes.length).map((hhmm, m) => ({
            date: '20261201', hhmm,
            buy: symbol === FIXED_LARGE_TRADES && g === 0 && m === 0 ? '3000000000' : amount(9e8),
            sell: symbol === FIXED_LARGE_TRADES && g === 0 && m === 0 ? '2500000000' : amount(9e8) }));
    });
    // One block trade of a minute the groups named, one of a minute they did not.
    reply[BLOCKS] = [{ date: '20261201', hhmm: '0900', buy: '1500000000', sell: '20' },
        { date: '20261201', hhmm: '1300', buy: '7', sell: '7' }];
    return reply;
}

// A preset stock's large trades follow its seeded day: a record for every minute of the bars so far, plus two a
// page frame must leave out, one of the trading day before and one at 08:59. Readers stamp a record with the
// minute after its "hhmm" (as the bars end on theirs), so each is served one minute early. The unlisted fixture
// stock 9999 keeps the fixed day above, whose first minute passes 2^31.
// Each record's buys and sells are lots, as the live quote's buy and sell counts are: each group's share of the
// minute's lots, so no group buys or sells more than the stock traded. The panels join the day's net funds to
// these minutes, so every minute has one.
const GROUP_SHARES = [0.3, 0.25, 0.25, 0.2];

// Both paths answer the same records: the roles' pages show one stock's minutes alike.
function seededLargeTrades(model) {
    const random = generator(`large/${model.symbol}/${model.date}`);
    const previous = new Date(marketClock.previousTradingDate(model.dayMs));
    const yesterday = `${previous.getUTCFullYear()}${String(previous.getUTCMonth() + 1).padStart(2, '0')}` +
        String(previous.getUTCDate()).padStart(2, '0');
    const minutes = [{ date: yesterday, hhmm: '1259', lots: 400 }, { date: model.date, hhmm: '0858', lots: 40 }];
    // Bar i (from 0) ends at 09:01 + i: its record is stamped with the minute before.
    model.bars.forEach((bar, i) => {
        minutes.push({ date: bar.date, hhmm: i > 0 ? model.bars[i - 1].hhmm : '0900', lots: Number(bar.volume) });
    });
    const part = (total, g) => String(Math.floor(total * GROUP_SHARES[g] * (0.6 + random() * 0.4)));
    const reply = {};
    GROUPS.forEach((group, g) => {
        reply[group] = minutes.map(({ date, hhmm, lots: total }) => ({ date, hhmm, buy: part(total, g), sell: part(total, g) }));
    });
    reply[BLOCKS] = [];
    return reply;
}

// The last average volume: the figures the live record keeps as the stock's summary. A stock of the table's are
// the mean volumes (lots) of its K-line's newest 5 and 20 days, dated by the newest; other symbols' are seeded.
function averageVolume(symbol) {
    const days = stockQuotes.isKnown(symbol) ? stockQuotes.klineDays(symbol, 20) : [];
    if (days.length > 0) {
        const mean = (count) => {
            const newest = days.slice(-count);
            return String(Math.round(newest.reduce((sum, day) => sum + day.volume, 0) / newest.length));
        };
        return { symbol, avgVolume5: mean(5), avgVolume20: mean(20), date: days[days.length - 1].date };
    }
    const random = generator(`avg/${symbol}`);
    return { symbol, avgVolume5: String(Math.floor(1000 + random() * 50000)),
        avgVolume20: String(Math.floor(1000 + random() * 50000)), date: '20261130' };
}

// The reply value of a path of this family, or undefined when the path is not one of it.
function handle(rest, body, method, url, scope) {
    const market = scope?.market === true;
    let match = /^api\/news\/([^/]+)\/(-?[0-9]+)$/.exec(rest);
    if (match) return { Data: news(decodeURIComponent(match[1]), Math.max(0, Number(match[2])), market) };
    match = /^api\/data\/D7-14600b\/([^/]*)$/.exec(rest);
    if (match) {
        const key = decodeURIComponent(match[1]);
        if (market) return { Data: key === '' ? marketDividendCalendar() : marketStockEvents(key) };
        return { Data: key === '' ? marketCalendar() : stockEvents(key) };
    }
    match = /^api\/data\/BU1-(10036a|10033a|10034a)\/([^/]+)\/999$/.exec(rest);
    if (match) {
        const symbol = decodeURIComponent(match[2]);
        if (match[1] === '10036a') {
            return { Data: detailFixtures.calendar(symbol) || stockCalendar10036a(symbol, market) };
        }
        if (match[1] === '10034a') return { Data: market ? marketTreasury10034a(symbol) : treasury10034a(symbol) };
        return { Data: [[symbol, '20261130', '1']] };
    }
    match = /^api\/realtime\/(largeTradingPower|tarvik\/sellBuyGroup)\/([^/]+)$/.exec(rest);
    if (match) {
        const symbol = decodeURIComponent(match[2]);
        const role = match[1].startsWith('tarvik') ? 'tarvik' : 'own';
        const model = stockQuotes.model(symbol);
        return model && !model.suspended ? seededLargeTrades(model) : largeTrades(symbol, role);
    }
    match = /^api\/stock\/lastAverageVolume\/([^/]+)$/.exec(rest);
    if (match) return averageVolume(decodeURIComponent(match[1]));
    return undefined;
}

module.exports = { handle, largeTrades, averageVolume, GROUPS, BLOCKS };
