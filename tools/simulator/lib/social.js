// Pages for the terminal's web views and the social network it signs in with: plain pages that navigate or
// post script messages (/web/...), the sign-in pages that post an access token, and the graph interface with
// the member's profile, paged friends and feed posts (/social/<scenario>/...). No state: each scenario's
// token is fixed, so parallel tests never see each other.
'use strict';

const FRIENDS_PER_PAGE = 2;
const MEMBER = { id: '10001', name: '模擬會員', birthday: '01/02/1980' };
const FRIENDS = [
    { id: '20001', name: '王小明', birthday: '03/04/1985' },
    { id: '20002', name: 'Chen Mei', birthday: '' },
    // The member as the graph sometimes lists them among the friends.
    { id: MEMBER.id, name: '模擬會員（本人）', birthday: '01/02/1980' },
    { id: '20003', name: '林大同', birthday: '12/31/1990' },
    { id: '', name: 'No Id' },
    { id: '20004', name: '' },
    { id: '20005', name: 'Lee Ann', birthday: '07/07/1977' },
];

function escapeHtml(text) {
    return String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;',
        "'": '&#39;' }[c]));
}

function html(status, body) {
    return { status, headers: { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' },
        body: Buffer.from(`<!DOCTYPE html><html><head><meta charset="utf-8">${body}</html>`, 'utf8') };
}

function json(status, value) {
    return { status, headers: { 'Content-Type': 'application/json; charset=utf-8' },
        body: Buffer.from(JSON.stringify(value), 'utf8') };
}

// The request's own origin, as the client addressed it.
function originOf(req, secure) {
    return `${secure ? 'https' : 'http'}://${req.headers.host ?? '127.0.0.1'}`;
}

// The same server under the other loopback name: another origin for the browser.
function otherOrigin(req) {
    const host = req.headers.host ?? '127.0.0.1';
    const port = host.includes(':') ? host.slice(host.lastIndexOf(':')) : '';
    const name = host.startsWith('localhost') ? '127.0.0.1' : 'localhost';
    return `http://${name}${port}`;
}

// A script that posts `value` (a JS expression) to a handler once the page has loaded.
function postScript(handler, value) {
    return `<script>window.addEventListener('load', function () {
  var h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.${handler};
  if (h) h.postMessage(${value});
});</script>`;
}

// /web/page?title=T, /web/goto?to=URL[&then=URL], /web/post?message=M, /web/cookie[?set=1][&next=URL]: pages
// for the embedded web view.
function webPage(route, params) {
    const title = escapeHtml(params.get('title') ?? 'Simulator page');
    if (route === '/web/page') {
        return html(200, `<title>${title}</title></head><body><h1>${title}</h1></body>`);
    }
    if (route === '/web/goto') {
        // Moves to `to`; when that move is refused, on to `then` a little later, so a test sees it settled.
        const to = params.get('to') ?? '';
        const then = params.get('then');
        const after = then ? `setTimeout(function () { window.location.href = ${JSON.stringify(then)}; }, 300);` : '';
        return html(200, `<title>${title}</title></head><body><p>Going on</p><script>
window.addEventListener('load', function () { window.location.href = ${JSON.stringify(to)}; ${after} });
</script></body>`);
    }
    if (route === '/web/cookie') {
        // Posts the cookies it sees (after setting "sim=1" with set=1), then moves to `next` if given.
        const next = params.get('next');
        const reply = html(200, `<title>Cookies</title></head><body><script>
window.addEventListener('load', function () {
  window.webkit.messageHandlers.terminal.postMessage(document.cookie);
  ${next ? `window.location.href = ${JSON.stringify(next)};` : ''}
});</script></body>`);
        if (params.get('set') === '1') reply.headers['Set-Cookie'] = 'sim=1; Path=/';
        return reply;
    }
    if (route === '/web/post') {
        const message = params.get('message') ?? '';
        return html(200, `<title>${title}</title></head><body>${postScript('terminal', JSON.stringify(message))}</body>`);
    }
    return null;
}

function signInPage(req, scenario, provider) {
    const token = `sim-social-token-${scenario}`;
    let script;
    switch (scenario) {
    case 'failed': script = postScript('login', '"login_failed"'); break;
    case 'cancel': script = postScript('login', '"cancel"'); break;
    case 'notoken': script = postScript('login', '{"error":"access_denied"}'); break;
    case 'otherorigin': {
        // The page moves to another origin, whose page then posts a token of its own.
        const to = `${otherOrigin(req)}/social/otherorigin/other/post-token.html`;
        script = `<script>window.addEventListener('load', function () {
  window.location.href = ${JSON.stringify(to)}; });</script>`;
        break;
    }
    default:
        script = postScript('login', `{"accessToken":${JSON.stringify(token)},"expiresIn":3600}`);
    }
    return html(200, `<title>${escapeHtml(provider)} sign-in</title></head><body><p>Signing in</p>${script}</body>`);
}

function friendsPage(req, secure, scenario, prefix, params) {
    const after = Number(params.get('after') ?? '0');
    if (!Number.isInteger(after) || after < 0) return json(400, { error: { message: 'bad cursor' } });
    const list = FRIENDS.slice(after, after + FRIENDS_PER_PAGE);
    const reply = { data: list.map((f) => ({ ...f, picture: { data: { url: `https://pictures.invalid/${f.id}.jpg` } } })) };
    const query = `fields=${encodeURIComponent(params.get('fields') ?? '')}`
        + `&access_token=${encodeURIComponent(params.get('access_token') ?? '')}`;
    const base = `${prefix}graph/me/friends`;
    if (scenario === 'offhost') {
        // The next page lies on another host: a client must not follow it (with the token in its query).
        reply.paging = { next: `${otherOrigin(req)}${base}?${query}&after=${after + FRIENDS_PER_PAGE}` };
    } else if (scenario === 'endless') {
        // Always one page more: a client must stop on its own.
        reply.paging = { next: `${originOf(req, secure)}${base}?${query}&after=0` };
    } else if (after + FRIENDS_PER_PAGE < FRIENDS.length) {
        reply.paging = { next: `${originOf(req, secure)}${base}?${query}&after=${after + FRIENDS_PER_PAGE}` };
    }
    return json(200, reply);
}

function graph(req, secure, scenario, prefix, rest, params, body) {
    let token = params.get('access_token');
    if (req.method === 'POST') token = new URLSearchParams(body.toString('utf8')).get('access_token') ?? token;
    if (token !== `sim-social-token-${scenario}` && !(scenario === 'otherorigin' && token === 'stolen')) {
        return json(400, { error: { message: 'Invalid OAuth access token.', type: 'OAuthException', code: 190 } });
    }
    if (rest === 'me' && req.method === 'GET') {
        if (scenario === 'noname') return json(200, { id: MEMBER.id });
        return json(200, { ...MEMBER, picture: { data: { url: `https://pictures.invalid/${MEMBER.id}.jpg` } } });
    }
    if (rest === 'me/friends' && req.method === 'GET') return friendsPage(req, secure, scenario, prefix, params);
    if (rest === 'me/feed' && req.method === 'POST') {
        const form = new URLSearchParams(body.toString('utf8'));
        if (!form.get('link')) return json(400, { error: { message: 'link missing' } });
        return json(200, { id: `${MEMBER.id}_${form.get('to') || 'wall'}` });
    }
    return json(404, { error: { message: 'unknown graph path' } });
}

// The reply for a /web/ or /social/ route, or null for other routes.
function handle(req, url, body, secure) {
    const route = url.pathname;
    const params = url.searchParams;
    if (route.startsWith('/web/')) return webPage(route, params);
    const match = /^\/social\/([a-z0-9]{1,32})\/(.*)$/.exec(route);
    if (!match) return null;
    const [, scenario, rest] = match;
    const prefix = `/social/${scenario}/`;
    if (rest === 'upload/test/fblogin_mac.html') return signInPage(req, scenario, 'facebook');
    if (rest === 'upload/test/google_login_mac.html') return signInPage(req, scenario, 'google');
    if (rest === 'other/post-token.html') {
        return html(200, `<title>Elsewhere</title></head><body>${postScript('login', '{"accessToken":"stolen"}')}</body>`);
    }
    if (rest.startsWith('graph/')) return graph(req, secure, scenario, prefix, rest.slice('graph/'.length), params, body);
    return html(404, '<title>Not found</title></head><body></body>');
}

module.exports = { handle };
