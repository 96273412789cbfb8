// The data API's ready-made selections: the Velquor rankings, the stock-futures volume ranking, the bull/bear
// type lists, the Nyrel strategy lists (NYRELS-10024b/10025b by trade side, 10030b/10031b stock lists) and the
// sector groups and concepts with their member stocks. Values come from a fixed seed.
'use strict';

const brokerTop15 = require('./brokerTop15');
const { generator } = require('./dataApiKLine');
const stockQuotes = require('./stockQuotes');

const STOCKS = ['2330', '2317', '2454', '0050', '00632R', '3711', '2308', '2881', '6488', '3008'];

// The rankings and where each starts in the stock list, so every ranking answers its own symbols.
const VELQUOR = ['sectorMoneyFlowLong', 'sectorMoneyFlowShort', 'strongStocks', 'weakStocks', 'taiexLong',
    'taiexShort', 'techLong', 'tpexRankingFilterVolumeLong', 'tpexRankingFilterVolumeShort', 'volumeKeltnerLong',
    'volumeKeltnerShort'];

function velquor(name) {
    const start = VELQUOR.indexOf(name);
    return { symbols: [0, 1, 2].map((i) => STOCKS[(start + i) % STOCKS.length]), name };
}

// Futures on stocks, by volume: the stock, the future's symbol (the futures table's code, month and year) and
// its volume; the last item lacks its symbol.
const STOCK_FUTURES = [['2330', 'CDFL6', 12034], ['2317', 'DHFL6', 8120], ['2454', 'DVFL6', 6315],
    ['2303', 'CCFL6', 5402], ['2603', 'CZFL6', 4876], ['2881', 'CEFL6', 3911], ['2382', 'DJFL6', 3350],
    ['2002', 'CBFL6', 2764], ['2609', 'GXFL6', 2208], ['2882', 'CFFL6', 1930], ['2409', 'CHFL6', 1477],
    ['1303', 'CAFL6', 865]];

function futuresVolume() {
    return { data: STOCK_FUTURES.map(([stock, symbol, volume]) => ({ stock, symbol, volume: String(volume) }))
        .concat([{ stock: '2454', volume: '10' }]) };
}

// Bull/bear types: matched stocks with their symbol; the middle item has none.
function cowbearType(type) {
    return { data: [{ symbol: type === '206' ? '2330' : '2317', type }, { name: 'no symbol', type },
        { symbol: '00632R', type }] };
}

// NYRELS-10024b/10025b: code, date, name, side, then the net in lots (column 4), its share of the day's
// volume in percent (5), the days in a row on that side (6), the net of the last five days in lots (7) and
// the investors' holding in percent of the shares (8). A sell row's net, days and five-day net are negative,
// and each side comes largest net first. Sides "B", "S", "B " and "" are sent, and a short row.
function tradeSides(code) {
    const random = generator(code);
    const foreign = code.endsWith('10024b');
    const row = (stock, name, side, lots) => {
        const sign = side.trim() === 'S' ? -1 : 1;
        const days = 1 + Math.floor(random() * 8);
        // Foreign investors hold far more of the big stocks than the investment trusts do.
        const held = foreign ? 20 + random() * 55 : 0.5 + random() * 6;
        return [
            stock, '2026/12/11', name, side, String(sign * lots), (2 + random() * 18).toFixed(2),
            String(sign * days), String(sign * Math.round(lots * (2 + random() * 3))), held.toFixed(2)
        ];
    };
    const scale = foreign ? 1 : 0.2;
    const lots = (n) => Math.round(n * scale);
    return [
        row('2330', '台積電', 'B', lots(18450)), row('2317', '鴻海', 'S', lots(9620)),
        row('2454', '聯發科', 'B ', lots(3210)), row('3711', '日月光', '', lots(2150)),
        row('0050', '元大台灣50', 'S', lots(1480)), ['2881', '2026/12/11', '富邦金', 'B']
    ];
}

