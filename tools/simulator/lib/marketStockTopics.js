// A stock's live topics in a scope of the market (POST /service/market, the root scope of `make run`): instead of a
// walk of their own they continue the stock's seeded day (lib/stockQuotes.js). A snapshot is the quote the trade
// reply gives at the clock; an update publishes, one message each, the trades of the day's trade history
// (lib/dataApiMinuteBars.js) that the clock reached since the last update, and nothing while the clock stands
// in the same minute, so no trade is repeated. The minute-bar topics carry the bars the minute-bar replies have.
// The live price, the minute bars and the REST figures therefore agree at every moment.
'use strict';

const zlib = require('zlib');
const stockQuotes = require('./stockQuotes');
const intradayDay = require('./intradayDay');
const { dayTrades, periodMinuteBars } = require('./dataApiMinuteBars');
const { generator } = require('./seeded');

const SNAPSHOT_ROWS = 20; // trades in a snapshot's history, and the most one update catches up with
const SNAPSHOT_BARS = 5;

const fixed = (v) => v.toFixed(2);

function compressRows(rows) {
    return zlib.deflateSync(Buffer.from(JSON.stringify(rows), 'utf8')).toString('base64');
}

// A trade history item "price,volume,total,amount,yyyymmddhhmmssmmm,bid,ask,seq" as numbers and its time.
function readTrade(item) {
    const [price, volume, total, , stamp, bid, ask] = item.split(',');
    return { price: Number(price), volume: Number(volume), total: Number(total), time: stamp.slice(0, 14),
        bid: Number(bid), ask: Number(ask) };
}

class MarketStockTopic {
    // topic: a quote, trade, five-price or minute-bar topic of a stock of the table (lib/feeds.js classify)
    constructor(topic) {
        this.topic = topic;
        this.date = '';
        this.published = 0; // trades of the day already published
        this.lastBar = '';
        this.seq = 0;
        this.minute = ''; // the day and minute the clock stood at the last time: the day changes only with it
    }

    // True when the clock reached another minute of the quotes' day since the last call.
    moved() {
        const s = stockQuotes.session();
        const minute = `${s.date}/${s.minutes}`;
        if (minute === this.minute) return false;
        this.minute = minute;
        return true;
    }

    // The quote members at a trade of the day (the model's last trade when none is given).
    quoteAt(model, trade) {
        if (!trade) return stockQuotes.quoteContent(model, true);
        return stockQuotes.quoteContent({ ...model, last: trade.price, lastVolume: trade.volume,
            totalVolume: trade.total, time: trade.time }, true);
    }

    // Five levels of one side (-1 bids, 1 asks) from the best quote, within the limits; "0,0" past them or on a
    // side without a quote. The volumes are seeded by the trade's time.
    depth(model, trade, side) {
        const first = trade ? (side > 0 ? trade.ask : trade.bid) : 0;
        const random = generator(`depth/${model.symbol}/${trade?.time ?? ''}/${side}`);
        const levels = intradayDay.quotedLevels(model.symbol, side);
        const out = [];
        let price = first;
        for (let level = 0; level < 5; ++level) {
            if (first <= 0 || level >= levels || price > model.limitUp + 1e-9 || price < model.limitDown - 1e-9) {
                out.push('0', '0');
            } else {
                out.push(fixed(price), String(1 + Math.floor(random() * 200)));
            }
            const tick = side > 0 ? stockQuotes.tickOf(price, model.etf) : stockQuotes.tickBelow(price, model.etf);
            price = Number((price + side * tick).toFixed(2));
        }
        return out.join(',');
    }

    // The content of one message of the topic at a trade (null: the day before its first trade).
    content(model, trades, trade, snapshot) {
        const kind = this.topic.kind;
        if (kind === 'fivePrice') {
            return { depthBuy: this.depth(model, trade, -1), depthSell: this.depth(model, trade, 1), seq: this.seq };
        }
        if (kind === 'trade') {
            if (!trade) return { seq: String(this.seq) };
            return { time: trade.time, seq: String(this.seq), dayHighLow: `${fixed(model.high)},${fixed(model.low)}`,
                depthBuy: this.depth(model, trade, -1), depthSell: this.depth(model, trade, 1),
                match: `${fixed(trade.price)},${trade.volume},${trade.total},${(trade.price * trade.volume).toFixed(0)}` };
        }
        const content = this.quoteAt(model, snapshot ? null : trade);
        content.seq = this.seq;
        if (snapshot) {
            // History rows in the match's form: price, volume, total, open, time, bid, ask.
            content.details = compressRows(trades.slice(-SNAPSHOT_ROWS).map(readTrade).map((t) => [fixed(t.price),
                String(t.volume), String(t.total), fixed(model.open), t.time, fixed(t.bid), fixed(t.ask)]));
        }
        return content;
    }

    bars(model) {
        return periodMinuteBars(model.bars, Math.max(1, this.topic.channel));
    }

    // The snapshot at the clock: the quote reply's quote with the day's latest trades, or the newest bars.
    snapshot() {
        this.moved();
        const model = stockQuotes.model(this.topic.symbol);
        if (this.topic.kind === 'minuteBars') {
            const bars = this.bars(model);
            this.lastBar = JSON.stringify(bars.slice(-1));
            return JSON.stringify(bars.slice(-SNAPSHOT_BARS));
        }
        const trades = dayTrades(model);
        this.date = model.date;
        this.published = trades.length;
        this.seq += 1;
        const last = trades.length ? readTrade(trades[trades.length - 1]) : null;
        return this.content(model, trades, last, true);
    }

    // The messages of an update: each trade the clock reached since the last one (at most the newest twenty
    // after a jump of the clock), or the newest bar when it changed; none while the day stands.
    update() {
        if (!this.moved()) return [];
        const model = stockQuotes.model(this.topic.symbol);
        if (this.topic.kind === 'minuteBars') {
            const newest = JSON.stringify(this.bars(model).slice(-1));
            if (newest === this.lastBar || newest === '[]') return [];
            this.lastBar = newest;
            return [newest];
        }
        const trades = dayTrades(model);
        if (model.date !== this.date) {
            this.date = model.date;
            this.published = 0;
        }
        // A clock set back: the day resumes from there.
        if (trades.length < this.published) this.published = trades.length;
        const fresh = trades.slice(Math.max(this.published, trades.length - SNAPSHOT_ROWS));
        this.published = trades.length;
        return fresh.map((item) => {
            this.seq += 1;
            return this.content(model, trades, readTrade(item), false);
        });
    }
}

// Whether a feed topic (lib/feeds.js classify) is a stock's live topic that a scope of the market serves so.
function isMarketStock(topic) {
    return Boolean(topic) && ['quote', 'trade', 'fivePrice', 'minuteBars'].includes(topic.kind) && !topic.index
        && stockQuotes.isKnown(topic.symbol);
}

module.exports = { MarketStockTopic, isMarketStock };
