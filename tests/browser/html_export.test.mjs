// leafbook export html in real headless Chromium: every page's grid against
// `leafbook render`, every link followed to the page the viewer shows for
// it, the focus look and the tab order against the viewer's selected link,
// the index against the title order table, no request, no script, and
// axe-core.
import assert from 'node:assert/strict';
import {readdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {launch} from './chromium.mjs';
import {build, damaged, fileUrl, here, leafbook, render, scratch} from './leafwell.mjs';

// The CGA palette, as the pictures and the web viewer draw it.
const kPalette = [
  [0, 0, 0],
  [0, 0, 170],
  [0, 170, 0],
  [0, 170, 170],
  [170, 0, 0],
  [170, 0, 170],
  [170, 85, 0],
  [170, 170, 170],
  [85, 85, 85],
  [85, 85, 255],
  [85, 255, 85],
  [85, 255, 255],
  [255, 85, 85],
  [255, 85, 255],
  [255, 255, 85],
  [255, 255, 255],
].map(([r, g, b]) => `rgb(${r}, ${g}, ${b})`);

let browser, work;
const books = {};         // name -> book program file
const single = {};        // name -> the one-file export
const folders = {};       // name -> the folder export
const dumps = {};         // name -> leafbook dump --json
const shown = new Map();  // render results by book, page and keys

function screenText(book, page, keys = '') {
  const key = `${book}|${page}|${keys}`;
  if (!shown.has(key)) {
    const options = ['--page', String(page)];
    shown.set(key, render(book, keys, 'cells', ...options));
  }
  return shown.get(key);
}
const textOf = (cells) => cells.split('\n').slice(0, 25).map((row) => row + '\n').join('');

// The first 25 lines of cells are the characters, the last 25 the
// attributes as two hexadecimal digits each.
function coloursOf(cells) {
  const lines = cells.split('\n');
  return lines.slice(26, 51).map((row) => {
    const out = [];
    for (let c = 0; c < 80; ++c) {
      const attribute = parseInt(row.slice(2 * c, 2 * c + 2), 16);
      out.push([kPalette[attribute & 15], kPalette[attribute >> 4]]);
    }
    return out;
  });
}

// Whether after shows the page of want as a followed link leaves it: the
// same screen but for the back arrow the history adds.
function sameButBackArrow(after, want) {
  const a = [...textOf(after)], b = [...textOf(want)];
  if (a.length !== b.length) return false;
  const differing = a.map((ch, i) => [ch, b[i]]).filter(([x, y]) => x !== y);
  return differing.length === 0 || (differing.length === 1 && differing[0][0] === '↑');
}

before(async () => {
  work = scratch();
  books.handbook = process.env.LEAFWELL_HANDBOOK;
  books.links = build('links.book', work.path('links'));
  books.adjacent = build('adjacent.book', work.path('adjacent'));
  books.numbered = build('numbered.book', work.path('numbered'));
  books.cyrillic = build('cyrillic.book', work.path('cyrillic'));
  // Hostile: page 1's window runs off the screen and its first link stands
  // far outside any row; page 3's second link is made to lie on its first.
  books.hostile = damaged(books.links, work.path('hostile'), (bytes, dump) => {
    const block = dump.pages[0].block.start;
    bytes.set([70, 20, 200, 40], block);
    bytes.writeUInt16LE(30 * 256 + 200, block + 12);
    const third = dump.pages[2].block.start;
    bytes.copy(bytes, third + 12 + 4, third + 12, third + 12 + 2);
  });
  for (const [name, book] of Object.entries(books)) {
    single[name] = work.path(`${name}.html`);
    folders[name] = work.path(`${name}-site`);
    // The hostile book fails its check: exported only when asked for.
    const forced = name === 'hostile' ? ['--damaged'] : [];
    leafbook('export', 'html', book, '-o', single[name], ...forced);
    leafbook('export', 'html', book, '-o', folders[name], ...forced);
    dumps[name] = JSON.parse(leafbook('dump', book, '--json').toString('utf8'));
  }
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (work) work.remove();
});

async function open(url) {
  const page = await browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(url);
  await page.evaluate(() => document.fonts.ready);
  return page;
}

const pageCount = (name) => dumps[name].pages.length;

// Each cell's colour and background as the browser draws the grid.
function gridColours(page, selector) {
  return page.evaluate((selector) => {
    const pre = document.querySelector(selector);
    const rows = [[]];
    const walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      const style = getComputedStyle(walker.currentNode.parentElement);
      for (const ch of walker.currentNode.data) {
        if (ch === '\n')
          rows.push([]);
        else
          rows[rows.length - 1].push([style.color, style.backgroundColor]);
      }
    }
    return rows.slice(0, 25);
  }, selector);
}

