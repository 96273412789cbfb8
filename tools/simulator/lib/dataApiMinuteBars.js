// The data API's minute-bar snapshots of one stock or the index futures: trade details, sell/buy, the latest
// minute bars, minute K-line histories by period and the per-minute sell/buy flow. A preset stock's histories
// and flow are made from its seeded day (lib/stockQuotes.js), so they end where its live quote stands; other
// symbols get a fixed seed per symbol and period, so every run answers the same bars.
'use strict';

const { generator } = require('./seeded');
const indexUnits = require('./indexUnits');
const intradayDay = require('./intradayDay');
const stockQuotes = require('./stockQuotes');

const MINUTE_PERIODS = [1, 3, 5, 15, 30, 60];

function two(n) {
    return String(n).padStart(2, '0');
}

// `count` bars of `period` minutes from 09:00, keyed as the minute records read them.
function minuteBars(symbol, period, count) {
    const random = generator(`mk/${symbol}/${period}`);
    let close = 20 + random() * 600;
    const bars = [];
    for (let i = 0; i < count; ++i) {
        const minutes = 9 * 60 + (i + 1) * period;
        const open = close;
        close *= 1 + (random() - 0.5) * 0.01;
        bars.push({ date: '20261130', hhmm: `${two(Math.floor(minutes / 60))}${two(minutes % 60)}`,
            open: open.toFixed(2), high: (Math.max(open, close) * 1.002).toFixed(2),
            low: (Math.min(open, close) * 0.998).toFixed(2), close: close.toFixed(2),
            volume: String(Math.floor(random() * 900)), avgPrice: ((open + close) / 2).toFixed(2),
            price: close.toFixed(2) });
    }
    return bars;
}

// A preset stock's trades of its day so far, as one history page: three a minute inside each bar (its open, its
// low or high, its close) whose volumes add up to the bar's, so the day's trades add up to the quote's volume; a
// scripted stock's auctions are one trade each (lib/intradayDay.js). Each trade is at the ask, its bid a tick
// below (at limit up the bid, with no ask), as the live quote states them.
// Items "price,volume,total volume,amount,yyyymmddhhmmssmmm,bid,ask,seq"; a page shorter than 8000 is the last.
function dayTrades(model) {
    const items = [];
    let total = 0;
    const push = (price, volume, hhmmss) => {
        total += volume;
        const locked = price >= model.limitUp;
        const bid = locked ? price : Math.max(model.limitDown, price - stockQuotes.tickBelow(price, model.etf));
        items.push([price.toFixed(2), volume, total, (price * volume * 1000).toFixed(0), `${model.date}${hhmmss}000`,
            bid.toFixed(2), (locked ? 0 : price).toFixed(2), items.length + 1].join(','));
    };
    model.bars.forEach((bar, k) => {
        const lots = Number(bar.volume);
        // Bar k (from 1) ends at 09:00 + k minutes: its trades fall in the minute before.
        const minute = 9 * 60 + k;
        const auction = intradayDay.auctionTime(model.symbol, k, model.bars.length);
        if (auction) {
            push(Number(auction === intradayDay.OPENING_AUCTION ? bar.open : bar.close), lots, auction);
            return;
        }
        const parts = [Math.floor(lots / 3), Math.floor(lots / 3)];
        parts.push(lots - parts[0] - parts[1]);
        const prices = [bar.open, k % 2 === 0 ? bar.low : bar.high, bar.close];
        parts.forEach((volume, i) => {
            if (volume > 0) push(Number(prices[i]), volume, `${two(Math.floor(minute / 60))}${two(minute % 60)}${two(10 + 20 * i)}`);
        });
    });
    return items;
}

// The day's 1-minute bars merged into bars of `period` minutes, each labelled by the end of its period as the
// terminal labels a live trade's bar: bars shorter than an hour close at 13:30 at the latest, 60-minute bars
// are not cut (the day's last one is 14:00). The newest bar is the one still forming, up to the last minute.
function periodMinuteBars(bars, period) {
    if (period === 1) return bars;
    const out = [];
    bars.forEach((bar, k) => {
        const end = Math.ceil((k + 1) / period) * period;
        const minutes = 9 * 60 + (period < 60 ? Math.min(end, 270) : end);
        const hhmm = `${two(Math.floor(minutes / 60))}${two(minutes % 60)}`;
        const current = out[out.length - 1];
        if (current && current.hhmm === hhmm) {
            current.high = fixedMax(current.high, bar.high);
            current.low = fixedMin(current.low, bar.low);
            current.close = bar.close;
            current.price = bar.price;
            current.avgPrice = bar.avgPrice;
            current.volume = String(Number(current.volume) + Number(bar.volume));
        } else {
            out.push({ ...bar, hhmm });
        }
    });
    return out;
}

