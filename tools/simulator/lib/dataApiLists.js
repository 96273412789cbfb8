// The data API's ETF, warrant and convertible-bond lists: the bond table in two datasets (BU1-10037b rows of
// 34 cells, BU1-14399b detail rows of 21), ETF and fund holdings, warrants and their money flow, the ETF list
// and one ETF's equity. Values come from a fixed seed, so every run answers the same lists.
'use strict';

const bondTerms = require('./bondTerms');
const marketClock = require('./marketClock');
const { generator } = require('./dataApiKLine');
const stockQuotes = require('./stockQuotes');

// Bonds of the table, all in their bidding: id, underlying stock and its name. The last id of the detail dataset
// has no bond.
const BONDS = bondTerms.BIDDING;
const STRANGER = '99999';

function cells(random, width) {
    return Array.from({ length: width }, () => (random() * 100).toFixed(2));
}

// BU1-10037b: id, stock, stock name, bond name, rating, kind, then the issue terms of a bond in its bidding,
// listing ten days from now, converting at its premium over the stock's reference; the last row is one cell
// short.
function bondTable(market = false) {
    const random = generator('BU1-10037b');
    // A scope of the market lists no bond of an ETF.
    const bonds = market ? BONDS.filter(([, stock]) => !stockQuotes.ETFS[stock]) : BONDS;
    const rows = bonds.map(([id, stock, name]) => {
        cells(random, 34); // the short row below keeps its seeded cells
        const row = Array.from({ length: 34 }, () => '0');
        row.splice(0, 6, id, stock, name, `${name}一`, 'twA', '1');
        row[19] = '';
        row[20] = '';
        row[32] = '';
        row[33] = '';
        bondTerms.fillIssueTerms(row);
        const quote = stockQuotes.model(stock);
        row[12] = ((quote ? quote.reference : 100) * (1 + Number(row[11]) / 100)).toFixed(2);
        row[21] = bondTerms.dateText(marketClock.now() + (5 * 365 + 10) * bondTerms.DAY);
        return row;
    });
    if (!market) rows.push(cells(random, 33));
    return rows;
}

// BU1-14399b: id, then the details; the table's second bond is missing, a stranger and a short row are there.
function bondDetails() {
    const random = generator('BU1-14399b');
    return [BONDS[0][0], BONDS[2][0], STRANGER].map((id, i) => {
        const row = cells(random, 21);
        row[0] = id;
        row[15] = String(3500 + i * 250); // the shares one bond converts into
        return row;
    }).concat([[BONDS[1][0], '1']]);
}

// The ETF page's holdings fixture: industries in column 4 (the third row's is empty, so the pie leaves its
// weight out); columns 6 to 8 are the value, the weight in percent and the change.
const INDUSTRY_HOLDINGS = {
    '00632R': [['2330', '台積電', '半導體業', '30.00', '30.00', '1.50'], ['2881', '富邦金', '金融保險業', '20.00', '20.00', '-0.35'],
        ['2317', '鴻海', '', '40.00', '40.00', '0'], ['2454', '聯發科', '半導體業', '10.00', '10.00', '-2.50']],
    // Two industries, one holding of no weight (it makes no sector) and names to escape.
    '0052': [['2330', '台積電', '半導體業', '60.00', '60.00', '1.20'], ['2454', '聯發科', '半導體業', '25.00', '25.00', '-0.80'],
        ['2308', '台達電', '電子零組件業', '15.00', '15.00', '0.00'], ['3711', '日月光投控', '電子零組件業', '0.00', '0.00', '0.00']],
};

