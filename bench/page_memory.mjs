// The page's memory in each script the fonts differ by: English (Latin only) and Japanese, Korean and
// Simplified Chinese (each with its own CJK face), measured in Debian's headless Chromium against a local
// server. For each language it plays the title, then the first stage cleared by the scenario replay through its
// result popup into the second stage, and reports the WebAssembly memory the game has used at most (the top
// of malloc's heap, velmoraStats.heapTop), the memory's size (it starts at 64 MiB and only grows) and the
// JavaScript heap (used and allocated), the largest of each seen while sampling four times a second. The
// page's ceiling is the memory's maximum, 256 MiB.
//
//   scripts/web && (cd tests/web && npm ci) && node bench/page_memory.mjs [--languages en,ja,ko,zh-CN]
import {buildWeb, firstStageReplay, launchChromium, pageInLanguages, serve, waitForTrace} from '../tests/web/support.mjs';

const option = process.argv.indexOf('--languages');
const languages = option > 0 ? process.argv[option + 1].split(',') : ['en', 'ja', 'ko', 'zh-CN'];
// A 720 x 1280 column on a wide screen: four times the replay's 180 x 320 window, so its positions hold.
const viewport = {width: 1440, height: 1280, deviceScaleFactor: 1};
const kReplayScale = 4;
const mib = bytes => (bytes / 1048576).toFixed(1).padStart(6) + ' MiB';

async function measure(tab) {
  const metrics = await tab.metrics();
  const [wasm, used] = await tab.evaluate(() => [typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength : 0,
                                                   window.velmoraStats ? window.velmoraStats.heapTop : 0]);
  return {wasm, used, jsUsed: metrics.JSHeapUsedSize, jsTotal: metrics.JSHeapTotalSize};
}

// Samples the page while `until` runs; the largest of each figure, with the heap's size at the end.
async function sampled(tab, until) {
  const peak = {wasm: 0, used: 0, jsUsed: 0, jsTotal: 0};
  const take = async () => {
    const m = await measure(tab);
    for (const k of Object.keys(peak)) peak[k] = Math.max(peak[k], m[k]);
  };
  let running = true;
  const sampler = (async () => {
    while (running) {
      await take().catch(() => {});
      await new Promise(r => setTimeout(r, 250));
    }
  })();
  try {
    await until();
  } finally {
    running = false;
    await sampler;
  }
  await take();
  return peak;
}

const server = await serve({'/test/stage1.jsonl': firstStageReplay(kReplayScale)});
const browser = await launchChromium(undefined);
const rows = [];
try {
  for (const language of languages) {
    const context = await browser.createBrowserContext();
    const {page: tab} = await pageInLanguages(context, [language]);
    await tab.setViewport(viewport);

    let shown = '?';
    await tab.goto(server.url + '?trace');
    const title = await sampled(tab, async () => {
      const ready = await waitForTrace(tab, `l.ui && l.ui.some(u => u.name === 'StartButton' && u.interactable)`);
      shown = ready.language;
      await waitForTrace(tab, `l.frame > ${ready.frame + 120}`);
    });

    await tab.goto(server.url + '?scene=GameScene&trace&replay=test/stage1.jsonl');
    const stage = await sampled(tab, async () => {
      await waitForTrace(tab, `l.stage === 0 && l.status === 'Goal'`, 60000);
      await waitForTrace(tab, `l.stage === 1`, 30000);
    });
    rows.push({language, shown, title, stage});
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}

console.log(`build: ${buildWeb}; viewport ${viewport.width} x ${viewport.height} (a 720 x 1280 column)`);
console.log('language         part    wasm used    wasm memory  JS heap used  JS heap allocated');
for (const r of rows) {
  for (const [part, m] of [['title', r.title], ['stage', r.stage]]) {
    console.log(`${(r.language + ' (' + r.shown + ')').padEnd(16)} ${part.padEnd(6)} ${mib(m.used)}   ${mib(m.wasm)}  ` +
                ` ${mib(m.jsUsed)}     ${mib(m.jsTotal)}`);
  }
}
const worst = Math.max(...rows.map(r => Math.max(r.title.used, r.stage.used)));
console.log(`most wasm memory used: ${mib(worst).trim()} of the 256 MiB ceiling`);
