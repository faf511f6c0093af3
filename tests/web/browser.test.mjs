// The browser build in Debian's Chromium (and a smoke run in Firefox): the page loads cleanly on a phone and on
// a desktop, a touch tap starts the game and a touch drag launches the rabbit, a replayed route clears a stage,
// progress outlives a reload and a browser restart, and the pictures match the native program's.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {
  buildWeb, canvasBox, chromiumPath, collectTrace, decodePng, downscale, dragDownAndBack, firefoxPath,
  firstStageReplay, lastTrace, launchChromium, launchFirefox, nativePicture, pageInLanguages, pictureDistance,
  repo, serve, waitForFrames, waitForTrace, watchErrors
} from './support.mjs';

const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
// A landscape desktop window: the page shows a 720 x 1280 column, four times the replays' 180 x 320 window,
// so a replay's positions scale exactly.
const desktop = {width: 1440, height: 1280, deviceScaleFactor: 1};
const kReplayScale = 4;

const scratch = mkdtempSync(path.join(os.tmpdir(), 'velmora-web-'));
// VELMORA_WEB_SHOTS=DIR keeps the pictures (the page as shown, the game's and the native capture) to look at.
const shots = process.env.VELMORA_WEB_SHOTS || scratch;
mkdirSync(shots, {recursive: true});
const nativeProgram = [process.env.VELMORA_NATIVE, path.join(repo, 'build-test', 'velmora'),
                       path.join(repo, 'build', 'velmora')].find(p => p && existsSync(p));

let server;
before(async () => {
  assert.ok(existsSync(path.join(buildWeb, 'index.html')), `no browser build in ${buildWeb} (run scripts/web)`);
  server = await serve({'/test/stage1.jsonl': firstStageReplay(kReplayScale)});
});
after(async () => {
  if (server) await server.close();
  rmSync(scratch, {recursive: true, force: true});
});

async function open(browser, viewport, query) {
  const page = await browser.newPage();
  const errors = watchErrors(page);
  await collectTrace(page);
  await page.setViewport(viewport);
  await page.goto(server.url + query);
  await page.waitForFunction('window.velmoraStats && (window.velmoraStats.frames > 0 || window.velmoraStats.error)',
                             {timeout: 30000});
  const state = await page.evaluate(() => window.velmoraStats.error);
  assert.equal(state, null, 'the page shows no error message');
  return {page, errors};
}

/// The cleared-stage count in the game's save file, as the page's file system holds it (null: no save yet).
async function savedClearedStages(page) {
  return page.evaluate(() => {
    try {
      const prefs = JSON.parse(FS.readFile('/data/prefs.json', {encoding: 'utf8'}));
      const ints = JSON.parse(prefs.GamePrefs).intValues;
      return ints.values[ints.keys.indexOf('last_clear_stage')];
    } catch (e) {
      return null;
    }
  });
}

