// CTest's entry to the browser tests: runs the named test files with node's
// test runner, or reports them skipped (exit 77) when something they need is
// missing: the npm packages, Chromium, or for the web viewer's tests its page.
import {spawnSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import {join} from 'node:path';

import {findChromium} from './chromium.mjs';

const here = new URL('.', import.meta.url).pathname;
const names = process.argv.slice(2);
const missing = [];
// Only the web viewer's own tests need its page.
if (names.includes('web_viewer.test.mjs') &&
    (!process.env.LEAFWELL_WEB_VIEWER || !existsSync(process.env.LEAFWELL_WEB_VIEWER))) {
  missing.push(`the web viewer's page ${process.env.LEAFWELL_WEB_VIEWER} (scripts/build-web)`);
}
if (!findChromium()) missing.push('Chromium (scripts/setup)');
if (!existsSync(join(here, 'node_modules', 'playwright-core'))) {
  missing.push('playwright-core (scripts/setup runs npm ci in tests/browser)');
}
if (missing.length) {
  console.log(`SKIPPED: missing ${missing.join(', ')}`);
  process.exit(77);
}
const files = names.map((name) => join(here, name));
const run = spawnSync(process.execPath, ['--test', ...files], {stdio: 'inherit', cwd: here});
process.exit(run.status ?? 1);