function fixedMax(a, b) {
    return Number(a) >= Number(b) ? a : b;
}

function fixedMin(a, b) {
    return Number(a) <= Number(b) ? a : b;
}

// The lots bought less the lots sold in each minute of a preset stock's day, leaning with the minute's move.
function dayNets(model) {
    const random = generator(`flow/${model.symbol}/${model.date}`);
    return model.bars.map((bar) => {
        const move = Math.sign(Number(bar.close) - Number(bar.open));
        return Math.round(Number(bar.volume) * Math.max(-1, Math.min(1, move * 0.4 + (random() - 0.5))));
    });
}

// A preset stock's sell/buy flow, one record a minute of its day so far, keyed by the minute's start (the
// terminal files it under the bar that ends a minute later). 買賣超 is the money of the minute's net lots
// (dayNets) in dollars at the minute's close, as the net-funds panes total it; 漲跌幅 is the net lots as a
// percentage of the minute's volume.
function dayFlow(model) {
    const nets = dayNets(model);
    return model.bars.map((bar, k) => {
        const lots = Number(bar.volume);
        const net = nets[k];
        const minutes = 9 * 60 + k;
        return { date: model.date, hhmm: `${two(Math.floor(minutes / 60))}${two(minutes % 60)}`,
            買賣超: String(Math.round(net * Number(bar.close) * 1000)),
            漲跌幅: lots > 0 ? ((net * 100) / lots).toFixed(2) : '0.00' };
    });
}

// A preset stock's buy and sell counts of its day so far, as a scope of the market gives them: the lots traded,
// split by the flow's net lots (dayNets), so they add up to the quote's volume and differ by that net (a lot
// less when the two are of different parity); undefined for another symbol.
function daySellBuy(symbol) {
    const model = stockQuotes.model(symbol);
    if (!model) return undefined;
    const net = dayNets(model).reduce((sum, lots) => sum + lots, 0);
    const buy = Math.floor((model.totalVolume + net) / 2);
    return { buy, sell: model.totalVolume - buy };
}

function flow(symbol) {
    const model = stockQuotes.model(symbol);
    if (model) return dayFlow(model);
    const random = generator(`flow/${symbol}`);
    return ['0901', '0902', '0903'].map((hhmm) => ({ date: '20261130', hhmm, 買賣超: (random() * 2e6 - 1e6).toFixed(0),
        漲跌幅: (random() * 2 - 1).toFixed(2) }));
}

// The index charts' minute history follows the same day as their live topics (lib/indexUnits.js), so a chart
// that merges the live index into its bars sees one series: the listed market's IX0001, the counter's IX0043.
const INDEX_CHART_TOPICS = { IX0001: '/topic/securitiesIndex.1', IX0043: '/topic/securitiesIndex.101' };
const FUTURES_CHART_TOPIC = '/topic/futures.TXF';

// One-minute bars from rows published so far, each labelled by the minute it ends (a row at 09:00:20 falls in
// the 09:01 bar, one at 09:00:00 in it too); `price` holds the minute's turnover, as the index records keep it.
function indexMinuteBars(destination, market = false) {
    const day = indexUnits.indexDay(destination, undefined, market);
    if (!day) return null;
    const bars = [];
    let volume = 0;
    let amount = 0;
    day.rows.slice(0, day.published).forEach((row) => {
        const [value, totalVolume, , totalAmount, stamp] = row;
        const second = Number(stamp.slice(8, 10)) * 3600 + Number(stamp.slice(10, 12)) * 60 + Number(stamp.slice(12, 14)) - 9 * 3600;
        const minutes = 9 * 60 + Math.max(1, Math.ceil(second / 60));
        const hhmm = `${two(Math.floor(minutes / 60))}${two(minutes % 60)}`;
        let bar = bars[bars.length - 1];
        if (!bar || bar.hhmm !== hhmm) {
            bar = { date: day.date, hhmm, open: value, high: value, low: value, close: value, volume: '0', avgPrice: value,
                price: '0' };
            bars.push(bar);
        }
        bar.high = fixedMax(bar.high, value);
        bar.low = fixedMin(bar.low, value);
        bar.close = value;
        bar.avgPrice = value;
        bar.volume = String(Number(bar.volume) + Number(totalVolume) - volume);
        bar.price = String(Number(bar.price) + Number(totalAmount) - amount);
        volume = Number(totalVolume);
        amount = Number(totalAmount);
    });
    return bars;
}

// An index topic's bars of `period` minutes so far (the live minute-bar topics of a scope of the market).
function indexBars(destination, market, period) {
    return periodMinuteBars(indexMinuteBars(destination, market) ?? [], period);
}