describe('in Chromium', () => {
  test('on a phone: a touch tap starts the game and a touch drag launches the rabbit', async () => {
    const browser = await launchChromium(path.join(scratch, 'phone-profile'));
    try {
      const {page, errors} = await open(browser, phone, '?trace');
      const box = await canvasBox(page);
      assert.deepEqual([box.width, box.height], [390, 844], 'the canvas fills an upright phone');
      const pixels = await page.evaluate(() => [canvas.width, canvas.height]);
      assert.deepEqual(pixels, [780, 1688], 'drawn at the device pixel ratio, capped at 2');

      const title = await waitForTrace(page, `l.ui && l.ui.some(u => u.name === 'StartButton' && u.interactable)`);
      const audio = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
      const [x, y, w, h] = title.ui.find(u => u.name === 'StartButton').rect;
      await page.touchscreen.tap(box.x + x + w / 2, box.y + y + h / 2);
      // The stage opens with a look at the finish (about 3 s); the player aims once it is over.
      const looking = await waitForTrace(page, `l.scene === 'GameScene' && l.preview`);
      const game = await waitForTrace(page, `l.scene === 'GameScene' && l.frame > ${looking.frame} && !l.preview`,
                                      20000);
      assert.equal(await audio(), 'running', 'the sound plays after the Start tap');

      // Pull down and back from the middle of the screen, and let go: the rabbit takes off.
      await dragDownAndBack(page, {x: box.x + 195, y: box.y + 300});
      const launched = await waitForTrace(page, `l.scene === 'GameScene' && l.rabbit === 'Jump'`, 10000);
      assert.ok(launched.life < game.life, `a launch costs life (${game.life} -> ${launched.life})`);
      assert.deepEqual(errors, [], 'no console errors');
    } finally {
      await browser.close();
    }
  });

  test('on a phone: a touch drag during the stage\'s opening look ends the look and launches the rabbit',
       async () => {
    const browser = await launchChromium(path.join(scratch, 'preview-profile'));
    try {
      const {page, errors} = await open(browser, phone, '?trace');
      const box = await canvasBox(page);
      const title = await waitForTrace(page, `l.ui && l.ui.some(u => u.name === 'StartButton' && u.interactable)`);
      const [x, y, w, h] = title.ui.find(u => u.name === 'StartButton').rect;
      await page.touchscreen.tap(box.x + x + w / 2, box.y + y + h / 2);
      const looking = await waitForTrace(page, `l.scene === 'GameScene' && l.preview && l.rabbit === 'Land'`);
      await dragDownAndBack(page, {x: box.x + 195, y: box.y + 300});
      const launched = await waitForTrace(page, `l.rabbit === 'Jump'`, 10000);
      assert.ok(launched.life < looking.life, `a launch costs life (${looking.life} -> ${launched.life})`);
      assert.ok(!launched.preview, 'the press ended the opening look');
      assert.deepEqual(errors, [], 'no console errors');
    } finally {
      await browser.close();
    }
  });

  test('the page speaks the browser\'s language and follows its reduced-motion preference', async () => {
    const browser = await launchChromium(path.join(scratch, 'language-profile'));
    try {
      const {page, errors} = await pageInLanguages(browser, ['ja-JP', 'en-US']);
      await page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
      await page.setViewport(phone);
      await page.goto(server.url + '?trace&scene=GameScene');
      const playing = await waitForTrace(page, `l.scene === 'GameScene' && l.frame > 120`);
      assert.equal(playing.language, 'ja', 'Japanese, the first the browser lists');
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'ja', 'the page says so too');
      const seen = await page.evaluate(() => window.velmoraLines.filter(l => l.scene === 'GameScene'));
      assert.ok(seen.length > 100 && !seen.some(l => l.preview), 'no look along the stage with reduced motion');
      assert.deepEqual(errors, [], 'no console errors');
    } finally {
      await browser.close();
    }
  });

  test('a language chosen in the settings is the page\'s own from the next load on', async () => {
    const browser = await launchChromium(path.join(scratch, 'chosen-language-profile'));
    try {
      const {page, errors} = await pageInLanguages(browser, ['ja-JP', 'en-US']);
      await page.setViewport(phone);
      await page.goto(server.url + '?trace');
      const box = await canvasBox(page);
      const tap = async (name, lines) => {
        const [x, y, w, h] = lines.ui.find(u => u.name === name).rect;
        await page.touchscreen.tap(box.x + x + w / 2, box.y + y + h / 2);
      };
      await tap('SettingsButton',
                await waitForTrace(page, `l.ui && l.ui.some(u => u.name === 'SettingsButton' && u.interactable)`));
      // From following the system (Japanese) the next choice is the first shipped language, English.
      await tap('Next', await waitForTrace(page, `l.ui && l.ui.some(u => u.name === 'Next' && u.interactable)`));
      await waitForTrace(page, `l.language === 'en'`, 10000);

      await page.reload({waitUntil: 'domcontentloaded'});
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'en',
                   'the loading cover speaks the chosen language, not the browser\'s Japanese');
      assert.equal(await page.evaluate(() => document.querySelector('[data-text="page.turn"]').textContent),
                   'Turn your phone upright to play', 'and writes its texts in it');
      const playing = await waitForTrace(page, `l.frame > 30`);
      assert.equal(playing.language, 'en', 'the game agrees');
      assert.deepEqual(errors, [], 'no console errors');
    } finally {
      await browser.close();
    }
  });

  test('the browser\'s back pauses the game and resumes it, and leaves the page only from the title', async () => {
    const browser = await launchChromium(path.join(scratch, 'back-profile'));
    try {
      const {page, errors} = await open(browser, phone, '?scene=GameScene&trace');
      const url = page.url();
      await waitForTrace(page, `l.scene === 'GameScene' && l.rabbit === 'Land'`);
      const paused = `l.popups && l.popups.includes('PausePopup')`;
      await page.evaluate(() => history.back());
      const pause = await waitForTrace(page, paused, 10000);
      await waitForFrames(page, (await page.evaluate(() => window.velmoraStats.frames)) + 60);  // the menu is open
      await page.evaluate(() => history.back());
      await waitForTrace(page, `l.frame > ${pause.frame + 60} && !(${paused})`, 10000);
      assert.equal(page.url(), url, 'the page stays');
      assert.equal((await lastTrace(page)).scene, 'GameScene');
      assert.deepEqual(errors, [], 'no console errors');

      // On the title with nothing open there is nothing for back to close: it leaves (to the blank page the
      // tab began with).
      const title = await open(browser, phone, '?trace');
      await waitForTrace(title.page, `l.ui && l.ui.some(u => u.name === 'StartButton' && u.interactable)`);
      await title.page.evaluate(() => history.back());
      const deadline = Date.now() + 10000;
      while (title.page.url() !== 'about:blank' && Date.now() < deadline) await new Promise(r => setTimeout(r, 100));
      assert.equal(title.page.url(), 'about:blank');
    } finally {
      await browser.close();
    }
  });

  test('a drag is cancelled when the tab is hidden, so letting go later launches nothing', async () => {
    const browser = await launchChromium(path.join(scratch, 'hidden-profile'));
    try {
      const {page, errors} = await open(browser, phone, '?scene=GameScene&trace');
      const box = await canvasBox(page);
      const ready = await waitForTrace(page, `l.scene === 'GameScene' && l.rabbit === 'Land' && l.life > 0`);
      await page.touchscreen.touchStart(box.x + 195, box.y + 300);
      for (let i = 1; i <= 8; ++i) await page.touchscreen.touchMove(box.x + 195 - 7 * i, box.y + 300 + 12 * i);
      const other = await browser.newPage();
      await other.bringToFront();
      assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
      await page.bringToFront();
      await page.touchscreen.touchEnd();
      await waitForFrames(page, (await page.evaluate(() => window.velmoraStats.frames)) + 30);
      const now = await lastTrace(page);
      assert.equal(now.rabbit, 'Land', 'no launch from a drag that the hidden tab cancelled');
      assert.equal(now.life, ready.life);
      assert.deepEqual(errors, [], 'no console errors');
    } finally {
      await browser.close();
    }
  });

  test('on a desktop: a replayed route clears the first stage, and the progress outlives a reload and a restart',
       async () => {
    const profile = path.join(scratch, 'desktop-profile');
    let browser = await launchChromium(profile);
    try {
      const {page, errors} = await open(browser, desktop, '?scene=GameScene&trace&replay=test/stage1.jsonl');
      const box = await canvasBox(page);
      assert.deepEqual([box.width, box.height], [720, 1280], 'a phone-shaped column on a wide screen');
      await waitForTrace(page, `l.stage === 0 && l.status === 'Goal' && l.rabbit !== 'Fall' && l.life > 0`, 60000);
      await waitForTrace(page, `l.stage === 1`, 30000);
      const deadline = Date.now() + 10000;
      while (await savedClearedStages(page) !== 1 && Date.now() < deadline) await new Promise(r => setTimeout(r, 100));
      assert.equal(await savedClearedStages(page), 1, 'the clear is saved');
      // Stored in IndexedDB, not only in the page's memory: a reload reads it back before the game starts.
      await new Promise(r => setTimeout(r, 500));
      await page.close();
      assert.deepEqual(errors, [], 'no console errors');

      const reloaded = await open(browser, desktop, '?scene=GameScene&trace');
      const placed = await waitForTrace(reloaded.page, `l.stage !== undefined`);
      assert.equal(placed.stage, 1, 'the reloaded page places the next stage');
      await browser.close();

      browser = await launchChromium(profile);
      const restarted = await open(browser, desktop, '?scene=GameScene&trace');
      const again = await waitForTrace(restarted.page, `l.stage !== undefined`);
      assert.equal(again.stage, 1, 'a restarted browser with the same profile places the next stage');
      assert.equal(await savedClearedStages(restarted.page), 1);
    } finally {
      await browser.close();
    }
  });

  test('after the first visit the page starts without the server (the offline copy)', async () => {
    const own = await serve();
    const browser = await launchChromium(path.join(scratch, 'offline-profile'));
    try {
      const page = await browser.newPage();
      const errors = watchErrors(page);
      await page.setViewport({width: 540, height: 960});
      await page.goto(own.url);
      await page.waitForFunction(async () => {
        const names = await caches.keys();
        for (const name of names) {
          const cache = await caches.open(name);
          if (await cache.match('velmora.data') && await cache.match('velmora.wasm')) return true;
        }
        return false;
      }, {timeout: 30000, polling: 250});
      await own.close();
      await page.reload();
      await waitForFrames(page, 30);
      assert.equal(await page.evaluate(() => window.velmoraStats.error), null);
      assert.deepEqual(errors, [], 'no console errors');
    } finally {
      await browser.close();
    }
  });

  test('a browser without WebAssembly gets one clear message instead of the game', async () => {
    const browser = await launchChromium(path.join(scratch, 'old-browser-profile'));
    try {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
      await page.goto(server.url);
      await page.waitForSelector('#message:not([hidden])', {timeout: 10000});
      const text = await page.$eval('#message', m => m.textContent);
      assert.match(text, /cannot run in this browser: it needs WebAssembly/);
      assert.equal(await page.evaluate(() => window.velmoraStats.state), 'failed');
    } finally {
      await browser.close();
    }
  });

  test('the title on a phone and the game on a desktop look like the native program', {skip: !nativeProgram &&
       'no native program built (build-test/ or build/)'}, async t => {
    const browser = await launchChromium(path.join(scratch, 'picture-profile'));
    try {
      const frame = 60;
      // The phone's 780 x 1688 picture (3x, capped at 2x) is compared at 390 x 844: the native program's
      // software renderer draws large triangles wrongly at the full size.
      for (const [name, viewport, query, args, factor] of [
        ['title', phone, '', ['--window', '390x844'], 2],
        ['game', desktop, '?scene=GameScene', ['--window', '720x1280', '--scene', 'GameScene'], 1],
      ]) {
        // The game's own capture of that frame (what it drew through WebGL), and the page as a person sees it.
        const {page} = await open(browser, viewport, query + (query ? '&' : '?') + `fixed&screenshot=${frame}`);
        await page.waitForFunction(() => FS.analyzePath('/screenshot.png').exists, {timeout: 30000});
        const png = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/screenshot.png'))));
        writeFileSync(path.join(shots, `web-${name}.png`), png);
        const web = downscale(decodePng(png), factor);
        await page.screenshot({path: path.join(shots, `page-${name}.png`)});
        await page.close();
        const native = nativePicture(nativeProgram, [...args, '--data-dir', path.join(scratch, 'native-data')],
                                     frame, path.join(shots, `native-${name}.png`));
        const distance = pictureDistance(web, native);
        t.diagnostic(`${name}: mean difference ${distance.toFixed(2)} of 255`);
        assert.ok(distance < 6, `${name}: mean difference ${distance.toFixed(2)} of 255 from the native picture`);
      }
    } finally {
      await browser.close();
    }
  });
});

