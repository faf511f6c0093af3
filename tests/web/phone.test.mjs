// The page on phones, in Debian's Chromium: progress that survives a tab closed at once, a browser without
// IndexedDB or refusing writes, progress codes, sound after an interruption and while hidden, the screen wake
// lock, the sideways prompt, vibration, a lost WebGL context, the drawing's pixel ratio and the memory ceiling.
import assert from 'node:assert/strict';
import {existsSync, mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {
  canvasBox, collectTrace, dragDownAndBack, firefoxPath, firstStageReplay, lastTrace, launchChromium,
  launchFirefox, serve, waitForFrames, waitForTrace, watchErrors
} from './support.mjs';

const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const phoneSideways = {...phone, width: 844, height: 390};
// The replays' 180 x 320 window, four times: the desktop page's 720 x 1280 column.
const desktop = {width: 1440, height: 1280, deviceScaleFactor: 1};
const kReplayScale = 4;
// What the build sets as the heap's ceiling (-sMAXIMUM_MEMORY).
const kMemoryCeiling = 256 * 1024 * 1024;

const scratch = mkdtempSync(path.join(os.tmpdir(), 'velmora-phone-'));
// VELMORA_WEB_SHOTS=DIR keeps the pictures (the sideways prompt, the install offers) to look at.
const shots = process.env.VELMORA_WEB_SHOTS || scratch;
mkdirSync(shots, {recursive: true});

const clearStage = '?scene=GameScene&trace&replay=test/stage1.jsonl';
// The replays' own window, for the many tries of one test: a 180 x 320 column is cheap to draw.
const small = {width: 360, height: 320, deviceScaleFactor: 1};

let server, browser;
before(async () => {
  server = await serve({'/test/stage1.jsonl': firstStageReplay(kReplayScale),
                        '/test/stage1-small.jsonl': firstStageReplay(1)});
  browser = await launchChromium(path.join(scratch, 'profile'));
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  rmSync(scratch, {recursive: true, force: true});
});

/// A page in a browser context of its own (its own storage), prepared by `setup` before any of its scripts.
async function open(context, viewport, query, setup = null, arg = null) {
  const page = await context.newPage();
  const errors = watchErrors(page);
  await collectTrace(page);
  if (setup) await page.evaluateOnNewDocument(setup, arg);
  await page.setViewport(viewport);
  await page.goto(server.url + query);
  await page.waitForFunction('window.velmoraStats && (window.velmoraStats.frames > 0 || window.velmoraStats.error)',
                             {timeout: 60000});
  assert.equal(await page.evaluate(() => window.velmoraStats.error), null, 'the page shows no error message');
  return {page, errors};
}

/// The stage a fresh page of the context places (the saved progress as the game reads it).
async function placedStage(context, setup = null) {
  const {page, errors} = await open(context, desktop, '?scene=GameScene&trace', setup);
  const placed = await waitForTrace(page, `l.stage !== undefined`);
  await page.close();
  assert.deepEqual(errors, [], 'no console errors');
  return placed.stage;
}

async function inContext(body) {
  const context = await browser.createBrowserContext();
  try {
    return await body(context);
  } finally {
    await context.close();
  }
}

const playing = `l.scene === 'GameScene' && l.rabbit === 'Land' && !l.preview && l.life > 0`;
const paused = `l.popups && l.popups.includes('PausePopup')`;

describe('progress', () => {
  test('a clear survives the tab closing right after the frame that saved it (20 tries, CPU 6x slower)',
       async () => {
    let lost = 0;
    for (let i = 0; i < 20; ++i) {
      lost += await inContext(async context => {
        const page = await context.newPage();
        const cdp = await page.createCDPSession();
        await cdp.send('Emulation.setCPUThrottlingRate', {rate: 6});
        // The frame that clears the stage saves it; the page then freezes and is closed, so nothing the
        // browser would run later (IndexedDB's write) can help.
        await page.evaluateOnNewDocument(() => {
          window.velmoraTrace = text => {
            if (JSON.parse(text).status !== 'Goal') return;
            window.velmoraCleared();
            const until = Date.now() + 60000;
            while (Date.now() < until) { /* frozen */ }
          };
        });
        let cleared;
        const clearedNow = new Promise(resolve => { cleared = resolve; });
        await page.exposeFunction('velmoraCleared', () => cleared());
        await page.setViewport(small);
        await page.goto(server.url + '?scene=GameScene&trace&replay=test/stage1-small.jsonl');
        await Promise.race([clearedNow, new Promise((_, fail) => setTimeout(() => fail(new Error('no clear')), 90000))]);
        await page.close();
        return await placedStage(context) === 1 ? 0 : 1;
      });
    }
    assert.equal(lost, 0, `${lost} of 20 clears lost`);
  });

  for (const [name, setup, message] of [
    ['without IndexedDB the game plays and keeps progress in its copy',
     () => { Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true}); }, false],
    ['with IndexedDB refusing writes the game plays and keeps progress in its copy',
     () => { IDBObjectStore.prototype.put = () => { throw new DOMException('full', 'QuotaExceededError'); }; }, false],
    ['with no store accepting a write the game plays on and says once that progress will not be kept',
     () => {
       IDBObjectStore.prototype.put = () => { throw new DOMException('full', 'QuotaExceededError'); };
       Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
     }, true],
  ]) {
    test(name, async () => {
      await inContext(async context => {
        const {page, errors} = await open(context, desktop, clearStage, setup);
        await waitForTrace(page, `l.stage === 1`, 90000);
        // A second save (the next attempt's launch counts) must not say it again.
        await new Promise(r => setTimeout(r, 1000));
        const said = await page.evaluate(() => velmoraStats.progressNotKept);
        if (message) {
          assert.equal(said, 1, 'said once, however many saves fail');
          assert.match(await page.$eval('#toast', t => t.textContent), /progress will not be kept/i);
        } else {
          assert.equal(said, 0, 'no notice while a store keeps progress');
          assert.equal(await page.$eval('#toast', t => t.hidden), true);
        }
        assert.deepEqual(errors, [], 'no console errors');
        await page.close();
        assert.equal(await placedStage(context, setup), message ? 0 : 1,
                     message ? 'nothing was kept' : 'the next page places the next stage');
      });
    });
  }

  test('newest record wins: a copy older than IndexedDB\'s record does not roll progress back', async () => {
    await inContext(async context => {
      const {page} = await open(context, desktop, clearStage);
      await waitForTrace(page, `l.stage === 1`, 90000);
      await page.waitForFunction(() => Module.velmoraSaveStores.lastIndexedDB === true, {timeout: 20000});
      // An older copy, as a browser restoring an old localStorage would leave.
      await page.evaluate(() => localStorage.setItem('velmora.save', JSON.stringify({
        generation: 1, record: JSON.stringify({GamePrefs: JSON.stringify({
          intValues: {keys: ['last_clear_stage'], values: [0]}, floatValues: {keys: [], values: []},
          boolValues: {keys: [], values: []}, stringValues: {keys: [], values: []}})})
      })));
      await page.close();
      assert.equal(await placedStage(context), 1);
    });
  });

  test('a progress code moves progress to another browser; a bad or foreign code is refused and changes nothing',
       async () => {
    const code = await inContext(async context => {
      const {page} = await open(context, desktop, clearStage);
      await waitForTrace(page, `l.stage === 1`, 90000);
      const exported = await page.evaluate(() => Module.velmoraExportCode());
      assert.match(exported, /^VELMORA1-/);
      return exported;
    });
    await inContext(async context => {
      const {page, errors} = await open(context, desktop, '?trace');
      await waitForTrace(page, `l.ui && l.ui.some(u => u.name === 'SettingsButton' && u.interactable)`);
      // Settings has the row that opens the dialog.
      const box = await canvasBox(page);
      const tap = async name => {
        const shown = `l.ui && l.ui.some(u => u.name === '${name}' && u.interactable)`;
        await waitForTrace(page, shown);
        // The newest line: the first may be from a popup still growing open, its controls elsewhere.
        const line = await page.evaluate(`[...window.velmoraLines].reverse().find(l => ${shown})`);
        const [x, y, w, h] = line.ui.find(u => u.name === name && u.interactable).rect;
        await page.mouse.click(box.x + x + w / 2, box.y + y + h / 2);
      };
      await tap('SettingsButton');
      await waitForTrace(page, `l.popups.includes('SettingsPopup')`);
      await waitForFrames(page, (await page.evaluate(() => velmoraStats.frames)) + 40);  // the popup has opened
      await tap('Button');
      await page.waitForSelector('#progress-dialog:not([hidden])', {timeout: 5000});
      assert.equal(await page.$eval('#progress-code', t => t.value), '', 'nothing saved here yet');

      const before = await page.evaluate(() => localStorage.getItem('velmora.save'));
      const bad = [
        ['VELMORA1-' + code.slice(9, 30) + 'x' + code.slice(31), /damaged/],
        [code.slice(0, code.lastIndexOf('.')), /incomplete/],
        ['SOMEGAME-eyJhIjoxfQ.12345678', /not a Velmora progress code/],
        // Well formed, but what it carries is not this game's record.
        [await page.evaluate(() => {
          const text = JSON.stringify({Other: '{}'});
          let h = 0x811c9dc5;
          for (let i = 0; i < text.length; ++i) h = Math.imul(h ^ text.charCodeAt(i), 0x01000193) >>> 0;
          return 'VELMORA1-' + btoa(text).replace(/=+$/, '') + '.' + ('0000000' + h.toString(16)).slice(-8);
        }), /holds no Velmora progress/],
      ];
      for (const [text, reason] of bad) {
        await page.$eval('#progress-input', (t, v) => { t.value = v; }, text);
        await page.click('#progress-import');
        await page.waitForFunction(() => document.getElementById('progress-note').textContent !== '');
        assert.match(await page.$eval('#progress-note', n => n.textContent), reason);
        await page.$eval('#progress-note', n => { n.textContent = ''; });
      }
      assert.equal(await page.evaluate(() => localStorage.getItem('velmora.save')), before, 'nothing overwritten');
      assert.equal(await page.evaluate(() => FS.analyzePath('/data/prefs.json').exists), false);

      // The real code, typed in with the keyboard's help (pasted), replaces the record and reloads the page.
      await page.$eval('#progress-input', (t, v) => { t.value = v; }, code);
      const reloaded = page.waitForNavigation({timeout: 20000});
      await page.click('#progress-import');
      await reloaded;
      assert.deepEqual(errors, [], 'no console errors');
      await page.close();
      assert.equal(await placedStage(context), 1, 'the imported progress places the next stage');
    });
  });
});

