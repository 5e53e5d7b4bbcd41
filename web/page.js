// The page around the game: it checks the browser can run the game before loading it and says
// so in the player's language when it cannot (no WebGL 2, a failed download, a fatal error);
// the file system the game saves into (kept in IndexedDB) with a visible line when progress
// cannot be kept; the loader's progress; audio that starts on the first touch; no scrolling,
// zooming or long-press menus; the offline copy (service worker) and its updates; a lost WebGL
// context; and a small window.crateSort for scripts and tests to read the game's state.
'use strict';
(function () {
  var text = window.crateSortText;
  var $ = function (id) { return document.getElementById(id); };
  var STORE = '/data';
  // A page may ask for a game that keeps nothing and caches nothing (the benchmark).
  var options = window.crateSortOptions || {};
  document.documentElement.lang = text.language();
  $('status-text').textContent = text.get('loading');

  // A page-level message instead of a blank canvas; the game's frames stop behind it.
  var stopped = false;
  function showMessage(titleKey, helpKey, detail, offerReload) {
    if (stopped) { return; }
    stopped = true;
    try { if (window.Module && Module.pauseMainLoop) { Module.pauseMainLoop(); } } catch (e) {}
    $('status').style.display = 'none';
    $('message-title').textContent = text.get(titleKey);
    $('message-text').textContent = text.get(helpKey);
    $('message-detail').textContent = detail || '';
    var button = $('message-reload');
    button.hidden = !offerReload;
    button.textContent = text.get('reload');
    button.onclick = function () { location.reload(); };
    $('message').hidden = false;
    window.crateSortMessage = titleKey;
  }
  function fatal(what) {
    console.error('crate-sort: ' + what);
    showMessage('failed', 'failedHelp', String(what), true);
  }

  // The line that tells the player progress is not being kept; null hides it. It takes its
  // own room above the game rather than covering the game's top bar: the canvas moves below it
  // and the game lays itself out in what is left, as after a rotation.
  function storageLine(key) {
    var line = $('storage-line');
    line.hidden = !key;
    line.textContent = key ? text.get(key) : '';
    window.crateSortStorageLine = key || null;
    var room = key ? line.getBoundingClientRect().bottom : 0;
    var canvas = $('canvas');
    canvas.style.top = room ? room + 'px' : '';
    canvas.style.height = room ? 'calc(100dvh - ' + room + 'px)' : '';
    window.dispatchEvent(new Event('resize'));
  }
  var storageBlocked = false;
  function blocked(reason) {
    storageBlocked = true;
    console.warn('crate-sort: progress is kept for this visit only; the browser storage is not available (' + reason + ')');
    storageLine('storageBlocked');
  }

  // The probe's renderer is kept for the game, which asks its canvas for a multisampled buffer
  // on a GPU and for a plain one on a software rasterizer (the canvas's kind is chosen before
  // the game's own context can name its renderer).
  var probedRenderer = '';
  function webgl2() {
    try {
      var probe = document.createElement('canvas');
      var gl = window.WebGL2RenderingContext && probe.getContext('webgl2');
      var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
      probedRenderer = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || '') : '';
      return !!gl;
    } catch (e) {
      return false;
    }
  }

  // Progress lives in an SQLite file under /data, an IndexedDB-backed folder: read back before
  // the game starts, copied back by the game after every save and when the page is hidden.
  function mountStore() {
    if (options.keepProgress === false) {
      FS.mkdir(STORE);
      return;
    }
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) { throw new Error('no IndexedDB in this browser'); }
      FS.mkdir(STORE);
      FS.mount(IDBFS, {}, STORE);
    } catch (e) {
      blocked(e.message);
      try { FS.mkdir(STORE); } catch (ignored) {}
      return;
    }
    Module.addRunDependency('crate-sort-store');
    var answered = false;
    var settle = function (err) {
      if (answered) { return; }
      answered = true;
      if (err) {
        blocked(err.message || err.name || String(err));
        try { FS.unmount(STORE); } catch (ignored) {}
      } else {
        Module.crateSortStoreMounted = true;
      }
      Module.removeRunDependency('crate-sort-store');
    };
    // A browser that refuses storage may never answer (some private modes): play without it.
    var timer = setTimeout(function () { settle(new Error('the browser storage did not answer')); }, 5000);
    FS.syncfs(true, function (err) { clearTimeout(timer); settle(err); });
  }

  var progress = $('progress-bar');
  window.Module = {
    canvas: $('canvas'),
    arguments: ['--assets', '/assets', '--data-dir', STORE],
    preRun: [mountStore],
    print: function (line) { console.log(line); },
    printErr: function (line) { console.warn(line); },
    // "Downloading data... (1234/5678)" (bytes of the game's data): the bar shows the share, the
    // line stays in words. "Preparing... (1/2)" counts start-up steps, not bytes, and is left out.
    setStatus: function (status) {
      var m = /^Downloading[^(]*\((\d+)\/(\d+)\)/.exec(status || '');
      if (m && +m[2] > 0) {
        progress.style.width = Math.min(100, (100 * +m[1]) / +m[2]).toFixed(1) + '%';
        window.crateSortLoaded = [+m[1], +m[2]];
      }
    },
    onRuntimeInitialized: function () {
      Module.crateSortReady = true;
      Module.crateSortReadyAt = performance.now();
      $('status').style.display = 'none';
      // The offline copy is made once the game's files are in the browser's HTTP cache, so it
      // costs a revalidation of each rather than a second download.
      registerWorker();
    },
    // A failed download or compile of the program, or the program ending on an error.
    onAbort: function (what) { fatal(what); },
    // The copy of the store to IndexedDB failed or landed again.
    crateSortStorageChanged: function (how) {
      if (!storageBlocked) { storageLine(how === 'failed' ? 'storageFailed' : null); }
      if (how === 'kept') { askToKeepStorage(); }
    },
  };

  window.addEventListener('error', function (e) {
    // A failed image or script load reaches here too, without an error object; the game's
    // script reports its own failure below.
    if (e.error || e.message) { fatal(e.message || e.error); }
  });
  window.addEventListener('unhandledrejection', function (e) {
    fatal(e.reason && e.reason.message ? e.reason.message : e.reason);
  });

  // The browser keeps the storage of a site the player cares about: asked once, after the first
  // level won (the store then says the player is past level 1).
  function askToKeepStorage() {
    if (options.keepProgress === false || !navigator.storage || !navigator.storage.persist) { return; }
    var asked = 'crate-sort-persist-asked';
    try { if (localStorage.getItem(asked)) { return; } } catch (e) { return; }
    var s = window.crateSort.state();
    if (!s || !s.store || !(s.store.currentLevel > 1)) { return; }
    try { localStorage.setItem(asked, '1'); } catch (e) {}
    navigator.storage.persist().then(function (granted) { window.crateSortPersisted = granted; },
      function (err) { console.warn('crate-sort: the browser was not asked to keep the storage (' + err + ')'); });
  }

  // The language the game plays in becomes the page's for its later lines and the next visit.
  function followLanguage() {
    var s = window.crateSort.state();
    if (s && s.store && typeof s.store.lang === 'string' && text.remember(s.store.lang)) {
      if (window.crateSortStorageLine) { storageLine(window.crateSortStorageLine); }
    }
  }
  setInterval(function () { if (Module.crateSortReady && !stopped) { followLanguage(); } }, 3000);

  // Browsers start audio only from a gesture; a touch's end (or a click, or a key) counts.
  function resumeAudio() {
    var sdl = Module.SDL2;
    if (!document.hidden && sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') {
      sdl.audioContext.resume();
    }
  }
  ['touchend', 'pointerup', 'mouseup', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, true);
  });
  // Hidden, the game pauses (its frames stop); its sound stops with it.
  document.addEventListener('visibilitychange', function () {
    var sdl = Module.SDL2;
    if (!sdl || !sdl.audioContext) { return; }
    if (document.hidden && sdl.audioContext.state === 'running') {
      sdl.audioContext.suspend();
    } else if (!document.hidden) {
      resumeAudio();
    }
  });

  // The page is the game's screen: no scrolling, pinching, double-tap zoom or long-press menu.
  var stop = function (e) { e.preventDefault(); };
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop, { passive: false });
  document.addEventListener('dblclick', stop, { passive: false });
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);

  // A lost WebGL context (the GPU reset, too many pages drawing): the game's frames stop and the
  // page asks the browser for the context back (the game's handler does too); once it is back
  // the game builds its pictures anew and goes on where it stood.
  var canvas = $('canvas');
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    window.crateSortContextLost = true;
    $('status-text').textContent = text.get('restoring');
    $('progress').style.display = 'none';
    $('status').style.display = '';
  }, false);
  Module.crateSortContextBack = function () {
    window.crateSortContextLost = false;
    window.crateSortContextRestores = (window.crateSortContextRestores || 0) + 1;
    $('status').style.display = 'none';
  };

  // The offline copy: the service worker keeps the game's files; when a new build is published it
  // fetches it in the background and the page offers to reload into it.
  function offerUpdate(worker) {
    $('update-text').textContent = text.get('updateReady');
    var button = $('update-reload');
    button.textContent = text.get('reload');
    button.onclick = function () { worker.postMessage('take-over'); };
    // Not now: the new build starts with the next visit.
    var later = $('update-later');
    later.textContent = text.get('later');
    later.onclick = function () { $('update').hidden = true; };
    $('update').hidden = false;
    window.crateSortUpdateReady = true;
  }
  function registerWorker() {
    if (options.offline === false || !('serviceWorker' in navigator) || !window.isSecureContext) { return; }
    var hadController = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (hadController) { location.reload(); }
      hadController = true;
    });
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      var watch = function (worker) {
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed' && navigator.serviceWorker.controller) { offerUpdate(worker); }
        });
      };
      if (registration.waiting && navigator.serviceWorker.controller) { offerUpdate(registration.waiting); }
      if (registration.installing) { watch(registration.installing); }
      registration.addEventListener('updatefound', function () { watch(registration.installing); });
    }, function (err) {
      console.warn('crate-sort: no offline copy (' + err + ')');
    });
  }

  window.crateSort = {
    frames: function () { return Module.crateSortFrames || 0; },
    state: function () {
      if (!Module.crateSortReady || !Module._crate_sort_state) { return null; }
      return JSON.parse(Module.UTF8ToString(Module._crate_sort_state()));
    },
    storeSyncs: function () { return Module.crateSortStoreSyncs || 0; },
    storeFailures: function () { return Module.crateSortStoreFailures || 0; },
  };

  if (!webgl2()) {
    console.warn('crate-sort: this browser offers no WebGL 2');
    showMessage('noWebGL', 'noWebGLHelp', '', false);
    return;
  }
  Module.crateSortRenderer = probedRenderer;
  var script = document.createElement('script');
  script.src = 'crate-sort.js';
  script.async = true;
  script.onerror = function () { fatal('crate-sort.js could not be loaded'); };
  document.body.appendChild(script);
})();