describe('the screens', () => {
  for (const name of ['handbook', 'links', 'hostile', 'cyrillic']) {
    test(`${name}: each page's grid is what leafbook render shows for it`, async () => {
      const page = await open(fileUrl(single[name]));
      assert.equal(await page.locator('section.page').count(), pageCount(name));
      for (let n = 1; n <= pageCount(name); ++n) {
        const want = textOf(screenText(books[name], n));
        assert.equal(await page.locator(`#page-${n} pre.screen`).textContent(), want, `page ${n}`);
      }
      for (let n = 1; n <= pageCount(name); ++n) {
        await page.goto(fileUrl(join(folders[name], `page-${n}.html`)));
        const want = textOf(screenText(books[name], n));
        assert.equal(await page.locator('pre.screen').textContent(), want, `page-${n}.html`);
        assert.equal(await page.title(), dumps[name].pages[n - 1].title);
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  // A Cyrillic book's letters come from its own font too: a character the
  // font lacked would be drawn by another, of another width.
  for (const name of ['links', 'cyrillic']) {
    test(`${name}: the font is the page's own and every row is 80 cells wide`, async () => {
      const page = await open(fileUrl(single[name]));
      const grid = await page.evaluate(() => {
        const pre = document.querySelector('#page-1 pre.screen');
        const font = [...document.fonts].find((face) => face.family.includes('Leafwell'));
        const widths = [];
        const range = document.createRange();
        const text = pre.textContent;
        const nodes = [];
        const walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
        while (walker.nextNode()) nodes.push(walker.currentNode);
        // Each line from its first to its last character, measured.
        let start = 0;
        for (let row = 0; row < 25; ++row) {
          const end = text.indexOf('\n', start);
          const at = (offset) => {
            let seen = 0;
            for (const node of nodes) {
              if (offset < seen + node.data.length) return [node, offset - seen];
              seen += node.data.length;
            }
            throw new Error('past the end');
          };
          const [a, ao] = at(start), [b, bo] = at(end - 1);
          range.setStart(a, ao);
          range.setEnd(b, bo + 1);
          widths.push(range.getBoundingClientRect().width);
          start = end + 1;
        }
        return {
          status: font && font.status,
          widths,
          size: parseFloat(getComputedStyle(pre).fontSize)
        };
      });
      assert.equal(grid.status, 'loaded');
      for (const width of grid.widths) assert.ok(Math.abs(width - 40 * grid.size) < 0.5, `${width}`);
      await page.close();
    });
  }
});

test('a screen fills the window but keeps columns 8 CSS pixels wide, scrolling on a phone',
     async () => {
       const page = await open(fileUrl(join(folders.links, 'page-1.html')));
       // The window, the type's size, whether the grid scrolls sideways.
       for (const [viewport, size, scrolls] of [[{width: 390, height: 844}, 16, true],
                                                [{width: 1366, height: 657}, (657 - 96) / 25, false],
                                                [{width: 1920, height: 1080}, (1080 - 96) / 25, false],
                                                [{width: 800, height: 2000}, (800 - 32) / 40, false]]) {
         await page.setViewportSize(viewport);
         const grid = await page.locator('pre.screen').evaluate((pre) => ({
           size: parseFloat(getComputedStyle(pre).fontSize),
           scrolls: pre.scrollWidth > pre.clientWidth + 1,
           right: pre.getBoundingClientRect().right,
         }));
         const label = `${viewport.width}x${viewport.height}`;
         assert.ok(Math.abs(grid.size - size) < 0.01, `${label}: ${grid.size}`);
         assert.equal(grid.scrolls, scrolls, label);
         assert.ok(grid.right <= viewport.width, label);
       }
       await page.close();
     });

describe('links', () => {
  // For every link of every page: where the viewer goes on Enter, found by
  // render, must be the page the link's href names.
  for (const name of ['handbook', 'links', 'hostile']) {
    test(`${name}: every link and down arrow leads where the viewer goes`, async () => {
      const page = await open(fileUrl(single[name]));
      for (let n = 1; n <= pageCount(name); ++n) {
        const links = await page.locator(`#page-${n} .links a`)
                          .evaluateAll(
                              (anchors) => anchors.map(
                                  (a) => ({cls: a.className, href: a.getAttribute('href')})));
        for (const [i, link] of links.entries()) {
          const keys = link.cls === 'next' ? 'PgDn' : [...Array(i).fill('Tab'), 'Enter'].join(' ');
          const target = Number(/^#page-(\d+)$/.exec(link.href)[1]);
          assert.ok(
              sameButBackArrow(screenText(books[name], n, keys), screenText(books[name], target)),
              `page ${n}, ${link.cls} to page ${target}`);
          // Its cells in the grid lead there too.
          const cells = page.locator(`#page-${n} pre.screen a.${link.cls.split(' ')[0]}`);
          for (const href of await cells.evaluateAll(
                   (as) => as.map((a) => a.getAttribute('href')))) {
            assert.equal(href, link.href);
          }
        }
      }
      await page.close();
    });
  }

  for (const name of ['links', 'hostile']) {
    test(
        `${name}: followed in the one file, by click and by keyboard, they show the target`,
        async () => {
          const page = await open(fileUrl(single[name]));
          const reached = () =>
              page.evaluate(() => [location.hash, document.querySelector(':target')?.id]);
          for (let n = 1; n <= pageCount(name); ++n) {
            const grid = page.locator(`#page-${n} pre.screen a`);
            const list = page.locator(`#page-${n} .links a`);
            for (const [anchors, follow] of [
                     [grid, (a) => a.click({force: true})], [list, (a) => a.press('Enter')]]) {
              for (let i = 0; i < await anchors.count(); ++i) {
                const href = await anchors.nth(i).getAttribute('href');
                await follow(anchors.nth(i));
                assert.deepEqual(await reached(), [href, href.slice(1)]);
              }
            }
          }
          await page.close();
        });
  }

  test('in the folder, each link names its target page\'s file, and a click opens it', async () => {
    const page = await open(fileUrl(single.handbook));
    const hrefs = (selector) =>
        page.locator(selector).evaluateAll((as) => as.map((a) => a.getAttribute('href')));
    const inOneFile = [];
    for (let n = 1; n <= pageCount('handbook'); ++n) {
      inOneFile.push(await hrefs(`#page-${n} pre.screen a, #page-${n} .links a`));
    }
    for (let n = 1; n <= pageCount('handbook'); ++n) {
      await page.goto(fileUrl(join(folders.handbook, `page-${n}.html`)));
      const here = await hrefs('pre.screen a, .links a');
      assert.deepEqual(here, inOneFile[n - 1].map((href) => href.replace(/^#(.*)$/, '$1.html')));
      if (here.length === 0) continue;
      await page.locator('pre.screen a').first().click();
      await page.waitForURL(fileUrl(join(folders.handbook, here[0])));
      assert.equal(
          await page.locator('pre.screen').textContent(),
          textOf(screenText(books.handbook, Number(/\d+/.exec(here[0])[0]))));
    }
    await page.close();
  });
});

describe('focus', () => {
  for (const name of ['handbook', 'links', 'adjacent']) {
    test(
        `${name}: Tab goes through the links in their order, each shown as the viewer selects it`,
        async () => {
          const page = await open(fileUrl(single[name]));
          for (let n = 1; n <= pageCount(name); ++n) {
            const links = page.locator(`#page-${n} .links a`);
            const count = await links.count();
            if (count === 0) continue;
            await links.first().focus();
            for (let i = 0; i < count; ++i) {
              const cls = await page.evaluate(() => document.activeElement.className);
              assert.equal(cls, await links.nth(i).getAttribute('class'), `page ${n} tab ${i}`);
              if (cls !== 'next') {
                const keys = Array(i).fill('Tab').join(' ');
                assert.deepEqual(
                    await gridColours(page, `#page-${n} pre.screen`),
                    coloursOf(screenText(books[name], n, keys)),
                    `page ${n}, link ${i + 1} focused`);
              }
              await page.keyboard.press('Tab');
            }
          }
          await page.close();
        });
  }
});

describe('the index', () => {
  const entries = (page) => page.locator('nav.index li a').evaluateAll(
      (as) => as.map((a) => [a.textContent, a.getAttribute('href')]));

  for (const name of ['handbook', 'links']) {
    test(`${name}: titled by its first page, its page count, every page once, page 1 first`,
         async () => {
           const first = dumps[name].pages[0].title;
           const count = pageCount(name);
           for (const [file, href] of [[single[name], (n) => `#page-${n}`],
                                       [join(folders[name], 'index.html'),
                                        (n) => `page-${n}.html`]]) {
             const page = await open(fileUrl(file));
             assert.equal(await page.title(), first);
             assert.equal(await page.locator('h1').first().textContent(), first);
             assert.equal(await page.locator('.count').textContent(), `${count} pages`);
             const listed = await entries(page);
             assert.deepEqual(listed[0], [first, href(1)]);
             assert.deepEqual(listed.map(([, h]) => h).sort(),
                              dumps[name].pages.map((p, i) => href(i + 1)).sort());
             await page.close();
           }
         });
  }

  test('numbers in titles sort by value, after the first page', async () => {
    const page = await open(fileUrl(single.numbered));
    assert.deepEqual((await entries(page)).map(([title]) => title),
                     ['Contents', 'Appendix', 'Part 1 of 12', 'Part 2 of 12', 'Part 10 of 12']);
    assert.equal(await page.locator('.count').textContent(), '5 pages');
    await page.close();
  });
});

describe('the folder', () => {
  test('its pages share one style sheet and one font, which loads', async () => {
    const files = readdirSync(folders.links).sort();
    assert.deepEqual(files, ['index.html', 'leafwell-pc.ttf', 'leafwell.css', 'page-1.html',
                             'page-2.html', 'page-3.html']);
    for (const file of files.filter((f) => f.endsWith('.html'))) {
      const html = readFileSync(join(folders.links, file), 'utf8');
      assert.match(html, /<link rel="stylesheet" href="leafwell.css">/);
      assert.doesNotMatch(html, /<style|base64/, file);
    }
    const page = await open(fileUrl(join(folders.links, 'page-2.html')));
    const font = await page.evaluate(
        () => [...document.fonts].find((face) => face.family.includes('Leafwell')).status);
    assert.equal(font, 'loaded');
    assert.match(await page.locator('pre.screen').evaluate((e) => getComputedStyle(e).fontFamily),
                 /Leafwell PC/);
    await page.close();
  });

  test('a book of 120 full pages stays small: the font once, each page its own text', () => {
    let markdown = '# A long book\n\n';
    for (let s = 1; s <= 120; ++s) {
      markdown += `## Section ${s}\n\n` +
          `${'Words that fill the page, line after line, as real documentation does. '.repeat(22)}` +
          `\n\nSee [section ${s % 120 + 1}](#section-${s % 120 + 1}).\n\n`;
    }
    const source = work.path('long.md');
    writeFileSync(source, markdown);
    const book = work.path('long');
    leafbook('build', source, '-o', book);
    const site = work.path('long-site');
    leafbook('export', 'html', book, '-o', site);
    const files = readdirSync(site);
    const pages = files.filter((f) => /^page-\d+\.html$/.test(f)).length;
    assert.ok(pages >= 120, `${pages} pages`);
    const size = files.reduce((sum, f) => sum + statSync(join(site, f)).size, 0);
    const font = statSync(join(site, 'leafwell-pc.ttf')).size;
    assert.ok(size < font + pages * 10 * 1024, `${size} bytes for ${pages} pages`);
  });
});

describe('for every reader', () => {
  test('the text and the links for screen readers, the grid hidden from them', async () => {
    const page = await open(fileUrl(single.links));
    assert.equal(await page.locator('html').getAttribute('lang'), 'en');
    assert.equal(await page.locator('pre.screen[aria-hidden="true"]').count(), pageCount('links'));
    const snapshot = await page.locator('#page-1').ariaSnapshot();
    assert.match(snapshot, /heading "Start"/);
    assert.match(snapshot, /Accents and lines: é ü ─ │ ░ ▓ ♥/);
    assert.match(snapshot, /link "Alpha"[\s\S]*link "Beta"[\s\S]*link "Gamma"[\s\S]*link "Delta"/);
    assert.match(snapshot, /link "Next page: Second"/);
    assert.doesNotMatch(snapshot, /[═║╔╗]/);
    await page.close();
  });

  test('no script, and print shows the text without the grid', async () => {
    const page = await open(fileUrl(single.links));
    assert.equal(await page.locator('script').count(), 0);
    assert.equal(
        await page.evaluate(
            () => [...document.querySelectorAll('*')].some(
                (e) => [...e.attributes].some((a) => a.name.startsWith('on')))),
        false);
    await page.emulateMedia({media: 'print'});
    assert.equal(await page.locator('#page-1 pre.screen').isVisible(), false);
    assert.match(
        await page.locator('#page-1 .reader').innerText(), /The second page|Accents and lines/);
    assert.ok((await page.locator('#page-1 .reader').boundingBox()).width > 100);
    await page.close();
  });

  for (const [label, file] of [
           ['one file', () => single.handbook],
           ['a folder page', () => join(folders.handbook, 'page-2.html')],
           ['the folder index', () => join(folders.handbook, 'index.html')]]) {
    test(`axe-core: ${label} has no violation but the book's own colours`, async () => {
      const page = await open(fileUrl(file()));
      await page.addScriptTag({path: join(here, 'node_modules', 'axe-core', 'axe.min.js')});
      const results = await page.evaluate(async () => {
        const found = await window.axe.run(document);
        return found.violations.map(
            (v) => ({
              id: v.id,
              outside:
                  v.nodes
                      .filter(
                          (node) => !document.querySelector(node.target[0])?.closest('pre.screen'))
                      .map((node) => node.target.join(' ')),
            }));
      });
      const left = results.filter((v) => v.id !== 'color-contrast' || v.outside.length);
      assert.deepEqual(left, []);
      await page.close();
    });
  }
});

test('no request left the files', () => {
  const outside = browser.requests.filter(
      (url) => !url.startsWith('data:') && !url.startsWith(fileUrl(work.dir)));
  assert.deepEqual(outside, []);
});