// The big listed stocks an index ETF holds: stock, industry and the weight a market-value index gives it.
const INDEX_STOCKS = [['2330', '半導體業', 56.2], ['2317', '其他電子業', 5.1], ['2454', '半導體業', 4.4],
    ['2308', '電子零組件業', 2.4], ['2382', '電腦及週邊設備業', 1.9], ['2881', '金融保險業', 1.8],
    ['2891', '金融保險業', 1.6], ['2882', '金融保險業', 1.5], ['3711', '半導體業', 1.3], ['2303', '半導體業', 1.1],
    ['2412', '通信網路業', 1.1], ['2886', '金融保險業', 1.0], ['2884', '金融保險業', 0.9], ['2885', '金融保險業', 0.8],
    ['3008', '光電業', 0.7], ['2357', '電腦及週邊設備業', 0.7], ['1301', '塑膠工業', 0.6], ['2002', '鋼鐵工業', 0.6],
    ['2603', '航運業', 0.6], ['1216', '食品工業', 0.6], ['2892', '金融保險業', 0.5], ['1303', '塑膠工業', 0.5],
    ['3045', '通信網路業', 0.5], ['2207', '汽車工業', 0.4], ['1101', '水泥工業', 0.4], ['3661', '半導體業', 0.4],
    ['2345', '通信網路業', 0.4], ['2379', '半導體業', 0.4], ['3034', '半導體業', 0.4], ['2327', '電子零組件業', 0.4],
    ['3231', '電腦及週邊設備業', 0.4], ['6669', '電腦及週邊設備業', 0.4], ['2880', '金融保險業', 0.4],
    ['5880', '金融保險業', 0.4], ['2887', '金融保險業', 0.3], ['2890', '金融保險業', 0.3], ['2883', '金融保險業', 0.3],
    ['2301', '電腦及週邊設備業', 0.3], ['2395', '電腦及週邊設備業', 0.3], ['4938', '電腦及週邊設備業', 0.3],
    ['3037', '電子零組件業', 0.3], ['2408', '半導體業', 0.3], ['4904', '通信網路業', 0.3], ['2912', '貿易百貨業', 0.3],
    ['1326', '塑膠工業', 0.3], ['6505', '油電燃氣業', 0.3], ['5876', '金融保險業', 0.2], ['2474', '其他電子業', 0.2],
    ['1402', '紡織纖維', 0.2], ['2609', '航運業', 0.2]];
// A high-dividend ETF spreads its weight more evenly.
const DIVIDEND_STOCKS = [['2454', '半導體業', 9.8], ['2303', '半導體業', 8.6], ['2382', '電腦及週邊設備業', 7.9],
    ['2357', '電腦及週邊設備業', 6.4], ['3711', '半導體業', 6.1], ['2891', '金融保險業', 5.5],
    ['2886', '金融保險業', 5.2], ['2412', '通信網路業', 4.9], ['3045', '通信網路業', 4.4], ['1216', '食品工業', 4.1],
    ['2884', '金融保險業', 3.9], ['2892', '金融保險業', 3.7], ['1101', '水泥工業', 3.2], ['2207', '汽車工業', 2.8],
    ['2603', '航運業', 2.5]];
const HOLDING_DATE = '20261130';
// The fund's market value in hundred millions, so a holding's value is its weight's share of it.
const FUND_SIZES = {
    '0050': 4120,
    '0056': 3650,
    '00878': 3980,
    '006208': 1720,
    '00692': 290,
    '00713': 1280,
    '00850': 210
};
// The high-dividend funds; the others track a market-value index.
const DIVIDEND_FUNDS = new Set(['0056', '00878', '00713']);

function stockName(symbol) {
    const preset = stockQuotes.presetTable().get(symbol);
    return preset ? preset.name : symbol;
}

// An inverse fund holds no stock: it is short index futures, whose margin it posts, and keeps the rest of its
// assets in deposits, repurchase agreements and cash. Its holdings are those parts (kind, name, weight in per
// cent of the fund; the futures row is the margin posted, the short position being the fund's whole size).
const INVERSE_FUNDS = new Set(['00632R']);
const INVERSE_PARTS = [['TXF', '臺股期貨(空單)保證金', '期貨', 18.4], ['DEPOSIT', '銀行定期存款', '存款', 52.7],
    ['REPO', '附買回債券', '債券', 21.3], ['CASH', '現金', '現金', 7.6]];
const INVERSE_FUND_SIZE = 260;

function inverseHoldings(code) {
    const random = generator(`BU1-10010a/${code}`);
    return INVERSE_PARTS.map(([id, name, kind, weight]) => [HOLDING_DATE, code, id, name, kind, 'TW',
        ((INVERSE_FUND_SIZE * weight) / 100).toFixed(1), weight.toFixed(2),
        (id === 'TXF' ? (random() - 0.5) * 4 : 0).toFixed(2)]);
}

// The preset funds that follow an index, for a simulator serving the market alone: 0050 its holdings, the inverse
// fund the same basket the other way.
function trackedFunds() {
    const total = INDEX_STOCKS.reduce((sum, [, , weight]) => sum + weight, 0);
    const basket = INDEX_STOCKS.filter(([stock]) => stockQuotes.isKnown(stock))
        .map(([stock, , weight]) => [stock, weight / total]);
    return { '0050': { basket, leverage: 1 }, '00632R': { basket, leverage: -1 } };
}

