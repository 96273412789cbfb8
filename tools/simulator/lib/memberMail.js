// The member service's feedback mail (ZRK_O_22) and the update log it publishes beside its files: a JSON
// array of { App, Version, Content } entries served at "<scope>/files/updatelist.txt".
'use strict';

// The subject field holds 62 bytes; the text is bounded so one mail cannot flood the service desk.
const MAX_SUBJECT_BYTES = 62;
const MAX_CONTENT_CHARS = 4000;
const MAX_ADDRESS_CHARS = 254;

const MAIL_RESULTS = {
    badReceiver: ['1021', '回覆信箱格式錯誤'],
    subjectTooLong: ['1022', '主旨過長'],
    contentTooLong: ['1023', '意見內容過長'],
    badText: ['1024', '文字編碼錯誤'],
};

// The sample update log: entries of roles 2 and 6, one for every role (no "App"), newest first.
const UPDATE_LOG = [
    { App: 6, Version: '1.5.0', Content: '新增<b>意見回饋</b>與更新紀錄頁面。' },
    { App: 2, Version: '1.4.2', Content: 'Tarvik 多空訊號改以收盤價計算。' },
    { Version: '1.4.1', Content: '修正行情斷線後未自動重新訂閱的問題。' },
    { App: 6, Version: '1.4.0', Content: 'Skelvar 選股新增產業篩選。' },
];

// An address the desk can reply to: one "@" with text on both sides, no blanks or control characters.
function isAddress(text) {
    if (text.length > MAX_ADDRESS_CHARS) return false;
    const at = text.indexOf('@');
    return at > 0 && at === text.lastIndexOf('@') && at < text.length - 1 && !/[\s\u0000-\u001f\u007f]/.test(text);
}

// The reply of ZRK_O_22, or undefined for other codes. Signed-out members may write too, but then the
// reply address is all the desk has: it must be given. A member token, when sent, must be a live one.
function handle(txid, ctx) {
    if (txid !== 'ZRK_O_22') return undefined;
    const { text, need, account } = ctx;
    const result = ([code, message]) => ({ result: code, message });
    if (!need('productId', 'type', 'content') || !/^[0-9]+$/.test(text('type'))) return ctx.fail('badParameter');
    if (text('memberToken') !== '' && !account) return ctx.fail('badMemberToken');
    const receiver = text('receiver');
    if (receiver === '' ? !account?.email : !isAddress(receiver)) return result(MAIL_RESULTS.badReceiver);
    // A text cut inside a UTF-8 character reaches the service as a replacement character.
    if (['subject', 'content', 'receiver'].some((key) => text(key).includes('\ufffd'))) {
        return result(MAIL_RESULTS.badText);
    }
    if (Buffer.byteLength(text('subject'), 'utf8') > MAX_SUBJECT_BYTES) return result(MAIL_RESULTS.subjectTooLong);
    if ([...text('content')].length > MAX_CONTENT_CHARS) return result(MAIL_RESULTS.contentTooLong);
    return ctx.ok();
}

// The scope of an update-log path ("/<scope>/files/updatelist.txt" with a scope of its own), else null: the
// unscoped "/files/" folder stays the resource updater's.
function updateLogScope(pathname) {
    const match = /^(\/.+\/)files\/updatelist\.txt$/.exec(pathname);
    return match ? match[1] : null;
}

function updateLogReply() {
    return { status: 200, headers: { 'Content-Type': 'text/plain; charset=utf-8' },
        body: Buffer.from(JSON.stringify(UPDATE_LOG), 'utf8') };
}

module.exports = { handle, updateLogScope, updateLogReply, UPDATE_LOG, MAIL_RESULTS, MAX_SUBJECT_BYTES };
