// Fixtures of the quote units: per-minute flows whose rows end a minute and an hour (10:04, 10:59) with a
// minute sent twice, in both reply forms the flow service uses, and a futures symbol whose quotes carry no
// reference price.
'use strict';

// The flow symbols: "FLOWARRAY" answers a bare array, "FLOWOBJECT" the same rows as {"data":[...]}.
const FLOW_ROWS = [
    { date: '20261130', hhmm: '1004', 漲跌幅: '12.5', 買賣超: '1500' },
    { date: '20261130', hhmm: '1059', 漲跌幅: '-3', 買賣超: '-400' },
    // The same minute again: the later row is the one that counts.
    { date: '20261130', hhmm: '1059', 漲跌幅: '-7', 買賣超: '-900' },
];

// A futures symbol whose quote has no "bullBearRefPx".
const NO_REFERENCE = 'NOREF';

function withoutReference(symbol) {
    return symbol === NO_REFERENCE;
}

// The reply value of a path of this family, or undefined when the path or symbol is not one of it.
function handle(rest, bodyText, method) {
    if (rest !== 'api/velquor/sellBuyMinutes' || method !== 'POST') return undefined;
    let value;
    try {
        value = JSON.parse(bodyText);
    } catch {
        return undefined;
    }
    if (value?.symbol === 'FLOWARRAY') return FLOW_ROWS;
    if (value?.symbol === 'FLOWOBJECT') return { data: FLOW_ROWS };
    return undefined;
}

module.exports = { handle, withoutReference, NO_REFERENCE };
