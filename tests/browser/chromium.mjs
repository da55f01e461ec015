// Real headless Chromium for the browser tests, through playwright-core
// (which drives the system's browser and downloads nothing). Background
// networking is switched off, each launch gets a fresh profile folder, and
// every request the pages make is recorded: anything but the page's own
// file, or the test's own server, is refused.
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {delimiter, join} from 'node:path';
import {accessSync, constants} from 'node:fs';

const kFlags = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// LEAFWELL_CHROMIUM names the browser; otherwise the first of the usual
// names on PATH.
export function findChromium() {
  if (process.env.LEAFWELL_CHROMIUM) return process.env.LEAFWELL_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {
        // not here
      }
    }
  }
  return null;
}

// Starts the browser. allowed(url) says which http(s) requests may pass
// (none by default); every request is kept in browser.requests. A phone is
// a viewport with deviceScaleFactor and isMobile.
export async function launch({allowed = () => false, viewport = {width: 1280, height: 800},
                              deviceScaleFactor = 1, isMobile = false} = {}) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no Chromium: set LEAFWELL_CHROMIUM or put it on PATH');
  const {chromium} = await import('playwright-core');
  const profile = mkdtempSync(join(tmpdir(), 'leafwell-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args: kFlags, viewport, hasTouch: true, deviceScaleFactor,
    isMobile,
  });
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  await context.route('**/*', (route) => {
    const url = route.request().url();
    // Files are no network; outsideRequests() still tells of any but the page.
    if (url.startsWith('file:') || allowed(url)) return route.continue();
    return route.abort('blockedbyclient');
  });
  return {
    context,
    requests,
    // Requests to anywhere but the page's own file and data kept in it.
    outsideRequests(own) {
      return requests.filter((url) => url !== own && !url.startsWith('data:') &&
                                      !url.startsWith('blob:'));
    },
    async close() {
      await context.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}