// The page's text library shapes (HarfBuzz, as natively): the same SDL2_ttf build, run by node on the fonts the
// page ships, kerns "To", draws "fi" as its ligature and a combining acute where the precomposed letter has it.
test('the browser build shapes text with the fonts the page ships', () => {
  const fonts = ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf'].map(f => path.join(buildWeb, 'web-fonts', f));
  const run = spawnSync('node', ['--no-experimental-fetch', path.join(buildWeb, 'tools', 'shaping_check.js'), ...fonts],
                        {encoding: 'utf8'});
  assert.equal(run.status, 0, `shaping_check: ${run.stderr}${run.error || ''}`);
});

describe('in Firefox', {skip: !existsSync(firefoxPath) && 'firefox-esr is not installed'}, () => {
  test('the page loads without errors and a click starts the game', async () => {
    const browser = await launchFirefox(path.join(scratch, 'firefox-profile'));
    try {
      const {page, errors} = await open(browser, {width: 540, height: 960}, '?trace');
      const box = await canvasBox(page);
      const title = await waitForTrace(page, `l.ui && l.ui.some(u => u.name === 'StartButton' && u.interactable)`);
      const [x, y, w, h] = title.ui.find(u => u.name === 'StartButton').rect;
      await page.mouse.click(box.x + x + w / 2, box.y + y + h / 2);
      await waitForTrace(page, `l.scene === 'GameScene'`);
      assert.deepEqual(errors, [], 'no console errors');
    } finally {
      await browser.close();
    }
  });
});
