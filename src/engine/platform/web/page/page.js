// The page's side of the browser build: checks that the browser has what the game needs, sizes the canvas,
// downloads the program and its data with a real progress bar, starts it, and shows a clear message if anything
// goes wrong. URL options for tests and authors: ?trace (trace lines to window.velmoraTrace), ?replay=FILE,
// ?scene=NAME, ?frames=N, ?mute, ?fixed (1/60 s a frame), ?screenshot=FRAME (the game's capture of that
// frame, in /screenshot.png of its file system).
(function () {
  'use strict';
  var SIZES = @VELMORA_SIZES@;  // bytes of each file, written in by the build
  var TEXTS = @VELMORA_TEXTS@;  // the page's texts by language, from the game's string tables

  // The browser's first listed language that the game ships, as the game itself picks it (one Portuguese and
  // one Chinese serve every variant); English otherwise.
  var language = (function () {
    var wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || 'en'];
    var codes = Object.keys(TEXTS);
    for (var i = 0; i < wanted.length; i++) {
      var tag = String(wanted[i]).toLowerCase();
      var primary = tag.split('-')[0];
      for (var j = 0; j < codes.length; j++) if (codes[j].toLowerCase() === tag) return codes[j];
      if (primary === 'pt' && TEXTS['pt-BR']) return 'pt-BR';
      if (primary === 'zh' && TEXTS['zh-Hans']) return 'zh-Hans';
      for (var k = 0; k < codes.length; k++) if (codes[k].toLowerCase() === primary) return codes[k];
    }
    return 'en';
  })();
  // The text of `key` with {name} placeholders filled; English where the language lacks it.
  function say(key, args) {
    var t = (TEXTS[language] && TEXTS[language][key]) || (TEXTS.en && TEXTS.en[key]) || '';
    return t.replace(/\{(\w+)\}/g, function (all, name) { return args && name in args ? args[name] : all; });
  }
  document.documentElement.lang = language;
  var column = document.getElementById('column');
  var canvas = document.getElementById('canvas');
  var cover = document.getElementById('cover');
  var fill = document.getElementById('fill');
  var bar = document.getElementById('bar');
  var statusLine = document.getElementById('status');
  var message = document.getElementById('message');
  var params = new URLSearchParams(location.search);
  bar.setAttribute('aria-label', say('page.loading'));
  statusLine.textContent = say('page.loading');

  // What the page and tests can read: load and frame timings, and whether the game is running.
  var stats = window.velmoraStats = {
    state: 'loading', backLeaves: false, downloadedMs: null, startedMs: null, firstFrameMs: null, frames: 0, workMs: [], frameStamps: [], exitCode: null, error: null
  };
  var kKeptFrames = 1200;

  function fail(text) {
    stats.state = 'failed';
    stats.error = text;
    message.textContent = text;
    message.hidden = false;
    bar.style.display = 'none';
    statusLine.style.display = 'none';
    cover.classList.remove('gone');
  }

  function missingFeatures() {
    var missing = [];
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') missing.push('WebAssembly');
    if (!window.fetch || !window.ReadableStream || !window.TextDecoder) missing.push('the Fetch and Streams APIs');
    if (!(window.AudioContext || window.webkitAudioContext)) missing.push('Web Audio');
    return missing;
  }

  // SDL reads the canvas's CSS size for the window and multiplies it by the device pixel ratio for the drawing
  // size, so the canvas always gets whole CSS pixels that fill the column.
  function layout() {
    var w = Math.max(16, Math.floor(column.clientWidth));
    var h = Math.max(16, Math.floor(column.clientHeight));
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    return [w, h];
  }
  window.addEventListener('resize', layout);

  var loaded = {};
  var total = 0;
  Object.keys(SIZES).forEach(function (name) { total += SIZES[name]; });
  function progress() {
    var done = 0;
    Object.keys(loaded).forEach(function (name) { done += loaded[name]; });
    var share = total > 0 ? Math.min(1, done / total) : 0;
    fill.style.width = (share * 100).toFixed(1) + '%';
    bar.setAttribute('aria-valuenow', Math.round(share * 100));
    statusLine.textContent = say('page.loading') + ' ' + Math.round(share * 100) + '%';
  }

  // Reads a file as it arrives, so that the bar moves with the bytes (decompressed, as the sizes are).
  function download(name) {
    loaded[name] = 0;
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      var reader = response.body.getReader();
      var chunks = [];
      function pump() {
        return reader.read().then(function (part) {
          if (part.done) return;
          chunks.push(part.value);
          loaded[name] += part.value.length;
          progress();
          return pump();
        });
      }
      return pump().then(function () {
        var bytes = new Uint8Array(loaded[name]);
        var at = 0;
        chunks.forEach(function (c) { bytes.set(c, at); at += c.length; });
        return bytes;
      });
    });
  }

  // A phone's notch and rounded corners (the page covers them: viewport-fit=cover) become the game's safe area,
  // in window pixels, which are CSS pixels here.
  function safeArea(size) {
    var probe = document.createElement('div');
    probe.style.cssText = 'position:fixed;visibility:hidden;padding:env(safe-area-inset-top) ' +
        'env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.appendChild(probe);
    var style = getComputedStyle(probe);
    var inset = ['Top', 'Right', 'Bottom', 'Left'].map(function (side) {
      return parseFloat(style['padding' + side]) || 0;
    });
    document.body.removeChild(probe);
    if (inset.every(function (v) { return v === 0; })) return null;
    // The column may be narrower than the screen; only the insets that reach into it count.
    var box = column.getBoundingClientRect();
    var left = Math.max(0, inset[3] - box.left);
    var right = Math.max(0, inset[1] - (window.innerWidth - box.right));
    return [left, inset[0], size[0] - left - right, size[1] - inset[0] - inset[2]];
  }

  function arguments_(size, replay) {
    var args = ['--assets', '/assets', '--data-dir', '/data', '--window', size[0] + 'x' + size[1]];
    var area = safeArea(size);
    if (area) args.push('--safe-area', area.map(function (v) { return v.toFixed(1); }).join(','));
    if (params.has('trace')) args.push('--trace', '/dev/velmora-trace');
    if (params.get('scene')) args.push('--scene', params.get('scene'));
    if (params.get('frames')) args.push('--frames', params.get('frames'));
    if (params.has('mute')) args.push('--mute');
    if (params.get('screenshot')) args.push('--screenshot', '/screenshot.png@' + params.get('screenshot'));
    // A replay holds only with the clock it was made with: 1/60 s a frame, whatever the display's rate.
    if (replay !== null) args.push('--replay', '/replay.jsonl', '--fixed-frame-time');
    else if (params.has('fixed')) args.push('--fixed-frame-time');
    return args;
  }

  function start(files, replay) {
    var script = new TextDecoder().decode(files['velmora.js']);
    window.Module = {
      canvas: canvas,
      arguments: arguments_(layout(), replay),
      preRun: [function () { if (replay !== null) FS.writeFile('/replay.jsonl', replay); }],
      instantiateWasm: function (imports, done) {
        WebAssembly.instantiate(files['velmora.wasm'], imports).then(function (result) {
          done(result.instance, result.module);
        }, function (e) { fail(say('page.cannot_start', {reason: String(e)})); });
        return {};
      },
      getPreloadedPackage: function () { return files['velmora.data'].buffer; },
      setStatus: function () {},
      onAbort: function (what) { fail(say('page.stopped', {reason: what})); },
      onVelmoraStarted: function () {
        stats.state = 'running';
        stats.startedMs = performance.now();
      },
      onVelmoraFrame: function (workMs, backLeaves) {
        var now = performance.now();
        stats.backLeaves = backLeaves;
        if (stats.firstFrameMs === null) {
          stats.firstFrameMs = now;
          cover.classList.add('gone');
          setTimeout(keepOffline, 1000);
          holdBack();
        }
        stats.frames++;
        stats.workMs.push(workMs);
        stats.frameStamps.push(now);
        if (stats.workMs.length > kKeptFrames) {
          stats.workMs.shift();
          stats.frameStamps.shift();
        }
      },
      onVelmoraFinished: function (code) {
        stats.state = 'finished';
        stats.exitCode = code;
      },
      onVelmoraFailed: function (reason) { fail(say('page.cannot_start', {reason: reason})); }
    };
    var element = document.createElement('script');
    element.textContent = script;
    document.body.appendChild(element);
  }

  var missing = missingFeatures();
  if (missing.length > 0) {
    fail(say('page.unsupported', {what: missing.join(', ')}));
    return;
  }
  progress();
  var replay = params.get('replay');
  var replayText = replay ? fetch(replay).then(function (r) {
    if (!r.ok) throw new Error(replay + ': ' + r.status);
    return r.text();
  }) : Promise.resolve(null);
  var files = {};
  Promise.all(Object.keys(SIZES).map(function (name) {
    return download(name).then(function (bytes) { files[name] = bytes; });
  })).then(function () { return replayText; }).then(function (text) {
    statusLine.textContent = say('page.starting');
    stats.downloadedMs = performance.now();
    start(files, text);
  }).catch(function (e) {
    fail(say('page.load_failed', {reason: e.message}));
  });

  // The browser's back (a phone's back gesture included) is the game's Escape while the game has something to
  // close or pause: one extra history entry catches it and is put back each time. With nothing to close (the
  // title) it leaves the page as it always does.
  function holdBack() {
    history.pushState({velmora: true}, '');
    window.addEventListener('popstate', function () {
      if (stats.state !== 'running' || stats.backLeaves) {
        history.back();
        return;
      }
      ['keydown', 'keyup'].forEach(function (type) {
        window.dispatchEvent(new KeyboardEvent(type, {key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true}));
      });
      history.pushState({velmora: true}, '');
    });
  }

  // The offline copy is made once the game runs, so that it never competes with the first download.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('velmora: no offline copy: ' + e); });
  }
})();