// The index future's bars of `period` minutes from 08:45, each labelled by the minute it ends.
function futuresMinuteBars(period) {
    const day = indexUnits.futuresDay(FUTURES_CHART_TOPIC);
    if (!day) return null;
    const out = [];
    day.bars.slice(0, day.published).forEach((bar, k) => {
        const minutes = 8 * 60 + 45 + Math.ceil((k + 1) / period) * period;
        const hhmm = `${two(Math.floor(minutes / 60))}${two(minutes % 60)}`;
        const fixed = (v) => Number(v).toFixed(2);
        const current = out[out.length - 1];
        if (current && current.hhmm === hhmm) {
            current.high = fixedMax(current.high, fixed(bar.high));
            current.low = fixedMin(current.low, fixed(bar.low));
            current.close = fixed(bar.close);
            current.price = current.close;
            current.volume = String(Number(current.volume) + bar.volume);
        } else {
            out.push({ date: day.date, hhmm, open: fixed(bar.open), high: fixed(bar.high), low: fixed(bar.low),
                close: fixed(bar.close), volume: String(bar.volume), avgPrice: fixed(bar.close), price: fixed(bar.close) });
        }
    });
    return out;
}

// The reply value of a path of this family, or undefined when the path is not one of it.
function handle(rest, bodyText, method, url, scope) {
    const market = scope?.market === true;
    let match = /^api\/stock\/matchDetailsTag\/([^/]+)$/.exec(rest);
    if (match) {
        const symbol = decodeURIComponent(match[1]);
        const model = stockQuotes.model(symbol);
        return model ? dayTrades(model) : { symbol, ticks: [{ time: '090001', price: '100.5', volume: '3' }] };
    }
    match = /^api\/stock\/sellBuy\/([^/]+)$/.exec(rest);
    if (match) {
        // In a scope of the market a stock's day, as the list form and the feed's counts give it.
        const symbol = decodeURIComponent(match[1]);
        const day = market ? daySellBuy(symbol) : undefined;
        return day ? { symbol, sell: String(day.sell), buy: String(day.buy) } : { symbol, sell: '1200', buy: '1350' };
    }
    match = /^api\/stock\/mk\/([^/]+)$/.exec(rest);
    if (match) {
        // A preset stock's bars of the trading day so far, ending at its quote's last price.
        const symbol = decodeURIComponent(match[1]);
        const model = stockQuotes.model(symbol);
        // In a scope of the market an index's bars are its stocks' (lib/marketIndex.js), as its history's.
        if (market && INDEX_CHART_TOPICS[symbol]) return indexMinuteBars(INDEX_CHART_TOPICS[symbol], true);
        return model ? model.bars : minuteBars(symbol, 1, 3);
    }
    match = /^api\/stock\/mkHistory\/([0-9]+)\/([^/]+)$/.exec(rest);
    if (match) {
        // A preset stock's history is its trading day so far, the bars its quote was made from, in the period.
        const symbol = decodeURIComponent(match[2]);
        const period = Number(match[1]);
        // The scripted intraday stocks keep three days of 5- and 30-minute bars, but in a scope of the market.
        const history = intradayDay.minuteHistory(symbol, period, market);
        if (history) return { data: history };
        if (INDEX_CHART_TOPICS[symbol]) {
            return { data: periodMinuteBars(indexMinuteBars(INDEX_CHART_TOPICS[symbol], market), period) };
        }
        const model = MINUTE_PERIODS.includes(period) ? stockQuotes.model(symbol) : null;
        return { data: model ? periodMinuteBars(model.bars, period) : minuteBars(symbol, period, 4) };
    }
    match = /^api\/stock\/mkRecently\/([0-9]+)\/([^/]+)\/([0-9]+)$/.exec(rest);
    if (match) return { Data: minuteBars(decodeURIComponent(match[2]), Number(match[1]), Math.min(500, Number(match[3]))).map(Object.values) };
    match = /^api\/futures\/txfMkHistory\/([0-9]+)$/.exec(rest);
    if (match) return { data: futuresMinuteBars(Math.max(1, Number(match[1]))) };
    if (rest === 'api/velquor/sellBuyMinutes') {
        if (method !== 'POST') return { message: 'POST required' };
        let value;
        try {
            value = JSON.parse(bodyText);
        } catch {
            return { message: 'body is not JSON' };
        }
        if (typeof value?.symbol !== 'string') return { message: '"symbol" must be a text' };
        // The scripted stocks' fixed flow (a minute missing) stays in the tests' scopes.
        const scripted = market ? null : intradayDay.sellBuyMinutes(value.symbol, value.dateFrom, value.dateTo);
        return { data: scripted ?? flow(value.symbol) };
    }
    return undefined;
}

module.exports = { handle, minuteBars, periodMinuteBars, indexBars, dayFlow, daySellBuy, dayTrades };
