// The web viewer in real headless Chromium: books built and exported by
// leafbook, each screen compared with what `leafbook render` draws for the
// same keys and mouse events, from disk and over HTTP, with no request
// leaving the page.
import assert from 'node:assert/strict';
import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {createServer} from 'node:http';
import {after, before, describe, test} from 'node:test';

import {launch} from './chromium.mjs';
import {build, canvasDifference, cellPoint, cells, damaged, exportWeb, fileUrl, find, open,
        press, ready, render, scratch} from './leafwell.mjs';

let browser, work;
const books = {};   // name -> book program file
const pages = {};   // name -> exported page
const opened = new Set();

async function openBook(name, query = '') {
  const url = fileUrl(pages[name]) + query;
  opened.add(url);
  return open(browser, url);
}

before(async () => {
  work = scratch();
  books.links = build('links.book', work.path('links'));
  books.noMouse = build('no_mouse.book', work.path('no_mouse'));
  books.blink = build('blink.book', work.path('blink'));
  books.cyrillic = build('cyrillic.book', work.path('cyrillic'));
  books.handbook = process.env.LEAFWELL_HANDBOOK;
  // Hostile: page 1's window runs off the screen, its first link stands far
  // outside any row, and link 2's text lies past the end of the file.
  books.hostile = damaged(books.links, work.path('hostile'), (bytes, dump) => {
    const block = dump.pages[0].block.start;
    bytes.set([70, 20, 200, 40], block);
    bytes.writeUInt16LE(30 * 256 + 200, block + 12);
    bytes.writeUInt32LE(bytes.length + 1000, dump.header.link_table_position + 8 + 2);
  });
  // Too damaged to move: page 1's title (which the viewer never reads) is
  // said to lie in the program part, so the book goes as it lies.
  books.unreadable = damaged(books.links, work.path('unreadable'), (bytes, dump) => {
    bytes.writeUInt32LE(100, dump.header.page_index_position + 4);
  });
  // Page counts of 0 and below: the viewers show page 1.
  for (const [name, count] of [['noPages', 0], ['negativePages', -1]]) {
    books[name] = damaged(books.links, work.path(name), (bytes, dump) => {
      bytes.writeInt16LE(count, dump.trailer.header_position + 50);
    });
  }
  // The trailer points at byte 0, inside the program: rejected, and only
  // the trailer goes into the page.
  books.atZero = damaged(books.links, work.path('at_zero'), (bytes) => {
    bytes.writeUInt32LE(0, bytes.length - 52 + 2);
  });
  // Rejected: the header magic is changed.
  books.rejected = damaged(books.links, work.path('rejected'), (bytes, dump) => {
    bytes[dump.trailer.header_position + 48] ^= 0xFF;
  });
  for (const [name, book] of Object.entries(books)) {
    pages[name] = exportWeb(book, work.path(name + '.html'));
  }
  browser = await launch({allowed: (url) => url.startsWith('http://127.0.0.1:')});
});

after(async () => {
  if (browser) await browser.close();
  if (work) work.remove();
});

