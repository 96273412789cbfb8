// The maker's information on the member service: categories of articles and videos with paged media lists
// (ZRK_O_16, ZRK_O_12), research links (ZRK_O_66) and the research reports of a course group (ZRK_O_75,
// ZRK_O_77). The content is generated from fixed seeds, so every run shows the same pages.
'use strict';

const stockQuotes = require('./stockQuotes');

const CATEGORIES = [
    { id: 'C101', name: '盤前分析', items: 23 },
    { id: 'C102', name: '影音教學', items: 7 },
    { id: 'C103', name: '產業研究', items: 0 },
];
const LECTURERS = ['林老師', '陳分析師', '王經理'];
const STOCKS = ['2330', '2317', '2454', '2881', '6488', '3008'];
const REPORTS_PER_COURSE = 12;
const MAX_PAGE_SIZE = 100;
const FALLBACK_ORIGIN = 'https://media.example.com';

function two(n) {
    return String(n).padStart(2, '0');
}

// A stock as articles write it, by the name of the stock table the terminal also reads.
function named(stockNo) {
    const stock = stockQuotes.presetTable().get(stockNo);
    return stock ? `${stock.name}(${stockNo})` : stockNo;
}

// A picture of the simulator's image route: its path picks and draws the picture, the query gives its size.
function picture(origin, width, height, path) {
    return `${origin ?? FALLBACK_ORIGIN}/image/${path}?width=${width}&height=${height}`;
}

// The n-th item (1-based) of a category: newest first, one a day back from 2026-11-30. A video item carries
// the address of its video file (escaped, as the service sends it); an article carries pictures.
function mediaItem(category, n, origin) {
    const day = new Date(Date.UTC(2026, 10, 30 - (n - 1)));
    const date = `${day.getUTCFullYear()}-${two(day.getUTCMonth() + 1)}-${two(day.getUTCDate())}`;
    const video = category.id === 'C102' || n % 3 === 0;
    const id = `${category.id}-${String(n).padStart(4, '0')}`;
    const first = STOCKS[n % STOCKS.length];
    const second = STOCKS[(n + 1) % STOCKS.length];
    const item = {
        id,
        categoryId: category.id,
        title: `${category.name} 第${n}期：${named(first)} 走勢觀察`,
        content: `${date} ${category.name}，重點個股 ${named(first)}、${named(second)}。`,
        lecturer: LECTURERS[n % LECTURERS.length],
        headshotImage: `https://media.example.com/lecturer/${n % LECTURERS.length}.png`,
        videoThumbnail: video ? picture(origin, 480, 270, `thumb/${id}.png`) : '',
        image: video ? '' : picture(origin, 640, 360, `${category.id}/${id}.png`),
        mediaLink: '',
        originalLink: video ? encodeURIComponent(`https://cdn.example.com/v/${id}/index.m3u8`) : '',
        startTime: `${date} 08:${two((n * 7) % 60)}:00`,
        stocks: [first, second].join(','),
        type: String(video ? 2 : 1),
        mediaType: String(video ? 1 : 0),
    };
    for (let i = 1; i <= 5; ++i) {
        item[`image${i}`] = !video && i <= n % 3 ? picture(origin, 640, 360, `${category.id}/${id}-${i}.png`) : '';
    }
    return item;
}

// The first category holds the information centre's cases: item 1 an article with five known stocks and an
// unknown one, line breaks, a picture inside its text and two pictures of one file name in different folders;
// item 2 a video on the outside video service (mediaLink); item 3 a playlist video (originalLink, escaped,
// holding ".m3u8"); item 4 another video file; every fifth a picture; the others plain articles.
const SHOWCASE_CATEGORY = 'C101';

function showcaseItem(item, n, origin) {
    const out = { ...item, originalLink: '', mediaLink: '', videoThumbnail: '', image: '', type: '1', mediaType: '0' };
    for (let i = 1; i <= 5; ++i) out[`image${i}`] = '';
    if (n === 1) {
        out.stocks = '2330,2317,2454,9999,2881,6488';
        out.content = `${item.content}\r\n第二段：法人動向。\r\n<img src="${picture(origin, 320, 180, 'inline/chart.png')}">`;
        out.image = picture(origin, 1024, 576, '2026/11/chart.png');
        out.image1 = picture(origin, 400, 300, '2026/12/chart.png');
    } else if (n === 2) {
        out.mediaLink = 'https://www.youtube.com/watch?v=C101vid0002';
    } else if (n === 3) {
        out.originalLink = encodeURIComponent('https://cdn.example.com/v/C101-0003/index.m3u8');
        out.type = '2';
        out.mediaType = '1';
    } else if (n === 4) {
        out.originalLink = encodeURIComponent('https://cdn.example.com/v/C101-0004/clip.mp4');
        out.type = '2';
        out.mediaType = '1';
    } else if (n % 5 === 0) {
        out.image = picture(origin, 640, 360, `2026/${n}/photo.png`);
    }
    return out;
}

// The daily information page's course group: a report with a page link, one with a PDF and one without a
// link (its address is asked for with ZRK_O_66), in turn. A report's page is its title over its text, as the
// service's report pages are.
const DAILY_COURSE = '20240722081671';

