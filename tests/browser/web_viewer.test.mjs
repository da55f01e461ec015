// The web viewer in real headless Chromium: books built and exported by
// leafbook, each screen compared with what `leafbook render` draws for the
// same keys and mouse events, from disk and over HTTP, with no request
// leaving the page.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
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
  for (const name of ['handbook', 'links', 'hostile', 'unreadable', 'noMouse']) {
    test(`${name}: cells and canvas as leafbook render draws them`, async () => {
      const page = await openBook(name);
      assert.equal(await cells(page), render(books[name]));
      assert.equal(await canvasDifference(page, render(books[name], '', 'png')), 0);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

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

  test('a rejected book shows the program\'s own lines', async () => {
    const page = await openBook('rejected');
    const screen = await cells(page);
    assert.match(screen, /^Leafwell EXE Viewer,  Version 1\.05  \(\/B = Mono\)/);
    assert.match(screen, /Unable to install - File has been modified\./);
    await page.close();
  });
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
  ];
  for (const [keys, script] of cases) {
    test(`${keys.join(' ')}`, async () => {
      const page = await openBook('links');
      for (const key of keys) await press(page, key);
      assert.equal(await cells(page), render(books.links, script));
      await page.close();
    });
  }

  test('Esc leaves the screen as the program left it; a key starts the book again', async () => {
    const page = await openBook('links');
    const first = await cells(page);
    await press(page, 'Escape');
    const left = await cells(page);
    assert.match(left, /^Leafwell EXE Viewer/);
    assert.doesNotMatch(left, /Alpha/);
    await press(page, 'x');
    assert.equal(await cells(page), first);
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

  test('a resized window rescales by whole factors, the aspect kept', async () => {
    const page = await openBook('links');
    const sizes = [
      [{width: 700, height: 450}, {width: 640, height: 400}],
      [{width: 1400, height: 900}, {width: 1280, height: 800}],
      [{width: 2400, height: 900}, {width: 1280, height: 800}],
      [{width: 2000, height: 1250}, {width: 1920, height: 1200}],
    ];
    for (const [viewport, canvas] of sizes) {
      await page.setViewportSize(viewport);
      await page.waitForFunction(
          (w) => document.getElementById('screen').getBoundingClientRect().width === w,
          canvas.width);
      const box = await page.locator('#screen').boundingBox();
      assert.deepEqual({width: box.width, height: box.height}, canvas);
    }
    // Still the PC's picture, cell for cell.
    assert.equal(await canvasDifference(page, render(books.links, '', 'png')), 0);
    await page.close();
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
        const data = document.getElementById('screen').getContext('2d')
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