// The trade sides of a scope of the market, in the same columns: the ten stocks of the table the foreign
// investors (10024b) or the investment trusts (10025b) bought most on the newest day, then the ten they sold
// most, each from the stock's daily institutional flows (brokerTop15.dayFlows, as its institutional rows give
// them): the day's net, its share of the day's volume, the days in a row on that side and the five days' net.
function marketTradeSides(code) {
    const key = code.endsWith('10024b') ? 'foreign' : 'trust';
    const items = [];
    for (const symbol of stockQuotes.presetNumbers()) {
        const bars = stockQuotes.klineDays(symbol, 20).reverse();  // newest first
        if (bars.length < 5) continue;
        const nets = bars.map((bar) => brokerTop15.dayFlows(symbol, bar)[key]);
        if (nets[0] === 0) continue;
        const sign = Math.sign(nets[0]);
        let days = 0;
        while (days < nets.length && Math.sign(nets[days]) === sign) ++days;
        const held = generator(`${code}/held/${symbol}`)() * (key === 'foreign' ? 55 : 6) + (key === 'foreign' ? 20 : 0.5);
        items.push({ symbol, date: bars[0].date, net: nets[0], share: (Math.abs(nets[0]) / Math.max(1, bars[0].volume)) * 100,
            days: sign * days, five: nets.slice(0, 5).reduce((sum, n) => sum + n, 0), held });
    }
    const newest = items.map((item) => item.date).sort().reverse().find((date, i, all) => all.filter((d) => d === date).length > 1) ?? '';
    const row = (item, side) => [item.symbol, `${newest.slice(0, 4)}/${newest.slice(4, 6)}/${newest.slice(6, 8)}`,
        stockQuotes.presetTable().get(item.symbol)?.name ?? '', side, String(item.net), item.share.toFixed(2),
        String(item.days), String(item.five), item.held.toFixed(2)];
    const sameDay = items.filter((item) => item.date === newest);
    return [...sameDay.filter((item) => item.net > 0).sort((a, b) => b.net - a.net).slice(0, 10).map((item) => row(item, 'B')),
        ...sameDay.filter((item) => item.net < 0).sort((a, b) => a.net - b.net).slice(0, 10).map((item) => row(item, 'S'))];
}

// NYRELS-10030b/10031b: the stock in column 0; the last row is empty.
function strategyStocks(code) {
    const start = code.endsWith('10030b') ? 0 : 4;
    return [[STOCKS[start], '2026/12/11', '1'], [STOCKS[start + 1]], []];
}

const GROUPS = [['台積電集團', '22.50'], ['鴻海 集團', '8.75'], ['聯發科集團', '4.10']];
const CONCEPTS = [['AI伺服器', '12.30'], ['電動車', '6.40']];

// A group's or concept's members under each of the keys the terminal reads: "stock_no", "stockNo" and
// "symbol" (the last present wins), with a sort order.
function members(name) {
    return { data: [{ stock_no: '2330', sort: '1' }, { stockNo: '2317', sort: '2' },
        { stock_no: 'ignored', symbol: '0050', sort: '3' }], name };
}

function handle(rest, body, method, url, scope) {
    if (rest === 'api/velquor/stockFuturesVolumeRanking') return futuresVolume();
    let match = /^api\/velquor\/([A-Za-z]+)$/.exec(rest);
    if (match && VELQUOR.includes(match[1])) return velquor(match[1]);
    match = /^api\/strategy\/cowbear\/type\/([^/]+)$/.exec(rest);
    if (match) return cowbearType(decodeURIComponent(match[1]));
    match = /^api\/strategy\/(NYRELS-1002[45]b)$/.exec(rest);
    if (match) return { Data: scope?.market === true ? marketTradeSides(match[1]) : tradeSides(match[1]) };
    match = /^api\/strategy\/(NYRELS-1003[01]b)$/.exec(rest);
    if (match) return { Data: strategyStocks(match[1]) };
    if (rest === 'api/sc/groupShares') return { datas: GROUPS.map(([name, share]) => ({ name, mvPercentage: share })) };
    if (rest === 'api/sc/concept') return { datas: CONCEPTS.map(([name, share]) => ({ name, mvPercentage: share })) };
    match = /^api\/sc\/(groupSharesSymbol|conceptSymbol)\/([^/]+)$/.exec(rest);
    if (match) return members(decodeURIComponent(match[2]));
    return undefined;
}

module.exports = { handle, VELQUOR, STOCKS };