function reportPage(out) {
    const stock = named(out.stocks);
    return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${out.title}</title></head><body>`
        + `<h1>${out.title}</h1><p>${out.researchTime}</p>`
        + `<p>${stock}本季營收較上季成長，毛利率維持高檔；法人近五日合計買超，成交量放大。</p>`
        + `<p>展望下季，產品組合改善與新產能開出可望支撐獲利，惟需留意匯率與終端需求變化。</p></body></html>`;
}

function dailyReport(n, origin) {
    const out = report(DAILY_COURSE, n, origin);
    if (n % 3 === 1) {
        out.link = `${origin ?? FALLBACK_ORIGIN}/text?type=${encodeURIComponent('text/html; charset=utf-8')}`
            + `&body=${encodeURIComponent(reportPage(out))}`;
    } else if (n % 3 === 0) {
        out.link = '';
    }
    return out;
}

function report(courseId, n, origin) {
    const day = new Date(Date.UTC(2026, 11, 10 - (n - 1)));
    const stockNo = STOCKS[n % STOCKS.length];
    return {
        id: `R-${courseId}-${String(n).padStart(3, '0')}`,
        researchTime: `${day.getUTCFullYear()}/${two(day.getUTCMonth() + 1)}/${two(day.getUTCDate())}`,
        title: `研究報告 ${n}：${named(stockNo)} 營運展望`,
        link: `https://research.example.com/${courseId}/${n}.pdf`,
        image: picture(origin, 640, 360, `research/${courseId}/${n}.png`),
        tags: n % 2 === 0 ? '半導體,展望' : '金融',
        stocks: stockNo,
    };
}

// Page `page` (1-based) of `total` generated items; null when the numbers are not sensible.
function pageOf(total, pageText, sizeText, make) {
    const page = Number(pageText);
    const size = Number(sizeText);
    if (!Number.isInteger(page) || page < 1 || !Number.isInteger(size) || size < 1 || size > MAX_PAGE_SIZE) {
        return null;
    }
    const items = [];
    for (let n = (page - 1) * size + 1; n <= Math.min(total, page * size); ++n) items.push(make(n));
    return { items, totalPage: Math.ceil(total / size), isEnd: page * size >= total };
}

// The reply of one information code, or undefined when the code is not one of them (ctx as watchGroups).
function handle(txid, ctx) {
    const { text, need, account } = ctx;
    switch (txid) {
    case 'ZRK_O_16':
        if (!need('productId')) return ctx.fail('badParameter');
        return ctx.ok({ categoryList: CATEGORIES.map(({ id, name }) => ({ id, name })) });
    case 'ZRK_O_12': {
        if (!need('memberToken', 'productId', 'categoryId', 'page', 'pageSize')) return ctx.fail('badParameter');
        if (!account) return ctx.fail('badMemberToken');
        const category = CATEGORIES.find((item) => item.id === text('categoryId'));
        if (!category) return ctx.fail('badParameter');
        const keyword = text('searchKeyword');
        const all = [];
        for (let n = 1; n <= category.items; ++n) {
            const made = mediaItem(category, n, ctx.origin);
            const item = category.id === SHOWCASE_CATEGORY ? showcaseItem(made, n, ctx.origin) : made;
            if (keyword === '' || item.title.includes(keyword)) all.push(item);
        }
        const page = pageOf(all.length, text('page'), text('pageSize'), (n) => all[n - 1]);
        if (!page) return ctx.fail('badParameter');
        return ctx.ok({ categoryId: category.id, totalPage: String(page.totalPage), mediaList: page.items });
    }
    case 'ZRK_O_66': {
        if (!need('memberToken', 'productId', 'type')) return ctx.fail('badParameter');
        if (!account) return ctx.fail('badMemberToken');
        if (text('type') === '4') {
            if (!need('researchId')) return ctx.fail('badParameter');
            return ctx.ok({ url: `https://research.example.com/report/${encodeURIComponent(text('researchId'))}` });
        }
        return ctx.ok({ url: `https://research.example.com/list/${encodeURIComponent(text('type'))}` });
    }
    case 'ZRK_O_75': {
        if (!need('memberToken', 'groupCourseId')) return ctx.fail('badParameter');
        if (!account) return ctx.fail('badMemberToken');
        const list = [];
        const course = text('groupCourseId');
        for (let n = 1; n <= 5; ++n) list.push(course === DAILY_COURSE ? dailyReport(n, ctx.origin) : report(course, n, ctx.origin));
        return ctx.ok({ researchList: list });
    }
    case 'ZRK_O_77': {
        if (!need('memberToken', 'productId', 'groupCourseId', 'page', 'pageSize')) return ctx.fail('badParameter');
        if (!account) return ctx.fail('badMemberToken');
        const course = text('groupCourseId');
        const page = pageOf(REPORTS_PER_COURSE, text('page'), text('pageSize'), (n) => report(course, n, ctx.origin));
        if (!page) return ctx.fail('badParameter');
        return ctx.ok({ researchList: page.items, isEnd: page.isEnd ? 'true' : 'false',
            totalPage: String(page.totalPage) });
    }
    default:
        return undefined;
    }
}

module.exports = { handle, CATEGORIES, REPORTS_PER_COURSE, mediaItem, report, showcaseItem, dailyReport, DAILY_COURSE };
