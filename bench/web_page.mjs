// The browser build's budgets, measured in Debian's headless Chromium against a local server: the download
// (raw and gzip) of everything the page needs, the time from navigation to the first title frame, and the
// game's own work per frame (performance.now around each frame) with the frame rate and the heap, at 540 x 960
// and on a 390 x 844 phone at 3x, drawn at the page's 2x cap (780 x 1688) and uncapped (1170 x 2532).
//
//   scripts/web && (cd tests/web && npm ci) && node bench/web_page.mjs [--runs N]
import {readdirSync, readFileSync, statSync} from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {buildWeb, launchChromium, serve, waitForFrames} from '../tests/web/support.mjs';

const runs = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 5;
const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
const mb = bytes => (bytes / 1e6).toFixed(2) + ' MB';

// What the page downloads: the page's own files, the program and its data (the offline copy is the same set).
const page = readdirSync(buildWeb).filter(n => /\.(html|js|wasm|data|webmanifest|svg|png)$/.test(n) &&
                                               statSync(path.join(buildWeb, n)).isFile());
let raw = 0, gzip = 0;
console.log('file                      raw        gzip');
for (const name of page.sort()) {
  const bytes = readFileSync(path.join(buildWeb, name));
  const packed = zlib.gzipSync(bytes, {level: 9}).length;
  raw += bytes.length;
  gzip += packed;
  console.log(`${name.padEnd(22)} ${mb(bytes.length).padStart(9)} ${mb(packed).padStart(9)}`);
}
console.log(`${'total'.padEnd(22)} ${mb(raw).padStart(9)} ${mb(gzip).padStart(9)}   (budget: under 2 MB gzip)`);

const server = await serve();
const browser = await launchChromium(undefined);
try {
  // First frame: fresh contexts, so that nothing comes from a cache or the offline copy.
  const first = [], parts = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.createBrowserContext();
    const tab = await context.newPage();
    await tab.setViewport({width: 540, height: 960});
    await tab.goto(server.url);
    await tab.waitForFunction('window.velmoraStats.firstFrameMs !== null', {timeout: 30000});
    first.push(await tab.evaluate(() => window.velmoraStats.firstFrameMs));
    parts.push(await tab.evaluate(() => [window.velmoraStats.downloadedMs, window.velmoraStats.startedMs]));
    await context.close();
  }
  console.log(`first title frame after navigation: median ${median(first).toFixed(0)} ms of ${runs} ` +
              `(${first.map(t => t.toFixed(0)).join(', ')}; budget 1500 ms)`);
  console.log(`  of which downloads done at ${median(parts.map(p => p[0])).toFixed(0)} ms, program started ` +
              `(scene loaded) at ${median(parts.map(p => p[1])).toFixed(0)} ms`);

  // A 3x phone is drawn at 2x (the page's cap); the uncapped 3x row shows what the cap saves. Software GL
  // here: the rates bound a phone's GPU from below, they do not predict it.
  const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
  for (const [label, viewport, query] of [
    ['540 x 960', {width: 540, height: 960}, ''],
    ['780 x 1688 (390 x 844, 3x capped at 2x)', phone, ''],
    ['1170 x 2532 (390 x 844 at 3x, uncapped)', phone, '&max-pixel-ratio=3'],
  ]) {
    for (const scene of ['TitleScene', 'GameScene']) {
      const context = await browser.createBrowserContext();
      const tab = await context.newPage();
      await tab.setViewport(viewport);
      await tab.goto(`${server.url}?scene=${scene}${query}`);
      await waitForFrames(tab, 60);
      const start = await tab.evaluate(() => window.velmoraStats.frames);
      await new Promise(r => setTimeout(r, 5000));
      const s = await tab.evaluate(() => ({
        frames: window.velmoraStats.frames, work: window.velmoraStats.workMs.slice(-600),
        stamps: window.velmoraStats.frameStamps.slice(-600), heap: wasmMemory.buffer.byteLength
      }));
      const counted = Math.min(s.frames - start, s.stamps.length);
      const stamps = s.stamps.slice(-counted);
      const fps = (stamps.length - 1) / ((stamps[stamps.length - 1] - stamps[0]) / 1000);
      const work = s.work.slice(-counted);
      const p90 = [...work].sort((a, b) => a - b)[Math.floor(work.length * 0.9)];
      console.log(`${label.padEnd(42)} ${scene.padEnd(10)} game work per frame: median ${median(work).toFixed(2)} ms, ` +
                  `90th percentile ${p90.toFixed(2)} ms; ${fps.toFixed(1)} frames a second; heap ${(s.heap / 1048576).toFixed(0)} MiB`);
      await context.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
