// Shared by the browser tests and the page benchmark: a static server for the build, the browsers, the trace
// the page hands out, and PNG pictures to compare.
import {spawnSync} from 'node:child_process';
import {existsSync, readFileSync, statSync} from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '..', '..');
export const buildWeb = process.env.VELMORA_WEB_BUILD || path.join(repo, 'build-web');

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.jsonl': 'text/plain',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png'
};

/// Serves build-web/ at / and, for the tests' replays, extra in-memory files under /test/. Loopback only.
export async function serve(extra = {}) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let body = null;
    let type = 'application/octet-stream';
    if (url.pathname in extra) {
      body = Buffer.from(extra[url.pathname]);
      type = 'text/plain';
    } else {
      const file = path.join(buildWeb, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ''));
      const target = url.pathname.endsWith('/') ? path.join(file, 'index.html') : file;
      if (target.startsWith(buildWeb) && existsSync(target) && statSync(target).isFile()) {
        body = readFileSync(target);
        type = types[path.extname(target)] || type;
      }
    }
    if (body === null) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': type, 'Cache-Control': 'no-cache'});
    response.end(body);
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  const close = () => {
    server.closeAllConnections();  // the browser keeps its connections open
    return new Promise(r => server.close(r));
  };
  return {url: `http://127.0.0.1:${server.address().port}/`, close};
}

export const chromiumPath = '/usr/bin/chromium';
export const firefoxPath = '/usr/bin/firefox-esr';

/// Debian's Chromium, headless, with a profile folder of its own (reused to test a browser restart).
export function launchChromium(userDataDir) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium's sandbox refuses root
  return puppeteer.launch({executablePath: chromiumPath, headless: true, userDataDir, args});
}

export function launchFirefox(userDataDir) {
  return puppeteer.launch({browser: 'firefox', executablePath: firefoxPath, headless: true, userDataDir});
}

/// Collects console errors and uncaught page errors; the page must have none.
export function watchErrors(page) {
  const errors = [];
  page.on('console', message => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', error => errors.push(String(error)));
  return errors;
}

/// A new tab of `browser` (or of a browser context) whose browser lists `languages` as the user's, with the
/// trace collected and errors watched.
export async function pageInLanguages(browser, languages) {
  const page = await browser.newPage();
  const errors = watchErrors(page);
  await collectTrace(page);
  await page.evaluateOnNewDocument(list => {
    Object.defineProperty(navigator, 'languages', {get: () => list});
  }, languages);
  return {page, errors};
}

/// Keeps the trace lines the page hands to window.velmoraTrace, trimmed to what the tests read.
export async function collectTrace(page) {
  await page.evaluateOnNewDocument(() => {
    window.velmoraLines = [];
    window.velmoraTrace = text => {
      const l = JSON.parse(text);
      window.velmoraLines.push({
        frame: l.frame, scene: l.scene, language: l.language, status: l.status, stage: l.stage, life: l.life,
        rabbit: l.rabbit && l.rabbit.status, preview: l.preview, popups: l.popups, ui: l.ui, log: l.log
      });
      if (window.velmoraLines.length > 4000) window.velmoraLines.shift();
    };
  });
}

/// The first stage's part of the scenario replay (its launches and the result popup's button), with its
/// positions multiplied by `scale` (a page column `scale` times the replay's 180 x 320 window).
export function firstStageReplay(scale) {
  const lines = readFileSync(path.join(repo, 'tests', 'scenarios', 'clear_all_stages.jsonl'), 'utf8')
                    .split('\n').filter(Boolean).map(l => JSON.parse(l));
  // The button is a press and a release at one place; a launch moves in between.
  const button = lines.findIndex((l, i) => l.event === 'down' && lines[i + 1] && lines[i + 1].event === 'up' &&
                                           lines[i + 1].x === l.x && lines[i + 1].y === l.y);
  if (button <= 0) throw new Error('the scenario replay presses no result popup button');
  return lines.slice(0, button + 2)
      .map(l => JSON.stringify({...l, x: l.x * scale, y: l.y * scale})).join('\n') + '\n';
}

/// A touch pull down and back from `from` (page pixels), let go after ten moves: a launch in play.
export async function dragDownAndBack(page, from, pause = 16) {
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= 10; ++i) {
    await page.touchscreen.touchMove(from.x - 7 * i, from.y + 12 * i);
    if (pause) await new Promise(r => setTimeout(r, pause));
  }
  await page.touchscreen.touchEnd();
}

