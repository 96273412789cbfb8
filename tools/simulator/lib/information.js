// The maker's information on the member service: categories of articles and videos with paged media lists
// (ZRK_O_16, ZRK_O_12), research links (ZRK_O_66) and the research reports of a course group (ZRK_O_75,
// ZRK_O_77). The content is generated from fixed seeds, so every run shows the same pages.
'use strict';

const CATEGORIES = [
    { id: 'C101', name: '盤前分析', items: 23 },
    { id: 'C102', name: '影音教學', items: 7 },
    { id: 'C103', name: '產業研究', items: 0 },
];
const LECTURERS = ['林老師', '陳分析師', '王經理'];
const STOCKS = ['2330', '2317', '2454', '2881', '6488', '3008'];
const REPORTS_PER_COURSE = 12;
const MAX_PAGE_SIZE = 100;

function two(n) {
    return String(n).padStart(2, '0');
}

// The n-th item (1-based) of a category: newest first, one a day back from 2026-11-30.
function mediaItem(category, n) {
    const day = new Date(Date.UTC(2026, 10, 30 - (n - 1)));
    const date = `${day.getUTCFullYear()}-${two(day.getUTCMonth() + 1)}-${two(day.getUTCDate())}`;
    const video = category.id === 'C102' || n % 3 === 0;
    const id = `${category.id}-${String(n).padStart(4, '0')}`;
    const item = {
        id,
        categoryId: category.id,
        title: `${category.name} 第${n}期：${STOCKS[n % STOCKS.length]} 走勢觀察`,
        content: `${date} ${category.name}，重點個股 ${STOCKS[n % STOCKS.length]}、${STOCKS[(n + 1) % STOCKS.length]}。`,
        lecturer: LECTURERS[n % LECTURERS.length],
        headshotImage: `https://media.example.com/lecturer/${n % LECTURERS.length}.png`,
        videoThumbnail: video ? `https://media.example.com/thumb/${id}.jpg` : '',
        image: `https://media.example.com/image/${id}.jpg`,
        mediaLink: video ? `https://media.example.com/video/${id}.m3u8` : '',
        originalLink: `https://media.example.com/article/${id}`,
        startTime: `${date} 08:${two((n * 7) % 60)}:00`,
        stocks: [STOCKS[n % STOCKS.length], STOCKS[(n + 1) % STOCKS.length]].join(','),
        type: String(video ? 2 : 1),
        mediaType: String(video ? 1 : 0),
    };
    for (let i = 1; i <= 5; ++i) item[`image${i}`] = i <= n % 3 ? `https://media.example.com/image/${id}-${i}.jpg` : '';
    return item;
}

function report(courseId, n) {
    const day = new Date(Date.UTC(2026, 11, 10 - (n - 1)));
    return {
        id: `R-${courseId}-${String(n).padStart(3, '0')}`,
        researchTime: `${day.getUTCFullYear()}/${two(day.getUTCMonth() + 1)}/${two(day.getUTCDate())}`,
        title: `研究報告 ${n}：${STOCKS[n % STOCKS.length]} 營運展望`,
        link: `https://research.example.com/${courseId}/${n}.pdf`,
        image: `https://research.example.com/${courseId}/${n}.jpg`,
        tags: n % 2 === 0 ? '半導體,展望' : '金融',
        stocks: STOCKS[n % STOCKS.length],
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
            const item = mediaItem(category, n);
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
        for (let n = 1; n <= 5; ++n) list.push(report(text('groupCourseId'), n));
        return ctx.ok({ researchList: list });
    }
    case 'ZRK_O_77': {
        if (!need('memberToken', 'productId', 'groupCourseId', 'page', 'pageSize')) return ctx.fail('badParameter');
        if (!account) return ctx.fail('badMemberToken');
        const course = text('groupCourseId');
        const page = pageOf(REPORTS_PER_COURSE, text('page'), text('pageSize'), (n) => report(course, n));
        if (!page) return ctx.fail('badParameter');
        return ctx.ok({ researchList: page.items, isEnd: page.isEnd ? 'true' : 'false',
            totalPage: String(page.totalPage) });
    }
    default:
        return undefined;
    }
}

module.exports = { handle, CATEGORIES, REPORTS_PER_COURSE, mediaItem, report };