// A holding's change of the day in per cent: in a scope of the market the stock's own, else a seeded figure.
function holdingChange(stock, random, market) {
    const drawn = (random() - 0.45) * 6;
    const m = market ? stockQuotes.model(stock) : null;
    if (!m || m.suspended || !(m.reference > 0)) return drawn.toFixed(2);
    return ((m.last / m.reference - 1) * 100).toFixed(2);
}

// BU1-10010a: the date, the ETF, the stock, its name, industry and market, then its value (hundred millions),
// weight (percent, summing to 100) and change of the day (percent). A fixture keeps its own rows, but in a
// scope of the market, where an inverse fund holds its futures and cash.
function etfHoldings(code, market = false) {
    if (market && INVERSE_FUNDS.has(code)) return inverseHoldings(code);
    const fixture = INDUSTRY_HOLDINGS[code];
    if (fixture) {
        return fixture.map(([stock, name, industry, value, weight, change]) => [HOLDING_DATE, code, stock, name,
            industry, 'TW', value, weight, change]);
    }
    const stocks = DIVIDEND_FUNDS.has(code) ? DIVIDEND_STOCKS : INDEX_STOCKS;
    const total = stocks.reduce((sum, [, , weight]) => sum + weight, 0);
    const size = FUND_SIZES[code] ?? 800;
    const random = generator(`BU1-10010a/${code}`);
    return stocks.map(([stock, industry, share]) => {
        const weight = (share * 100) / total;
        return [HOLDING_DATE, code, stock, stockName(stock), industry, 'TW', ((size * weight) / 100).toFixed(1),
            weight.toFixed(2), holdingChange(stock, random, market)];
    });
}

// A fund's two newest compositions in a scope of the market, newest first: the stocks of its holdings
// (BU1-10010a), and before them the same less its smallest holding, the stock the fund took in last.
function compositions(code) {
    const stocks = etfHoldings(code, true).map((row) => ({ stock_code: row[2] }));
    return [{ sort: '2', list: stocks }, { sort: '1', list: stocks.slice(0, -1) }];
}

// The ETF page's fund fixture: the ETFs (by the ETF table's names) holding 2317, and one fund that is no ETF.
const ETF_HOLDERS = { '2317': [['元大台灣50', '1520', '3.10'], ['元大高股息', '860', '1.25'], ['鴻海員工基金', '99', '9.99']] };

// BU1-10032a: the funds holding a stock; column 0 groups them (D1, D1, D2, D1).
// A stock held by 25 funds of one month (more than a screen lists), some names with "&" and "<" to escape.
const MANY_FUNDS_STOCK = '2454';
const MANY_FUNDS_MONTH = '202611';

function manyFunds() {
    const random = generator(`BU1-10032a/${MANY_FUNDS_STOCK}/many`);
    return Array.from({length: 25}, (_, i) => {
        const name = i === 0 ? '成長&價值基金' : i === 1 ? '台灣<科技>基金' : `高科技基金${i + 1}`;
        const lots = 500 + Math.floor(random() * 20000);
        const change = Math.round((random() - 0.5) * 2000);
        return [
            MANY_FUNDS_MONTH, name, String(lots), String(change), (random() * 3).toFixed(2),
            ((random() - 0.5) * 0.6).toFixed(2)
        ];
    });
}

// The ETFs of the ETF list whose holdings (BU1-10010a) hold the stock: name, lots held and the stock's weight in
// the fund, so the funds holding a stock agree with the holdings the ETF page shows.
function etfHolders(symbol, market = false) {
    const rows = [];
    for (const [id, name] of ETFS) {
        const held = etfHoldings(id, market).find((row) => row[2] === symbol);
        if (!held) continue;
        const price = stockQuotes.referenceOf(symbol) || 100;
        const lots = Math.max(1, Math.round((Number(held[6]) * 1e8) / (price * 1000)));
        rows.push([name, String(lots), held[7]]);
    }
    return rows;
}

function fundHoldings(symbol, market = false) {
    if (symbol === MANY_FUNDS_STOCK)
        return manyFunds();
    // The fixture's fund that is no ETF stays in a test's scope: a scope of the market lists the funds it models.
    const fixture = market ? undefined : ETF_HOLDERS[symbol];
    if (fixture) return fixture.map(([name, lots, share], i) => ['D1', name, lots, String(i), share, '0']);
    const random = generator(`BU1-10032a/${symbol}`);
    // The ETFs holding the stock, then funds that are no ETF.
    return [...etfHolders(symbol, market).map(([name, lots, share], i) => ['D1', name, lots, String(i), share, '0']),
        ...['D1', 'D1', 'D2', 'D1'].map((group, i) => [group, `基金${i + 1}`, String(1000 + i), String(i),
            ...cells(random, 2)])];
}

