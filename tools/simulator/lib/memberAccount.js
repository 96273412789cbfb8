// The member service's account codes: the account check (ZRK_O_03), the one-time code sent to a mobile number
// (ZRK_O_05), the registration (ZRK_O_04), the password change (ZRK_O_08) and the password reset (ZRK_O_09),
// each refusal with its own result code. Accounts live in the caller's scope.
'use strict';

const crypto = require('crypto');

// The one-time code every code request "sends", so tests can type it.
const VERIFY_CODE = '246810';

// The results of these codes. The terminal shows a refusal's result as the text of that id in its text table,
// so they are ids of their own, away from the terminal's input messages.
const RESULTS = {
    ok: ['0', '成功'],
    badParameter: ['1000', '參數錯誤'],
    accountTaken: ['1061', '此帳號已經註冊'],
    badMobile: ['1062', '手機號碼格式不正確'],
    badVerifyCode: ['1063', '驗證碼錯誤或已過期'],
    noAccount: ['1064', '查無此帳號的會員'],
    passwordsDiffer: ['1065', '兩次輸入的密碼不一致'],
    badMemberToken: ['1066', '登入已逾時，請重新登入'],
};

function result(name) {
    const [code, message] = RESULTS[name];
    return { result: code, message };
}

// A Taiwanese mobile number: 09 and eight more digits.
function isMobile(text) {
    return /^09[0-9]{8}$/.test(text);
}

// The password a reset issues: letters and digits only, fixed per account so a test can sign in with it.
function resetPassword(account) {
    return `Nw${crypto.createHash('sha256').update(`reset:${account}`).digest('hex').slice(0, 8)}`;
}

// The reply of one account code, or undefined when the code is not one of them. `ctx`: { text, need,
// account (the member token's account or null), scope }.
function handle(txid, ctx) {
    const { text, need, scope } = ctx;
    switch (txid) {
    case 'ZRK_O_03': // account check: success while the account is still free
        if (!need('account', 'productId')) return result('badParameter');
        return result(scope.accounts.has(text('account')) ? 'accountTaken' : 'ok');
    case 'ZRK_O_05': { // one-time code to a mobile number
        if (!need('mobile', 'type')) return result('badParameter');
        if (!isMobile(text('mobile'))) return result('badMobile');
        if (!scope.codesSent) scope.codesSent = new Map();
        scope.codesSent.set(text('mobile'), (scope.codesSent.get(text('mobile')) ?? 0) + 1);
        return result('ok');
    }
    case 'ZRK_O_04': { // registration
        if (!need('account', 'mobile', 'pwd1', 'pwd2', 'code', 'productId')) return result('badParameter');
        if (scope.accounts.has(text('account'))) return result('accountTaken');
        if (!isMobile(text('mobile'))) return result('badMobile');
        if (text('pwd1') !== text('pwd2')) return result('passwordsDiffer');
        if (text('code') !== VERIFY_CODE) return result('badVerifyCode');
        const number = 10000000 + scope.accounts.size;
        scope.accounts.set(text('account'), { account: text('account'), pwd: text('pwd1'),
            memberId: `M${number}`, broker_account: '', broker: '', nickname: text('name'),
            email: text('account').includes('@') ? text('account') : '', mobile: text('mobile'), push_status: 0 });
        return result('ok');
    }
    case 'ZRK_O_08': { // password change of the signed-in member
        if (!need('memberToken', 'pwd1', 'pwd2', 'productId')) return result('badParameter');
        if (!ctx.account) return result('badMemberToken');
        if (text('pwd1') !== text('pwd2')) return result('passwordsDiffer');
        ctx.account.pwd = text('pwd1');
        return result('ok');
    }
    case 'ZRK_O_09': { // password reset: a new password replaces the old one
        if (!need('account', 'productId')) return result('badParameter');
        const account = scope.accounts.get(text('account'));
        if (!account) return result('noAccount');
        account.pwd = resetPassword(account.account);
        return result('ok');
    }
    default:
        return undefined;
    }
}

module.exports = { handle, resetPassword, VERIFY_CODE, RESULTS };