describe('on a phone', () => {
  test('the drawing is capped at twice the CSS pixels, and the heap stays well under its ceiling at 3x',
       async t => {
    await inContext(async context => {
      const {page} = await open(context, phone, '?trace');
      assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [780, 1688], '390 x 844 at 2x');
      await page.close();

      // The largest drawing a phone asks for: a 3x phone with the cap lifted, through a stage with a launch.
      const big = await open(context, phone, '?scene=GameScene&trace&max-pixel-ratio=3');
      assert.deepEqual(await big.page.evaluate(() => [canvas.width, canvas.height]), [1170, 2532]);
      const box = await canvasBox(big.page);
      await waitForTrace(big.page, playing, 30000);
      await dragDownAndBack(big.page, {x: box.x + 195, y: box.y + 300}, 0);
      await waitForTrace(big.page, `l.rabbit === 'Jump'`, 10000);
      await waitForFrames(big.page, (await big.page.evaluate(() => velmoraStats.frames)) + 60);
      const heap = await big.page.evaluate(() => wasmMemory.buffer.byteLength);
      t.diagnostic(`heap at 1170 x 2532 after a launch: ${heap / 1048576} MiB of ${kMemoryCeiling / 1048576}`);
      assert.ok(heap <= kMemoryCeiling / 2, `the heap (${heap / 1048576} MiB) leaves room under the ceiling`);
      // The ceiling holds: the heap cannot grow past it.
      const grew = await big.page.evaluate(ceiling => {
        try {
          wasmMemory.grow((ceiling - wasmMemory.buffer.byteLength) / 65536 + 1);
          return true;
        } catch (e) {
          return false;
        }
      }, kMemoryCeiling);
      assert.equal(grew, false, 'no growth past the ceiling');
    });
  });

  test('sound resumes on a touch after an interruption, stops while the page is hidden and comes back',
       async () => {
    await inContext(async context => {
      const {page, errors} = await open(context, phone, '?trace');
      const box = await canvasBox(page);
      const title = await waitForTrace(page, `l.ui && l.ui.some(u => u.name === 'StartButton' && u.interactable)`);
      // Any touch starts the sound, not only one that the game's own code sees first.
      await page.touchscreen.tap(box.x + 195, box.y + 60);
      const state = () => page.evaluate(() => Module.SDL2.audioContext.state);
      await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext.state === 'running', {timeout: 5000});

      // iOS after a call: the context reports "interrupted" and stays silent until resumed.
      await page.evaluate(async () => {
        const context = Module.SDL2.audioContext;
        await context.suspend();
        Object.defineProperty(context, 'state', {configurable: true, get: () => 'interrupted'});
        const resume = context.resume.bind(context);
        context.resume = () => {
          delete context.state;
          return resume();
        };
      });
      assert.equal(await state(), 'interrupted');
      await page.touchscreen.tap(box.x + 195, box.y + 60);
      await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', {timeout: 5000});

      const other = await context.newPage();
      await other.bringToFront();
      await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended', {timeout: 5000});
      await page.bringToFront();
      await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', {timeout: 5000});
      assert.ok(title, 'the title was shown');
      assert.deepEqual(errors, [], 'no console errors');
    });
  });

  test('the screen is kept awake while a stage is played, let go on pause, when hidden and on the title',
       async () => {
    await inContext(async context => {
      const spy = () => {
        window.wakeLog = [];
        let held = null;
        Object.defineProperty(navigator, 'wakeLock', {configurable: true, value: {
          request: type => {
            window.wakeLog.push('request ' + type);
            const sentinel = new EventTarget();
            sentinel.released = false;
            sentinel.release = () => {
              if (!sentinel.released) {
                sentinel.released = true;
                window.wakeLog.push('release');
                sentinel.dispatchEvent(new Event('release'));
              }
              return Promise.resolve();
            };
            held = sentinel;
            return Promise.resolve(sentinel);
          }
        }});
        // Browsers let go of a hidden page's lock themselves.
        document.addEventListener('visibilitychange', () => {
          if (document.hidden && held) held.release();
        });
      };
      const log = page => page.evaluate(() => window.wakeLog.join(', '));
      const title = await open(context, phone, '?trace', spy);
      await waitForTrace(title.page, `l.ui && l.ui.some(u => u.name === 'StartButton' && u.interactable)`);
      await waitForFrames(title.page, 60);
      assert.equal(await log(title.page), '', 'the title keeps nothing awake');
      await title.page.close();

      const {page, errors} = await open(context, phone, '?scene=GameScene&trace', spy);
      await waitForTrace(page, playing, 30000);
      await page.waitForFunction(() => window.wakeLog.length === 1);
      assert.equal(await log(page), 'request screen');
      await page.evaluate(() => history.back());  // pauses
      await waitForTrace(page, paused, 10000);
      await page.waitForFunction(() => window.wakeLog.length === 2);
      await page.evaluate(() => history.back());  // resumes
      await page.waitForFunction(() => window.wakeLog.length === 3);
      const other = await context.newPage();
      await other.bringToFront();
      await page.waitForFunction(() => window.wakeLog.length === 4);
      await page.bringToFront();
      // Back in view: taken again once the stage is being played (at once, or after the player resumes).
      const back = await page.evaluate(() => velmoraStats.frames);
      await waitForFrames(page, back + 30);
      if (!(await page.evaluate(() => velmoraStats.inPlay))) await page.evaluate(() => history.back());
      await page.waitForFunction(() => window.wakeLog.length === 5);
      assert.equal(await log(page), 'request screen, release, request screen, release, request screen');
      assert.equal(await page.evaluate(() => velmoraStats.wakeLock), true);
      assert.deepEqual(errors, [], 'no console errors');
    });
  });

  test('held sideways the game pauses behind a prompt to turn the phone upright', async () => {
    await inContext(async context => {
      const {page, errors} = await open(context, phone, '?scene=GameScene&trace');
      await waitForTrace(page, playing, 30000);
      assert.equal(await page.$eval('#turn', t => t.hidden), true);
      await page.setViewport(phoneSideways);
      await page.waitForSelector('#turn:not([hidden])', {timeout: 5000});
      await waitForTrace(page, paused, 10000);
      await page.screenshot({path: path.join(shots, 'phone-sideways.png')});
      await page.setViewport(phone);
      await page.waitForSelector('#turn[hidden]', {timeout: 5000});
      await waitForFrames(page, (await page.evaluate(() => velmoraStats.frames)) + 30);
      const now = await lastTrace(page);
      assert.ok(now.popups.includes('PausePopup'), 'the game waits, paused, for the player to resume');
      assert.deepEqual(errors, [], 'no console errors');

      // A desktop window wider than tall is no phone: no prompt.
      const wide = await open(context, {width: 1280, height: 720}, '?scene=GameScene&trace');
      await waitForFrames(wide.page, 30);
      assert.equal(await wide.page.$eval('#turn', t => t.hidden), true);
    });
  });

  test('the safe area is read again when the screen changes shape', async () => {
    await inContext(async context => {
      const {page, errors} = await open(context, phone, '?scene=GameScene&trace');
      const pauseButton = async () => {
        await waitForFrames(page, (await page.evaluate(() => velmoraStats.frames)) + 10);
        return (await lastTrace(page)).ui.find(u => u.name === 'PauseButton').rect;
      };
      await waitForTrace(page, `l.ui && l.ui.some(u => u.name === 'PauseButton')`);
      const before = await pauseButton();
      // A notch appears at the top, as after turning a phone back upright; the browser reports a resize.
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {top: 47, bottom: 34, left: 0, right: 0}});
      await page.setViewport({...phone, height: phone.height - 1});
      const after = await pauseButton();
      assert.ok(Math.abs(after[1] - before[1] - 47) < 1, `the pause button moves below the notch (${before} -> ${after})`);
      assert.deepEqual(errors, [], 'no console errors');
    });
  });

  test('the title offers installing: the browser\'s prompt where it has one, the Share hint on iOS Safari',
       async () => {
    const iPhone = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
                   'Version/17.5 Mobile/15E148 Safari/604.1';
    // Chromium offers no installing in a private context: the browser's own one here.
    await (async context => {
      for (const [name, userAgent] of [['chromium', null], ['ios', iPhone]]) {
        const page = await context.newPage();
        const errors = watchErrors(page);
        await collectTrace(page);
        if (userAgent) await page.setUserAgent(userAgent);
        // Chromium fires the install prompt for this page itself (manifest, service worker, loopback); on
        // iOS no browser does, so the spy stays unused there.
        await page.evaluateOnNewDocument(() => {
          window.prompted = 0;
          if (window.BeforeInstallPromptEvent) {
            BeforeInstallPromptEvent.prototype.prompt = function () {
              window.prompted++;
              return Promise.resolve();
            };
          }
          if (/iPhone/.test(navigator.userAgent)) delete window.BeforeInstallPromptEvent;
          window.addEventListener('beforeinstallprompt', e => {
            if (/iPhone/.test(navigator.userAgent)) e.stopImmediatePropagation();
          }, true);
        });
        await page.setViewport(phone);
        await page.goto(server.url + '?trace');
        await waitForTrace(page, `l.ui && l.ui.some(u => u.name === 'StartButton' && u.interactable)`);
        await page.waitForSelector('#install:not([hidden])', {timeout: 15000});
        assert.equal(await page.$eval('#tools', t => t.hidden), false, `${name}: shown on the title`);
        await page.click('#install');
        if (name === 'ios') {
          await page.waitForSelector('#ios-hint:not([hidden])', {timeout: 5000});
          assert.match(await page.$eval('#ios-hint', h => h.textContent), /Share.*Add to Home Screen/s);
        } else {
          await page.waitForFunction(() => window.prompted === 1, {timeout: 5000});
        }
        await page.screenshot({path: path.join(shots, `phone-install-${name}.png`)});
        assert.deepEqual(errors, [], 'no console errors');
        await page.close();
      }
      // In play the title's offers are gone.
      const {page} = await open(context, phone, '?scene=GameScene&trace');
      await waitForTrace(page, playing, 30000);
      assert.equal(await page.$eval('#tools', t => t.hidden), true);
      await page.close();
    })(browser.defaultBrowserContext());
  });

  test('a launch and a clear vibrate through navigator.vibrate; without it Settings has no vibration switch',
       async () => {
    await inContext(async context => {
      const spy = () => {
        window.vibrations = [];
        Navigator.prototype.vibrate = function (pattern) {
          window.vibrations.push(pattern);
          return true;
        };
      };
      const {page, errors} = await open(context, desktop, clearStage, spy);
      await waitForTrace(page, `l.stage === 1`, 90000);
      const vibrations = await page.evaluate(() => window.vibrations);
      assert.equal(vibrations[0], 50, 'the first launch vibrates briefly');
      assert.ok(vibrations.includes(300), `the clear vibrates long (${vibrations})`);
      assert.deepEqual(errors, [], 'no console errors');
      await page.close();

      const toggles = async setup => {
        const {page: p} = await open(context, desktop, '?trace', setup);
        const box = await canvasBox(p);
        const line = await waitForTrace(p, `l.ui && l.ui.some(u => u.name === 'SettingsButton' && u.interactable)`);
        const [x, y, w, h] = line.ui.find(u => u.name === 'SettingsButton').rect;
        await p.mouse.click(box.x + x + w / 2, box.y + y + h / 2);
        const open_ = await waitForTrace(p, `l.popups.includes('SettingsPopup') && l.ui.some(u => u.name === 'Toggle')`);
        await p.close();
        return open_.ui.filter(u => u.name === 'Toggle').length;
      };
      // Vibration, reduced motion, larger text, left-handed and play data; the levels are sliders.
      assert.equal(await toggles(spy), 5, 'with the vibration switch');
      assert.equal(await toggles(() => { delete Navigator.prototype.vibrate; }), 4, 'no vibration switch');
    });
  });

  test('a lost WebGL context brings the page back into the same stage, and it plays on', async () => {
    await inContext(async context => {
      const {page, errors} = await open(context, phone, '?scene=GameScene&stage=2&trace');
      const before = await waitForTrace(page, playing, 30000);
      assert.equal(before.stage, 2);
      // Only what the page remembers may bring the stage back, not the address.
      await page.evaluate(() => history.replaceState(history.state, '', '?trace'));
      const reloaded = page.waitForNavigation({timeout: 20000});
      await page.evaluate(() => {
        const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
        const lose = gl.getExtension('WEBGL_lose_context');
        lose.loseContext();
        setTimeout(() => lose.restoreContext(), 300);
      });
      await reloaded;
      await page.waitForFunction('window.velmoraStats && window.velmoraStats.frames > 0', {timeout: 30000});
      const after = await waitForTrace(page, playing, 30000);
      assert.equal(after.stage, 2, 'the same stage');
      const box = await canvasBox(page);
      await dragDownAndBack(page, {x: box.x + 195, y: box.y + 300}, 0);
      await waitForTrace(page, `l.rabbit === 'Jump'`, 10000);
      assert.deepEqual(errors.filter(e => !/CONTEXT_LOST_WEBGL/.test(e)), [], 'no console errors');
    });
  });
});

describe('in Firefox', {skip: !existsSync(firefoxPath) && 'firefox-esr is not installed'}, () => {
  // Firefox's private windows long had no IndexedDB: the copy alone must carry a clear through a reload.
  test('without IndexedDB a clear is kept through a reload', async () => {
    const firefox = await launchFirefox(path.join(scratch, 'firefox-profile'));
    try {
      const page = await firefox.newPage();
      const errors = watchErrors(page);
      await collectTrace(page);
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});
      });
      await page.setViewport(small);
      await page.goto(server.url + '?scene=GameScene&trace&replay=test/stage1-small.jsonl');
      await waitForTrace(page, `l.stage === 1`, 90000);
      assert.equal(await page.evaluate(() => Module.velmoraSaveStores.indexedDB), false);
      await page.goto(server.url + '?scene=GameScene&trace');
      const placed = await waitForTrace(page, `l.stage !== undefined`, 60000);
      assert.equal(placed.stage, 1, 'the reloaded page places the next stage');
      assert.deepEqual(errors, [], 'no console errors');
    } finally {
      await firefox.close();
    }
  });
});
