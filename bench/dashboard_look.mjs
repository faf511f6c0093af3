// Opens the collector's dashboard in Debian's Chromium and saves a screenshot of the whole page, to look at
// after a soak has filled the collector:
//   node bench/dashboard_look.mjs http://127.0.0.1:8787/ TOKEN dashboard.png [STAGE]
import {launchChromium} from '../tests/web/support.mjs';
import {mkdtempSync, rmSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [url, token, out, stage] = process.argv.slice(2);
if (!url || !token || !out) {
  console.error('usage: node bench/dashboard_look.mjs URL TOKEN OUT.png [AREA:STAGE]');
  process.exit(2);
}
const profile = mkdtempSync(path.join(os.tmpdir(), 'velmora-dashboard-'));
const browser = await launchChromium(profile);
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(String(e)));
  page.on('console', m => m.type() === 'error' && errors.push(m.text()));
  await page.setViewport({width: 1400, height: 900});
  await page.goto(`${url}#token=${encodeURIComponent(token)}`);
  await page.waitForFunction(() => /attempts started/.test(document.getElementById('status').textContent),
                             {timeout: 30000});
  if (stage) {
    await page.select('#stagePick', stage);
    await new Promise(r => setTimeout(r, 500));
  }
  await page.screenshot({path: out, fullPage: true});
  console.log(await page.evaluate(() => document.getElementById('status').textContent));
  if (errors.length) {
    console.error(errors.join('\n'));
    process.exitCode = 1;
  }
} finally {
  await browser.close();
  rmSync(profile, {recursive: true, force: true});
}