export async function lastTrace(page) {
  return page.evaluate(() => window.velmoraLines[window.velmoraLines.length - 1] || null);
}

export async function waitForTrace(page, predicateSource, timeout = 30000) {
  await page.waitForFunction(`window.velmoraLines && window.velmoraLines.some(l => ${predicateSource})`,
                             {timeout, polling: 100});
  return page.evaluate(`window.velmoraLines.find(l => ${predicateSource})`);
}

export async function waitForFrames(page, frames, timeout = 30000) {
  await page.waitForFunction(`window.velmoraStats && window.velmoraStats.frames >= ${frames}`,
                             {timeout, polling: 16});
}

/// Where the canvas sits in the page, so that window coordinates (the trace's) become page coordinates.
export async function canvasBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {x: r.left, y: r.top, width: r.width, height: r.height};
  });
}

/// An 8-bit RGB or RGBA PNG (what Chromium and SDL_image write), as {width, height, rgba}.
export function decodePng(buffer) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const chunk = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = chunk.readUInt32BE(0);
      height = chunk.readUInt32BE(4);
      if (chunk[8] !== 8 || chunk[12] !== 0) throw new Error('only 8-bit, non-interlaced PNG');
      channels = {2: 3, 6: 4}[chunk[9]];
      if (!channels) throw new Error(`PNG colour type ${chunk[9]} not handled`);
    } else if (type === 'IDAT') {
      data.push(chunk);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgba = new Uint8Array(width * height * 4);
  const line = new Uint8Array(stride);
  const previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0;
      const b = previous[x];
      const c = x >= channels ? previous[x - channels] : 0;
      let v = row[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = v & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 4; ++k) rgba[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    }
    previous.set(line);
  }
  return {width, height, rgba};
}

/// The picture with each `factor` x `factor` block averaged into one pixel.
export function downscale(picture, factor) {
  const width = Math.floor(picture.width / factor), height = Math.floor(picture.height / factor);
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 4; ++k) {
        let sum = 0;
        for (let dy = 0; dy < factor; ++dy) {
          for (let dx = 0; dx < factor; ++dx) sum += picture.rgba[((y * factor + dy) * picture.width + x * factor + dx) * 4 + k];
        }
        rgba[(y * width + x) * 4 + k] = Math.round(sum / (factor * factor));
      }
    }
  }
  return {width, height, rgba};
}

/// Mean absolute difference per channel (0-255) between two pictures of the same size, over cells of
/// `cell` pixels averaged first, so that one-pixel shifts of edges and anti-aliasing count little.
export function pictureDistance(a, b, cell = 8) {
  if (a.width !== b.width || a.height !== b.height) throw new Error(`sizes differ: ${a.width}x${a.height} vs ${b.width}x${b.height}`);
  let total = 0, count = 0;
  for (let cy = 0; cy + cell <= a.height; cy += cell) {
    for (let cx = 0; cx + cell <= a.width; cx += cell) {
      for (let k = 0; k < 3; ++k) {
        let sa = 0, sb = 0;
        for (let y = cy; y < cy + cell; ++y) {
          for (let x = cx; x < cx + cell; ++x) {
            sa += a.rgba[(y * a.width + x) * 4 + k];
            sb += b.rgba[(y * b.width + x) * 4 + k];
          }
        }
        total += Math.abs(sa - sb) / (cell * cell);
        ++count;
      }
    }
  }
  return total / count;
}

/// The native program's picture of frame `frame` (headless, so with the fixed frame time).
export function nativePicture(program, args, frame, file) {
  const result = spawnSync(program, ['--headless', ...args, '--frames', String(frame + 1), '--screenshot',
                                     `${file}@${frame}`], {encoding: 'utf8', timeout: 180000});
  if (result.status !== 0) throw new Error(`native run failed (${result.status}): ${result.stderr}`);
  return decodePng(readFileSync(file));
}