describe('the first screen', () => {
  for (const name of ['handbook', 'links', 'hostile', 'unreadable', 'noMouse', 'cyrillic',
                      'noPages', 'negativePages']) {
    test(`${name}: cells and canvas as leafbook render draws them`, async () => {
      const page = await openBook(name);
      assert.equal(await cells(page), render(books[name]));
      assert.equal(await canvasDifference(page, render(books[name], '', 'png')), 0);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('the first screen shows before the viewer has started, and a key then is kept',
       async () => {
         const page = await browser.context.newPage();
         // A Tab as soon as the document is read, long before the viewer runs.
         await page.addInitScript(() => document.addEventListener('DOMContentLoaded', () => {
           window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Tab'}));
         }));
         await page.goto(fileUrl(pages.links));
         await ready(page);
         const {firstFrame, viewerFrame} = await page.evaluate(() => window.leafwell);
         assert.ok(firstFrame > 0 && firstFrame < viewerFrame, `${firstFrame} ${viewerFrame}`);
         assert.equal(await cells(page), render(books.links, 'Tab'));
         assert.equal(await canvasDifference(page, render(books.links, 'Tab', 'png')), 0);
         await page.close();
       });

  test('the page title is the book page\'s title', async () => {
    const page = await openBook('links');
    assert.equal(await page.title(), 'Start');
    await press(page, 'Enter');
    assert.equal(await page.title(), 'Second');
    assert.equal(await page.locator('#announce').textContent(), 'Second');
    const text = await page.locator('#text').textContent();
    assert.equal(text, (await cells(page)).split('\n').slice(0, 25).join('\n'));
    await page.close();
  });

  test('?mono runs as with /B', async () => {
    const page = await openBook('links', '?mono');
    assert.equal(await cells(page), render(books.links, '', 'cells', '--mono'));
    await page.close();
  });

  for (const name of ['rejected', 'atZero']) {
    test(`${name}: a rejected book shows the program's own lines`, async () => {
      const page = await openBook(name);
      const screen = await cells(page);
      assert.match(screen, /^Leafwell EXE Viewer,  Version 1\.05  \(\/B = Mono\)/);
      assert.match(screen, /Unable to install - File has been modified\./);
      assert.doesNotMatch(screen, /Press a key/);
      await page.close();
    });
  }

  test('a trailer pointing into the program: the page carries the trailer, not the program',
       () => {
         const data = JSON.parse(/<script type="application\/json" id="leafwell-book">(.*?)<\/script>/
                                     .exec(readFileSync(pages.atZero, 'utf8'))[1]);
         assert.equal(Buffer.from(data.book, 'base64').length < 200, true);
         assert.equal(data.offset, readFileSync(books.atZero).length - 52);
       });
});

test('a Cyrillic book: its letters in the text and the titles, its links followed', async () => {
  const page = await openBook('cyrillic');
  assert.match(await cells(page), / Съешь же ещё  этих мягких французских булок\./);
  assert.match(await cells(page), /Линии и тени: ─ │ ═ ░ ▒ ▓ № ё Ё/);
  assert.equal(await page.title(), 'Глава первая');
  await press(page, 'Enter');
  assert.equal(await page.title(), 'Глава вторая');
  assert.equal(await cells(page), render(books.cyrillic, 'Enter'));
  assert.equal(await canvasDifference(page, render(books.cyrillic, 'Enter', 'png')), 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a Cyrillic letter typed selects the link that begins with it', async () => {
  const page = await openBook('cyrillic');
  // The browser's key for a letter of another layout, as a Russian keyboard
  // gives it (the driver knows only the US layout's keys by name).
  const typeLetter = (letter) => page.evaluate((key) => {
    window.dispatchEvent(new KeyboardEvent('keydown', {key}));
  }, letter);
  await typeLetter('О');  // "Оглавление", the second link, leads to this page
  await press(page, 'Enter');
  assert.equal(await page.title(), 'Глава первая');
  await typeLetter('Д');  // "Далее"
  await press(page, 'Enter');
  assert.equal(await page.title(), 'Глава вторая');
  assert.deepEqual(page.errors, []);
  await page.close();
});

describe('keys', () => {
  // Browser keys and the same keys as a render script.
  const cases = [
    [['Tab'], 'Tab'],
    [['Tab', 'Tab', 'Tab', 'Tab'], 'Tab Tab Tab Tab'],
    [['Shift+Tab'], 'ShiftTab'],
    [['l'], 'l'],
    [['d', 'L'], 'd L'],
    [['ArrowDown', 'ArrowDown'], 'Down Down'],
    [['ArrowRight', 'ArrowUp', 'ArrowLeft'], 'Right Up Left'],
    [['Tab', 'Enter'], 'Tab Enter'],
    [['Tab', 'Enter', 'PageUp'], 'Tab Enter PgUp'],
    [['PageDown', 'PageDown'], 'PgDn PgDn'],
    [['Enter', 'PageDown', 'PageUp', 'PageUp'], 'Enter PgDn PgUp PgUp'],
    // Finding: the search's prompt, a hit marked on a later page, the next
    // one past the end, the title index, Home.
    [['/', 'l', 'a'], '/ l a'],
    [['/', 'l', 'a', 's', 't', 'Enter'], '/ l a s t Enter'],
    [['/', 'l', 'a', 's', 't', 'Enter', 'F3'], '/ l a s t Enter F3'],
    [['F1', 'ArrowDown', 'Enter'], 'F1 Down Enter'],
    [['PageDown', 'Home', 'PageUp'], 'PgDn Home PgUp'],
  ];
  for (const [keys, script] of cases) {
    test(`${keys.join(' ')}`, async () => {
      const page = await openBook('links');
      for (const key of keys) await press(page, key);
      assert.equal(await cells(page), render(books.links, script));
      await page.close();
    });
  }

  test('Esc: the screen left says how to come back; a key or a click brings the book back',
       async () => {
         const page = await openBook('links');
         await press(page, 'Tab');
         await press(page, 'Enter');
         const reading = await cells(page);
         for (const comeBack of [() => press(page, 'x'), async () => {
                const {x, y} = await cellPoint(page, {row: 12, column: 40});
                await page.mouse.click(x, y);
                await ready(page);
              }]) {
           await press(page, 'Escape');
           const left = await cells(page);
           assert.match(left, /^Leafwell EXE Viewer/);
           assert.match(left, /Press a key or click to return to the book\./);
           assert.doesNotMatch(left, /The last page/);
           assert.equal(await page.locator('#announce').textContent(),
                        'Press a key or click to return to the book.');
           await comeBack();
           assert.equal(await cells(page), reading);
         }
         await page.close();
       });
});

describe('mouse', () => {
  async function at(page, text) {
    return cellPoint(page, find(await cells(page), text));
  }
  function cell(text) {
    const {row, column} = find(render(books.links), text);
    return `${row},${column}`;
  }

  test('the wheel turns pages as Page Down and Page Up', async () => {
    const page = await openBook('links');
    const {x, y} = await at(page, 'Beta');
    await page.mouse.move(x, y);
    await ready(page);
    await page.mouse.wheel(0, 100);
    await ready(page);
    assert.equal(await cells(page), render(books.links, `move:${cell('Beta')} wheel:down`));
    await page.mouse.wheel(0, -100);
    await ready(page);
    assert.equal(await cells(page),
                 render(books.links, `move:${cell('Beta')} wheel:down wheel:up`));
    await page.close();
  });

  test('a click follows the link', async () => {
    const page = await openBook('links');
    const {x, y} = await at(page, 'Beta');
    await page.mouse.click(x, y);
    await ready(page);
    assert.equal(await cells(page), render(books.links, `click:${cell('Beta')}`));
    await page.close();
  });

  test('a drag selects while held and the release decides', async () => {
    const page = await openBook('links');
    const from = await at(page, 'Alpha'), to = await at(page, 'Lambda');
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await ready(page);
    await page.mouse.move(to.x, to.y, {steps: 4});
    await ready(page);
    assert.equal(await cells(page),
                 render(books.links, `move:${cell('Alpha')} press:left move:${cell('Lambda')}`));
    await page.mouse.up();
    await ready(page);
    assert.equal(await cells(page), render(books.links, `move:${cell('Alpha')} press:left ` +
                                                        `move:${cell('Lambda')} release:left`));
    await page.close();
  });

  test('a held arrow cell steps once', async () => {
    const page = await openBook('links');
    const arrow = await at(page, '↓');
    await page.mouse.move(arrow.x, arrow.y);
    await page.mouse.down();
    await ready(page);
    const stepped = render(books.links, `move:${cell('↓')} press:left`);
    assert.equal(await cells(page), stepped);
    await page.waitForTimeout(300);
    await page.mouse.move(arrow.x + 1, arrow.y);
    await ready(page);
    assert.equal(await cells(page), stepped);
    await page.mouse.up();
    await page.close();
  });

  test('the right button leaves, as Esc, and opens no context menu', async () => {
    const page = await openBook('links');
    const menuKept = await page.evaluate(() => {
      const event = new MouseEvent('contextmenu', {bubbles: true, cancelable: true});
      return !document.getElementById('screen').dispatchEvent(event);
    });
    assert.ok(menuKept, 'the screen cancels the context menu');
    const {x, y} = await at(page, 'Gamma');
    await page.mouse.click(x, y, {button: 'right'});
    await ready(page);
    assert.match(await cells(page), /^Leafwell EXE Viewer/);
    await page.close();
  });

  test('the pointer shows once moved, as the driver draws it', async () => {
    const page = await openBook('links');
    const {x, y} = await at(page, 'Accents');
    await page.mouse.move(x, y);
    await ready(page);
    // cells() leaves the pointer out; the canvas shows it.
    assert.equal(await cells(page), render(books.links, `move:${cell('Accents')}`));
    const png = render(books.links, `move:${cell('Accents')}`, 'png');
    assert.equal(await canvasDifference(page, png), 8 * 16);
    await page.close();
  });

  test('a book with the mouse switched off ignores it', async () => {
    const page = await openBook('noMouse');
    const {x, y} = await at(page, 'Again');
    await page.mouse.click(x, y);
    await page.mouse.click(x, y, {button: 'right'});
    await ready(page);
    assert.equal(await cells(page), render(books.noMouse));
    await page.close();
  });

  test('a tap is a click', async () => {
    const page = await openBook('links');
    const {x, y} = await at(page, 'Beta');
    await page.touchscreen.tap(x, y);
    await ready(page);
    assert.equal(await cells(page), render(books.links, `click:${cell('Beta')}`));
    await page.close();
  });
});

describe('the page', () => {
  test('served over HTTP it reads as from disk', async () => {
    const html = readFileSync(pages.links);
    const server = createServer((request, response) => {
      response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
      response.end(html);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const url = `http://127.0.0.1:${server.address().port}/links.html`;
    opened.add(url);
    try {
      const page = await open(browser, url);
      assert.equal(await cells(page), render(books.links));
      await press(page, 'Tab');
      assert.equal(await cells(page), render(books.links, 'Tab'));
      await page.close();
    } finally {
      server.close();
    }
  });

  test('the BIOS cursor stands under the selected link\'s first character', async () => {
    const page = await openBook('links');
    await press(page, 'Tab');
    const {row, column} = find(await cells(page), 'Beta');
    const screen = await page.locator('#screen').boundingBox();
    const cursor = await page.locator('#cursor').boundingBox();
    const cell = {width: screen.width / 80, height: screen.height / 25};
    assert.deepEqual(
        {left: cursor.x - screen.x, top: cursor.y - screen.y, width: cursor.width,
         height: cursor.height},
        {left: (column - 1) * cell.width, top: (row - 1 + 13 / 16) * cell.height,
         width: cell.width, height: 2 * cell.height / 16});
    await page.close();
  });

  test('attribute bit 7 blinks the character over a dark background', async () => {
    const page = await openBook('blink');
    const {row, column} = find(await cells(page), 'Blinking');
    // Count the cell's black (character) pixels over a blink period.
    const counts = new Set();
    for (let i = 0; i < 6; ++i) {
      counts.add(await page.evaluate(([r, c]) => {
        const data = window.leafwell.picture.getContext('2d')
            .getImageData((c - 1) * 8, (r - 1) * 16, 8, 16).data;
        let black = 0, white = 0;
        for (let p = 0; p < data.length; p += 4) {
          if (data[p] === 0 && data[p + 1] === 0 && data[p + 2] === 0) ++black;
          if (data[p] === 255) ++white;
        }
        return white ? -1 : black;
      }, [row, column]));
      await page.waitForTimeout(120);
    }
    assert.ok(counts.has(0), 'the character is hidden in the off phase');
    assert.ok([...counts].some((n) => n > 0), 'and shown in the on phase');
    assert.ok(!counts.has(-1), 'the background is light grey, not bright white');
    await page.close();
  });
});

describe('the screen in the window', () => {
  // The screen's box in the view (the part of the page that scrolls).
  const box = (page) => page.evaluate(() => {
    const view = document.getElementById('view');
    const r = document.getElementById('screen').getBoundingClientRect();
    return {left: r.left + view.scrollLeft, top: r.top + view.scrollTop, width: r.width,
            height: r.height, factor: document.getElementById('screen').width / 640};
  });

  // The window, the screen's box in CSS pixels, the canvas's whole factor
  // (1 where the browser enlarges it pixel for pixel).
  const sizes = [
    [{width: 1366, height: 657}, {left: 157, top: 0, width: 1051, height: 657, factor: 2}],
    [{width: 1920, height: 1080}, {left: 96, top: 0, width: 1728, height: 1080, factor: 2}],
    [{width: 1280, height: 800}, {left: 0, top: 0, width: 1280, height: 800, factor: 1}],
    [{width: 1300, height: 808}, {left: 10, top: 4, width: 1280, height: 800, factor: 1}],
    [{width: 700, height: 450}, {left: 0, top: 6, width: 700, height: 437, factor: 2}],
    [{width: 2600, height: 1300}, {left: 260, top: 0, width: 2080, height: 1300, factor: 3}],
    // Too narrow for 80 readable columns: 8 CSS pixels each, and the page scrolls.
    [{width: 390, height: 844}, {left: 0, top: 222, width: 640, height: 400, factor: 1}],
  ];

  test('it fills the window at any size, and follows a resize', async () => {
    const page = await openBook('links');
    for (const [viewport, want] of sizes) {
      await page.setViewportSize(viewport);
      await page.waitForFunction(({width, left}) => {
        const r = document.getElementById('screen').getBoundingClientRect();
        const view = document.getElementById('view');
        return Math.abs(r.width - width) < 0.01 &&
               Math.abs(r.left + view.scrollLeft - left) < 0.01;
      }, want);
      assert.deepEqual(await box(page), want, `${viewport.width}x${viewport.height}`);
    }
    assert.equal(await canvasDifference(page, render(books.links, '', 'png')), 0);
    await page.close();
  });

  // The screenshot's pixels against the picture's: at a whole scale every
  // device pixel is its font pixel's colour; at a fractional one the device
  // pixel at each font pixel's centre is.
  async function screenshotAgainstPicture(page, wholeScale) {
    // The BIOS cursor is an element over the canvas, not in the picture.
    await page.addStyleTag({content: '#cursor { display: none !important; }'});
    const shot = await page.screenshot();
    return page.evaluate(async ([source, whole]) => {
      const image = new Image();
      image.src = source;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height).getContext('2d');
      canvas.drawImage(image, 0, 0);
      const got = canvas.getImageData(0, 0, image.width, image.height).data;
      const want = window.leafwell.picture.getContext('2d').getImageData(0, 0, 640, 400).data;
      // In device pixels of the screenshot, which shows what is in view.
      const r = document.getElementById('screen').getBoundingClientRect();
      const scale = r.width * devicePixelRatio / 640;
      const left = r.left * devicePixelRatio, top = r.top * devicePixelRatio;
      let compared = 0, differing = 0;
      const compare = (dx, dy, sx, sy) => {
        if (dx < 0 || dy < 0 || dx >= image.width || dy >= image.height) return;
        const d = (dy * image.width + dx) * 4, s = (sy * 640 + sx) * 4;
        ++compared;
        if (got[d] !== want[s] || got[d + 1] !== want[s + 1] || got[d + 2] !== want[s + 2]) {
          ++differing;
        }
      };
      if (whole) {
        for (let y = 0; y < Math.round(400 * scale); ++y) {
          for (let x = 0; x < Math.round(640 * scale); ++x) {
            compare(Math.round(left) + x, Math.round(top) + y, Math.floor(x / scale),
                    Math.floor(y / scale));
          }
        }
      } else {
        for (let y = 0; y < 400; ++y) {
          for (let x = 0; x < 640; ++x) {
            compare(Math.floor(left + (x + 0.5) * scale), Math.floor(top + (y + 0.5) * scale), x, y);
          }
        }
      }
      return {compared, differing};
    }, ['data:image/png;base64,' + shot.toString('base64'), wholeScale]);
  }

  test('a glyph\'s pixels: squares at a whole scale, its colours kept at a fractional one',
       async () => {
         const page = await openBook('links');
         for (const [viewport, whole] of [[{width: 1280, height: 800}, true],
                                          [{width: 1920, height: 1200}, true],
                                          [{width: 1920, height: 1080}, false],
                                          [{width: 1600, height: 900}, false]]) {
           await page.setViewportSize(viewport);
           await page.waitForTimeout(50);
           const {compared, differing} = await screenshotAgainstPicture(page, whole);
           assert.ok(compared >= 640 * 400, `${viewport.width}x${viewport.height}`);
           assert.equal(differing, 0, `${viewport.width}x${viewport.height}`);
         }
         await page.close();
       });

  test('a phone held upright: readable columns, pinch-zoom kept, the page pans to the link',
       async () => {
         const phone = await launch({viewport: {width: 390, height: 844}, deviceScaleFactor: 3,
                                     isMobile: true});
         try {
           const page = await phone.context.newPage();
           await page.goto(fileUrl(pages.handbook));
           await ready(page);
           const viewport = await page.locator('meta[name=viewport]').getAttribute('content');
           assert.doesNotMatch(viewport, /user-scalable|maximum-scale/);
           assert.equal(await page.locator('#screen').evaluate((e) => getComputedStyle(e).touchAction),
                        'manipulation');
           assert.deepEqual(await box(page), {left: 0, top: 222, width: 640, height: 400, factor: 1});
           const {compared, differing} = await screenshotAgainstPicture(page, true);
           assert.ok(compared >= 390 * 3 * 400 * 3, `${compared} pixels in view`);
           assert.equal(differing, 0);
           // Each link in turn: its cells are in view.
           // The handbook's contents has six links, one under the other.
           for (let i = 0; i < 6; ++i) {
             const seen = await page.evaluate(() => {
               const cursor = document.getElementById('cursor').getBoundingClientRect();
               return cursor.left >= 0 && cursor.right <= innerWidth;
             });
             assert.ok(seen, `link ${i + 1} in view`);
             await press(page, 'ArrowDown');
           }
           // A drag pans the view and clicks nothing, even when it starts on
           // a link.
           const before = await cells(page);
           const start = await cellPoint(page, find(before, 'Writing a book'));
           const touch = await page.context().newCDPSession(page);
           const finger = (type, x) => touch.send('Input.dispatchTouchEvent',
               {type, touchPoints: type === 'touchEnd' ? [] : [{x, y: start.y}]});
           await finger('touchStart', start.x);
           for (let step = 1; step <= 10; ++step) await finger('touchMove', start.x - 15 * step);
           await finger('touchEnd');
           await page.waitForFunction(() => document.getElementById('view').scrollLeft > 0);
           await ready(page);
           assert.equal(await cells(page), before);
           // A tap still follows a link.
           await page.goto(fileUrl(pages.links));
           await ready(page);
           const {row, column} = find(await cells(page), 'Beta');
           const point = await cellPoint(page, {row, column});
           await page.touchscreen.tap(point.x, point.y);
           await ready(page);
           assert.equal(await cells(page), render(books.links, `click:${row},${column}`));
           await page.close();
         } finally {
           await phone.close();
         }
       });
});

describe('addresses', () => {
  const hash = (page) => page.evaluate(() => location.hash);
  const step = async (page, move) => {
    await move();
    await page.waitForFunction(() => !window.leafwell.traversing);
    await ready(page);
  };

  // The address, the page it opens at, and the address it then shows.
  const deepLinks = [
    ['#page-2', 2, '#page-2'],
    ['#page-3', 3, '#page-3'],
    ['#page-1', 1, '#page-1'],
    ['', 1, '#page-1'],
    ['#page-4', 1, '#page-1'],  // beyond the book: page 1, as a link there shows
    ['#page-0', 1, '#page-1'],
    ['#page-02', 1, '#page-1'],
    ['#page-2x', 1, '#page-1'],
    ['#page-99999', 1, '#page-1'],
    ['#page-%32', 1, '#page-1'],
    ['#Page-2', 1, '#page-1'],
  ];
  for (const [address, shown, after] of deepLinks) {
    test(`"${address}" opens page ${shown}`, async () => {
      const page = await openBook('links', address);
      assert.equal(await cells(page), render(books.links, '', 'cells', '--page', String(shown)));
      assert.equal(await hash(page), after);
      await page.close();
    });
  }

  test('a link from another file to book.html#page-3 opens page 3', async () => {
    const from = work.path('from.html');
    writeFileSync(from, `<!DOCTYPE html><a href="${fileUrl(pages.links)}#page-3">third</a>`);
    const page = await browser.context.newPage();
    await page.goto(fileUrl(from));
    await page.click('a');
    await page.waitForFunction(() => window.leafwell && window.leafwell.frames > 0);
    await ready(page);
    assert.equal(await cells(page), render(books.links, '', 'cells', '--page', '3'));
    opened.add(fileUrl(from));
    opened.add(fileUrl(pages.links) + '#page-3');
    await page.close();
  });

  test('following links and Page Up are the browser\'s history; Back and Forward walk it',
       async () => {
         const page = await openBook('links');
         const length = await page.evaluate(() => history.length);
         await press(page, 'Tab');
         await press(page, 'Enter');
         assert.equal(await hash(page), '#page-3');
         await press(page, 'Enter');
         assert.equal(await hash(page), '#page-1');
         assert.equal(await page.evaluate(() => history.length), length + 2);
         const walk = [
           [() => page.goBack(), 'Tab Enter Enter PgUp', '#page-3'],
           [() => page.goBack(), 'Tab Enter Enter PgUp PgUp', '#page-1'],
           [() => page.goForward(), 'Tab Enter', '#page-3'],
           [() => page.goForward(), 'Tab Enter Enter', '#page-1'],
           [() => press(page, 'PageUp'), 'Tab Enter Enter PgUp', '#page-3'],
           [() => press(page, 'PageUp'), 'Tab Enter Enter PgUp PgUp', '#page-1'],
           [() => page.goForward(), 'Tab Enter', '#page-3'],
         ];
         for (const [move, keys, address] of walk) {
           await step(page, move);
           assert.equal(await cells(page), render(books.links, keys), keys);
           assert.equal(await hash(page), address, keys);
         }
         assert.equal(await page.evaluate(() => history.length), length + 2);
         await page.close();
       });

  test('Back from a page opened in the title index shows the index again', async () => {
    const page = await openBook('links');
    await press(page, 'F1');
    await press(page, 'ArrowDown');
    await press(page, 'Enter');
    assert.equal(await cells(page), render(books.links, 'F1 Down Enter'));
    await step(page, () => page.goBack());
    assert.equal(await cells(page), render(books.links, 'F1 Down Enter PgUp'));
    await page.close();
  });

  test('a reload stays on the page, its link and its history', async () => {
    const page = await openBook('links');
    for (const key of ['Tab', 'Enter', 'Tab']) await press(page, key);
    // The entry learns the selected link once the reader pauses.
    await page.waitForFunction(() => history.state.leafwell.link === 2);
    await page.reload();
    await ready(page);
    assert.equal(await cells(page), render(books.links, 'Tab Enter Tab'));
    await press(page, 'PageUp');
    assert.equal(await cells(page), render(books.links, 'Tab Enter Tab PgUp'));
    await page.close();
  });

  test('the title index has addresses of its own, and a reload there stays there', async () => {
    const page = await openBook('links');
    await press(page, 'F1');
    await press(page, 'ArrowDown');
    assert.equal(await hash(page), '#index-1');
    // The entry learns the selected link once the reader pauses.
    await page.waitForTimeout(800);
    await page.reload();
    await ready(page);
    assert.equal(await cells(page), render(books.links, 'F1 Down'));
    await press(page, 'PageUp');
    assert.equal(await cells(page), render(books.links, 'F1 Down PgUp'));
    assert.equal(await hash(page), '#page-1');
    await page.close();
  });

  test('an address typed goes there as a link does, and Back returns', async () => {
    const page = await openBook('links');
    await step(page, () => page.evaluate(() => { location.hash = '#page-2'; }));
    assert.equal(await cells(page), render(books.links, 'Enter'));
    await step(page, () => page.goBack());
    assert.equal(await cells(page), render(books.links, 'Enter PgUp'));
    assert.equal(await hash(page), '#page-1');
    await page.close();
  });
});

describe('accessibility', () => {
  test('axe-core finds nothing to mend', async () => {
    const page = await openBook('handbook');
    await page.evaluate(readFileSync(createRequire(import.meta.url).resolve('axe-core'), 'utf8'));
    const violations = await page.evaluate(async () =>
      (await window.axe.run()).violations.map((v) => `${v.id}: ${v.help}`));
    assert.deepEqual(violations, []);
    await page.close();
  });
});

test('no request left the pages', () => {
  const outside = browser.requests.filter((url) => !opened.has(url) && !url.startsWith('data:'));
  assert.deepEqual(outside, []);
});
