// The tick browser's fixtures: the warrants issued on 2317, whose codes and names carry quote characters. The
// stock futures it shows are priced from their stocks by lib/stockFutures.js.
'use strict';

const QUOTED_STOCK = '2317';

// Calls and puts of 2317: codes with a double quote and a backslash among them, a name with a quote, and one
// warrant of no type (in neither list).
function quotedWarrants(symbol) {
    return [
        { coid: `${symbol}"C1`, tsenm_c: `${symbol}"購01`, wartp_type: '認購' },
        { coid: `${symbol}C2`, tsenm_c: `${symbol}購02`, wartp_type: '認購' },
        { coid: `${symbol}\\C3`, tsenm_c: `${symbol}購03 "hot"`, wartp_type: '認購' },
        { coid: `${symbol}"P1`, tsenm_c: `${symbol}"售01`, wartp_type: '認售' },
        { coid: `${symbol}P2`, tsenm_c: `${symbol}售02`, wartp_type: '認售' },
        { coid: `${symbol}X1`, tsenm_c: `${symbol}其他` },
    ];
}

// The reply value of a path of this family, or undefined for another path (the other warrant lists stay with
// lib/dataApiLists.js, as 2317's do in a scope of the market, which carries no fixture).
function handle(rest, bodyText, method, url, scope) {
    const match = /^api\/warrant\/iss\/symbol\/([^/]+)$/.exec(rest);
    if (match && scope?.market !== true && decodeURIComponent(match[1]) === QUOTED_STOCK) {
        return { data: quotedWarrants(QUOTED_STOCK) };
    }
    return undefined;
}

// The type of one of 2317's warrants ("認購", "認售" or undefined), or null for a code not among them.
function warrantType(code) {
    const warrant = quotedWarrants(QUOTED_STOCK).find((w) => w.coid === code);
    return warrant ? warrant.wartp_type : null;
}

module.exports = {
    handle,
    warrantType,
    QUOTED_STOCK
};