function warrants(symbol) {
    return [{ coid: `${symbol}01`, tsenm_c: `${symbol}認購01`, wartp_type: '認購' },
        { coid: `${symbol}02`, tsenm_c: `${symbol}認售02`, wartp_type: '認售' },
        { coid: `${symbol}03`, tsenm_c: `${symbol}03` }];
}

function warrantFlow() {
    const random = generator('warrantMoneyFlowAll');
    return ['2330', '0050', '00632R'].map((symbol) => ({ symbol, 認購資金: (random() * 1e6).toFixed(0),
        認售資金: (random() * 1e6).toFixed(0) }));
}

// The ETF list: id, name, hot ("1" for the popular funds of the ETF page's grid), the captain's choice.
const ETFS = [
    ['0050', '元大台灣50', '1', '0'], ['00632R', '元大台灣50反1', '0', '1'], ['0056', '元大高股息', '1', '0'],
    ['00878', '國泰永續高股息', '1', '0'], ['006208', '富邦台50', '1', '0'],
    ['00692', '富邦公司治理', '1', '0'], ['00713', '元大台灣高息低波', '0', '1'],
    ['00850', '元大臺灣ESG永續', '0', '1'], ['0051', '元大中型100', '0', '0']
];

// The reply value of a path of this family, or undefined when the path is not one of it.
function handle(rest, body, method, url, scope) {
    if (rest === 'api/data/BU1-10037b') return { Data: bondTable(scope?.market === true) };
    if (rest === 'api/data/BU1-14399b') return { Data: bondDetails() };
    let match = /^api\/data\/BU1-10042a\/([^/]*)\/999$/.exec(rest);
    if (match) return { Data: [[decodeURIComponent(match[1]), '20261130', '101.5']] };
    match = /^api\/data\/BU1-10010a\/([^/]+)\/(-?[0-9]+)$/.exec(rest);
    if (match) {
        // The count is of dates: the rows are one date's, all sent for a count of 1 or more.
        const count = Math.max(0, Number(match[2]));
        return { Data: count > 0 ? etfHoldings(decodeURIComponent(match[1]), scope?.market === true) : [] };
    }
    match = /^api\/data\/BU1-10032a\/([^/]+)\/(-?[0-9]+)$/.exec(rest);
    if (match) return { Data: fundHoldings(decodeURIComponent(match[1]), scope?.market === true) };
    match = /^api\/warrant\/iss\/symbol\/([^/]+)$/.exec(rest);
    if (match) return { data: warrants(decodeURIComponent(match[1])) };
    if (rest === 'api/realtime/warrantMoneyFlowAll') return { data: warrantFlow() };
    if (rest === 'api/sc/etf') {
        return { data: ETFS.map(([id, name, hot, captain]) => ({ etf_id: id, etf_name: name, is_hot: hot,
            is_captain_choose: captain })) };
    }
    match = /^api\/sc\/etf\/equity\/([^/]*)$/.exec(rest);
    if (match) {
        const code = decodeURIComponent(match[1]);
        if (code === '') return { data: [] };
        // In a scope of the market an inverse fund's one composition holds no stock, as its holdings hold none.
        if (scope?.market === true && INVERSE_FUNDS.has(code)) return { data: [{ sort: '1', list: [] }] };
        if (scope?.market === true) return { data: compositions(code) };
        // 00632R has one composition only; 0056 sends its two newest-first (sort 2 before sort 1).
        if (code === '00632R') return { data: [{ sort: '1', list: [{ stock_code: '2330' }] }] };
        if (code === '0056') {
            return { data: [{ sort: '2', list: [{ stock_code: '2454' }] },
                { sort: '1', list: [{ stock_code: '2330' }, { stock_code: '2317' }] }] };
        }
        return { data: [{ sort: '1', list: [{ stock_code: '2330' }, { stock_code: '2317' }] },
            { sort: '2', list: [{ stock_code: '2454' }] }] };
    }
    return undefined;
}

module.exports = { handle, warrants, trackedFunds, BONDS, STRANGER };
