// The page's play data in Chromium: batches go to the collector with fetch, and the batch waiting when the
// page is hidden leaves at once with keep-alive, while the regular upload is still waiting to try again; what
// the collector acknowledged is not sent again.
import assert from 'node:assert/strict';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {buildWeb, collectTrace, launchChromium, serve, waitForTrace, watchErrors} from './support.mjs';

const scratch = mkdtempSync(path.join(os.tmpdir(), 'velmora-web-play-data-'));

/// Stands in for the collector on 127.0.0.1: answers 503 until `accept` is raised, and keeps every batch.
async function collectorStandIn() {
  const received = [];
  const state = {accept: false};
  const server = http.createServer((request, response) => {
    const headers = {'Access-Control-Allow-Origin': '*'};
    if (request.method === 'OPTIONS') {
      response.writeHead(204, {...headers, 'Access-Control-Allow-Methods': 'POST'});
      return response.end();
    }
    let body = '';
    request.on('data', chunk => body += chunk);
    request.on('end', () => {
      const batch = JSON.parse(body);
      received.push({at: Date.now(), accepted: state.accept, type: request.headers['content-type'], batch});
      if (!state.accept) {
        response.writeHead(503, headers);
        return response.end();
      }
      response.writeHead(200, {...headers, 'Content-Type': 'application/json'});
      response.end(JSON.stringify({accepted: batch.events.length, duplicates: 0}));
    });
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/v1/events`, received, state,
          close: () => { server.closeAllConnections(); return new Promise(r => server.close(r)); }};
}

async function until(condition, timeout, what) {
  const end = Date.now() + timeout;
  while (!condition()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise(r => setTimeout(r, 50));
  }
}

let site, collector;
before(async () => {
  assert.ok(existsSync(path.join(buildWeb, 'index.html')), `no browser build in ${buildWeb} (run scripts/web)`);
  site = await serve();
  collector = await collectorStandIn();
});
after(async () => {
  if (site) await site.close();
  if (collector) await collector.close();
  rmSync(scratch, {recursive: true, force: true});
});

test('in Chromium: the batch waiting when the page is hidden leaves at once, and is not sent again', async () => {
  const browser = await launchChromium(path.join(scratch, 'profile'));
  try {
    const page = await browser.newPage();
    const errors = watchErrors(page);
    await collectTrace(page);
    await page.goto(`${site.url}?trace&mute&scene=GameScene&share-analytics&collector=${encodeURIComponent(collector.url)}`);
    await waitForTrace(page, `l.scene === 'GameScene' && l.stage !== undefined`);
    // The collector refuses the first tries: the page waits 2 s, then 4 s, before trying again.
    await until(() => collector.received.length >= 2, 20000, 'two refused batches');
    collector.state.accept = true;
    const hiddenAt = Date.now();
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {get: () => 'hidden', configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await until(() => collector.received.some(r => r.accepted), 3000, 'the batch sent on hiding');
    const sent = collector.received.find(r => r.accepted);
    assert.ok(sent.at - hiddenAt < 2000, `sent ${sent.at - hiddenAt} ms after hiding, not at the next retry`);
    assert.match(sent.type, /^text\/plain/, 'posted as text, which needs no preflight');
    assert.equal(sent.batch.platform, 'web');
    assert.match(sent.batch.install, /^[0-9a-f]{32}$/);
    const names = sent.batch.events.map(e => e.name);
    assert.ok(names.includes('attempt_start'), `the attempt's start is among ${names}`);
    assert.deepEqual(sent.batch.events.map(e => e.seq), sent.batch.events.map((_, i) => i + 1));

    // The page's next regular try finds nothing left: what was acknowledged does not come again.
    const seen = new Set(sent.batch.events.map(e => e.seq));
    await new Promise(r => setTimeout(r, 5000));
    const again = collector.received.filter(r => r.accepted && r !== sent)
                      .flatMap(r => r.batch.events.map(e => e.seq)).filter(seq => seen.has(seq));
    assert.deepEqual(again, [], 'no acknowledged event is sent twice');
    assert.deepEqual(errors.filter(e => !/Failed to load resource|503/.test(e)), [], 'no other console errors');
  } finally {
    await browser.close();
  }
});
