// The page's side of the browser build: checks that the browser has what the game needs, sizes the canvas,
// downloads the program and its data with a real progress bar, starts it, and shows a clear message if anything
// goes wrong. URL options for tests and authors: ?trace (trace lines to window.velmoraTrace), ?replay=FILE,
// ?scene=NAME, ?stage=N (the game scene's first stage, from 0), ?frames=N, ?mute, ?share-analytics and
// ?collector=URL (play data), ?fixed (1/60 s a frame), ?screenshot=FRAME (the game's capture of that frame, in
// /screenshot.png of its file system),
// ?max-pixel-ratio=R (the drawing's cap, 2 unless given).
//
// On phones it also keeps the sound going (resumed on every touch and on return, suspended while hidden),
// the screen awake while a stage is played, the game paused behind a "turn your phone" screen when held
// sideways, the safe area up to date, and offers installing, full screen and moving progress.
(function () {
  'use strict';
  var SIZES = @VELMORA_SIZES@;  // bytes of each file, written in by the build
  var TEXTS = @VELMORA_TEXTS@;  // the page's texts by language, from the game's string tables

  // The language chosen in the game's settings, from the copy of the saved record the page keeps in
  // localStorage (written with every save); null when none is chosen ("" follows the browser) or none is saved.
  function chosenLanguage() {
    try {
      var copy = JSON.parse(localStorage.getItem('velmora.save'));
      var strings = JSON.parse(JSON.parse(copy.record).GamePrefs).stringValues;
      var code = strings.values[strings.keys.indexOf('language')];
      return typeof code === 'string' && TEXTS.hasOwnProperty(code) ? code : null;
    } catch (e) {
      return null;  // no storage, nothing saved yet, or a damaged copy: the browser's languages decide
    }
  }

  // The language chosen in the settings, else the browser's first listed language that the game ships, as
  // the game itself picks it (one Portuguese and one Chinese serve every variant); English otherwise.
  var language = chosenLanguage() || (function () {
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
  // The shell's own texts in that language; the HTML holds the English ones for a page that runs no script.
  Array.prototype.forEach.call(document.querySelectorAll('[data-text]'), function (e) {
    e.textContent = say(e.getAttribute('data-text'));
  });
  Array.prototype.forEach.call(document.querySelectorAll('[data-label]'), function (e) {
    e.setAttribute('aria-label', say(e.getAttribute('data-label')));
  });
  (function () {  // the iOS hint names the Share button and its menu entry in bold
    var hint = document.getElementById('ios-hint');
    var names = {share: 'page.ios_share', add: 'page.ios_add'};
    hint.textContent = '';
    say('page.ios_hint').split(/\{(share|add)\}/).forEach(function (part, i) {
      if (i % 2 === 0) return hint.appendChild(document.createTextNode(part));
      var bold = document.createElement('b');
      bold.textContent = say(names[part]);
      hint.appendChild(bold);
    });
  })();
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
  // A page that lost its graphics reloaded itself: back into the stage that was being played, once.
  var resumeKey = 'velmora.resume';
  var resume = null;
  try {
    resume = JSON.parse(sessionStorage.getItem(resumeKey));
    sessionStorage.removeItem(resumeKey);
    if (!resume || typeof resume.stage !== 'number' || resume.stage < 0) resume = null;
  } catch (e) {
    resume = null;
  }

  // What the page and tests can read: load and frame timings, and whether the game is running.
  var stats = window.velmoraStats = {
    state: 'loading', backLeaves: false, inPlay: false, stage: -1, turned: false, wakeLock: false, pixelRatio: 1,
    contextLost: 0, progressNotKept: 0, downloadedMs: null, startedMs: null, firstFrameMs: null, frames: 0, workMs: [], frameStamps: [],
    heapTop: 0, exitCode: null, error: null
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

  // A 3x phone would draw 1170 x 2532 pixels, 2.25 times the pixels of 2x for a picture the eye can hardly
  // tell apart, on a phone's GPU and battery: SDL reads the ratio from here, so the page caps it.
  var maxPixelRatio = Math.max(1, Number(params.get('max-pixel-ratio')) || 2);
  (function capPixelRatio() {
    var own = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
    var inherited = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(window), 'devicePixelRatio') ||
                    (window.Window && Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio'));
    var source = own && own.get ? own : inherited && inherited.get ? inherited : null;
    if (!source) return;
    try {
      Object.defineProperty(window, 'devicePixelRatio', {
        configurable: true,
        get: function () { return Math.min(maxPixelRatio, source.get.call(window) || 1); }
      });
    } catch (e) {
      // a browser that will not let the page see a capped ratio draws at its own
    }
  })();
  stats.pixelRatio = window.devicePixelRatio;

  // A phone: touch only, no mouse. Held sideways it shows the prompt instead of a narrow strip of game.
  function touchOnly() {
    return !!window.matchMedia && matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches;
  }
  var turn = document.getElementById('turn');

  // SDL reads the canvas's CSS size for the window and multiplies it by the device pixel ratio for the drawing
  // size, so the canvas always gets whole CSS pixels that fill the column.
  function layout() {
    var w = Math.max(16, Math.floor(column.clientWidth));
    var h = Math.max(16, Math.floor(column.clientHeight));
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    return [w, h];
  }

  function relayout() {
    var size = layout();
    var turned = touchOnly() && window.innerWidth > window.innerHeight;
    if (turned !== stats.turned) {
      stats.turned = turned;
      turn.hidden = !turned;
      if (turned && game()._velmora_page_covered) game()._velmora_page_covered();
    }
    // The notch moves with the phone: the safe area is read again on every change of shape.
    var setSafeArea = game()._velmora_set_safe_area;
    if (setSafeArea) {
      var area = safeArea(size);
      if (area) setSafeArea(area[0], area[1], area[2], area[3]);
      else setSafeArea(0, 0, -1, -1);
    }
    stats.pixelRatio = window.devicePixelRatio;
    showTools();
    keepAwake();
  }
  window.addEventListener('resize', relayout);
  window.addEventListener('orientationchange', function () {
    relayout();
    // Some browsers report the new insets only after the turn has finished.
    setTimeout(relayout, 350);
  });

  // The program's calls and state, once it runs.
  function game() { return window.Module || {}; }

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
    if (resume) args.push('--scene', 'GameScene', '--stage', String(resume.stage));
    else if (params.get('scene')) args.push('--scene', params.get('scene'));
    if (!resume && params.get('stage')) args.push('--stage', params.get('stage'));
    if (params.get('frames')) args.push('--frames', params.get('frames'));
    if (params.has('mute')) args.push('--mute');
    if (params.has('share-analytics')) args.push('--share-analytics');
    if (params.get('collector')) args.push('--collector', params.get('collector'));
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
      onVelmoraFrame: function (workMs, backLeaves, inPlay, stage, heapTop) {
        var now = performance.now();
        stats.heapTop = heapTop;
        var changed = stats.backLeaves !== backLeaves || stats.inPlay !== inPlay;
        stats.backLeaves = backLeaves;
        stats.inPlay = inPlay;
        stats.stage = stage;
        if (changed) {
          showTools();
          keepAwake();
        }
        if (stats.firstFrameMs === null) {
          stats.firstFrameMs = now;
          cover.classList.add('gone');
          setTimeout(keepOffline, 1000);
          holdBack();
          relayout();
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
      onVelmoraFailed: function (reason) { fail(say('page.cannot_start', {reason: reason})); },
      onVelmoraSavesLost: function () {
        stats.progressNotKept++;
        toast(say('page.progress_not_kept'));
      },
      velmoraOpenProgressDialog: openProgressDialog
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
  // A notice over the game, for a few seconds or until touched.
  var toastBox = document.getElementById('toast');
  var toastTimer = null;
  function toast(text) {
    toastBox.textContent = text;
    toastBox.hidden = false;
    clearTimeout(toastTimer);
    toastTimer = setTimeout(function () { toastBox.hidden = true; }, 9000);
  }
  toastBox.addEventListener('click', function () { toastBox.hidden = true; });

  // Sound. Browsers start the audio context suspended until a touch, and iOS suspends or "interrupts" it
  // after a call, an alarm or an app switch and leaves it so: every touch, key and return to the page resumes
  // it while it is not running. A hidden page makes no sound.
  function audioContext() {
    var sdl = game().SDL2;
    return sdl && sdl.audioContext ? sdl.audioContext : null;
  }
  function wakeSound() {
    var context = audioContext();
    if (!context || document.hidden || context.state === 'running' || context.state === 'closed') return;
    var resumed = context.resume();
    if (resumed && resumed.catch) resumed.catch(function () {});
  }
  ['touchstart', 'touchend', 'pointerdown', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, wakeSound, {capture: true, passive: true});
  });
  window.addEventListener('pageshow', wakeSound);
  window.addEventListener('focus', wakeSound);
  document.addEventListener('visibilitychange', function () {
    var context = audioContext();
    if (document.hidden) {
      if (context && context.state === 'running') context.suspend().catch(function () {});
    } else {
      wakeSound();
    }
    keepAwake();
  });

  // The screen stays on while a stage is played (a long aim would otherwise let the phone dim and lock), and
  // is let go on pause, on the title and when the page is hidden. Browsers drop the lock of a hidden page
  // themselves, so it is taken again on return.
  var wakeLock = null;
  var asking = false;
  var refusedAt = -Infinity;
  function keepAwake() {
    var want = stats.inPlay && !stats.turned && !document.hidden && stats.contextLost === 0;
    if (want && !wakeLock && !asking && navigator.wakeLock && performance.now() - refusedAt > 5000) {
      asking = true;
      navigator.wakeLock.request('screen').then(function (lock) {
        asking = false;
        wakeLock = lock;
        stats.wakeLock = true;
        lock.addEventListener('release', function () {
          if (wakeLock !== lock) return;
          wakeLock = null;
          stats.wakeLock = false;
        });
        keepAwake();  // the game may have paused while the browser answered
      }, function () {
        asking = false;
        refusedAt = performance.now();  // no permission or no touch yet: asked again later
      });
    } else if (!want && wakeLock) {
      var lock = wakeLock;
      wakeLock = null;
      stats.wakeLock = false;
      lock.release().catch(function () {});
    }
  }

  // Installing and full screen, offered on the title while nothing is open over it.
  var tools = document.getElementById('tools');
  var installButton = document.getElementById('install');
  var fullscreenButton = document.getElementById('fullscreen');
  var iosHint = document.getElementById('ios-hint');
  var installPrompt = null;
  function standalone() {
    return navigator.standalone === true || (!!window.matchMedia && matchMedia('(display-mode: standalone)').matches);
  }
  // iPhones and iPads (which call themselves Macs with a touch screen) have no install prompt: Safari's Share
  // menu installs.
  function iosSafari() {
    var ua = navigator.userAgent;
    var ios = /iPhone|iPad|iPod/.test(ua) || (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1);
    return ios && /Safari/.test(ua) && !/CriOS|FxiOS|EdgiOS/.test(ua);
  }
  function showTools() {
    var onTitle = stats.state === 'running' && stats.firstFrameMs !== null && stats.backLeaves && !stats.turned;
    installButton.hidden = !(installPrompt || (iosSafari() && !standalone()));
    var canFullscreen = !!(document.fullscreenEnabled && document.documentElement.requestFullscreen);
    fullscreenButton.hidden = !canFullscreen || !!document.fullscreenElement || standalone();
    tools.hidden = !onTitle || (installButton.hidden && fullscreenButton.hidden);
    if (tools.hidden) iosHint.hidden = true;
  }
  window.addEventListener('beforeinstallprompt', function (e) {
    e.preventDefault();  // the game offers it on its title instead of the browser's banner
    installPrompt = e;
    showTools();
  });
  window.addEventListener('appinstalled', function () {
    installPrompt = null;
    showTools();
  });
  installButton.addEventListener('click', function () {
    if (!installPrompt) {
      iosHint.hidden = !iosHint.hidden;
      return;
    }
    var asked = installPrompt;
    installPrompt = null;
    asked.prompt();
    (asked.userChoice || Promise.resolve()).then(showTools, showTools);
  });
  iosHint.addEventListener('click', function () { iosHint.hidden = true; });
  fullscreenButton.addEventListener('click', function () {
    document.documentElement.requestFullscreen({navigationUI: 'hide'}).then(function () {
      // Held upright by the browser where it can (Android, in full screen only).
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(function () {});
    }, function () {});
  });
  document.addEventListener('fullscreenchange', function () {
    showTools();
    relayout();
  });

  // Phones drop a page's WebGL context under memory pressure or in the background. SDL cannot make its
  // textures again on a new context, so the page reloads itself into the stage being played once the browser
  // gives graphics back (or after a moment, if it never says so while the page is in view). Progress is
  // already stored: every save reached the synchronous copy in the frame that made it.
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();  // asks the browser for a restored context
    stats.contextLost++;
    keepAwake();
    try {
      if (stats.stage >= 0) sessionStorage.setItem(resumeKey, JSON.stringify({stage: stats.stage}));
    } catch (err) {
      // without session storage the reload starts on the title, progress intact
    }
    if (game().velmoraPersist) game().velmoraPersist();
    if (game().pauseMainLoop) game().pauseMainLoop();
    statusLine.textContent = say('page.restoring');
    statusLine.style.display = '';
    bar.style.display = 'none';
    cover.classList.remove('gone');
    var waited = 0;
    var poll = setInterval(function () {
      if (!document.hidden) waited += 250;
      if (waited >= 3000) {
        clearInterval(poll);
        location.reload();
      }
    }, 250);
    canvas.addEventListener('webglcontextrestored', function () {
      clearInterval(poll);
      location.reload();
    }, {once: true});
  });

  // Moving progress to another browser or device: a code (or a file holding it) made from the saved record.
  // An accepted import replaces the record in both stores and reloads, since the game reads its record once.
  var dialog = document.getElementById('progress-dialog');
  var codeBox = document.getElementById('progress-code');
  var inputBox = document.getElementById('progress-input');
  var note = document.getElementById('progress-note');
  var fileInput = document.getElementById('progress-file');
  function tell(text, good) {
    note.textContent = text;
    note.className = good ? 'good' : text ? 'bad' : '';
  }
  function openProgressDialog() {
    var code = game().velmoraExportCode ? game().velmoraExportCode() : null;
    codeBox.value = code || '';
    codeBox.placeholder = code ? '' : say('page.progress_nothing');
    document.getElementById('progress-copy').disabled = !code;
    document.getElementById('progress-save').disabled = !code;
    inputBox.value = '';
    tell('', false);
    dialog.hidden = false;
  }
  // The game listens for keys on the window; typing and pasting here are the dialog's.
  ['keydown', 'keyup', 'keypress'].forEach(function (type) {
    dialog.addEventListener(type, function (e) { e.stopPropagation(); });
  });
  document.getElementById('progress-close').addEventListener('click', function () { dialog.hidden = true; });
  document.getElementById('progress-copy').addEventListener('click', function () {
    var copied = function () { tell(say('page.progress_copied'), true); };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(codeBox.value).then(copied, function () {
        codeBox.select();
        tell(say(document.execCommand('copy') ? 'page.progress_copied' : 'page.progress_copy_by_hand'), false);
      });
    } else {
      codeBox.select();
      if (document.execCommand('copy')) copied();
      else tell(say('page.progress_copy_by_hand'), false);
    }
  });
  document.getElementById('progress-save').addEventListener('click', function () {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([codeBox.value + '\n'], {type: 'text/plain'}));
    link.download = 'velmora-progress.txt';
    document.body.appendChild(link);
    link.click();
    document.body.removeChild(link);
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
    tell(say('page.progress_saved', {file: link.download}), true);
  });
  document.getElementById('progress-open').addEventListener('click', function () { fileInput.click(); });
  fileInput.addEventListener('change', function () {
    var file = fileInput.files && fileInput.files[0];
    fileInput.value = '';
    if (!file) return;
    if (file.size > 1 << 20) {
      tell(say('page.progress_file_too_large'), false);
      return;
    }
    file.text().then(function (text) {
      inputBox.value = text.trim();
      importCode();
    }, function () { tell(say('page.progress_file_unreadable'), false); });
  });
  function importCode() {
    var code = inputBox.value.trim();
    if (!code) {
      tell(say('page.progress_paste_first'), false);
      return;
    }
    if (!game().velmoraImportCode) return;
    game().velmoraImportCode(code, function (error) {
      if (error) {
        tell(say(error) || error, false);
        return;
      }
      tell(say('page.progress_imported'), true);
      setTimeout(function () { location.reload(); }, 600);
    });
  }
  document.getElementById('progress-import').addEventListener('click', importCode);
})();
