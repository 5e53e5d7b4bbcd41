// The page around the game: the file system the game saves into (kept in IndexedDB), audio
// that starts on the first touch, no scrolling, zooming or long-press menus, and a small
// window.crateSort for scripts and tests to read the game's state.
'use strict';
(function () {
  var statusLine = document.getElementById('status');
  var STORE = '/data';
  // A page may ask for a game that keeps nothing (the benchmark): window.crateSortOptions.
  var options = window.crateSortOptions || {};

  function warnOnce(text) {
    if (!warnOnce.done) { warnOnce.done = true; console.warn('crate-sort: ' + text); }
  }

  // Progress lives in an SQLite file under /data, an IndexedDB-backed folder: read back before
  // the game starts, written back by the game after every save and when the page is hidden.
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
      warnOnce('progress is kept for this visit only; the browser storage is not available (' + e.message + ')');
      try { FS.mkdir(STORE); } catch (ignored) {}
      return;
    }
    Module.addRunDependency('crate-sort-store');
    FS.syncfs(true, function (err) {
      if (err) {
        warnOnce('progress is kept for this visit only; the browser storage could not be read (' + err + ')');
      } else {
        Module.crateSortStoreMounted = true;
      }
      Module.removeRunDependency('crate-sort-store');
    });
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: ['--assets', '/assets', '--data-dir', STORE],
    preRun: [mountStore],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (text) { statusLine.textContent = text.replace(/\(.*\)/, '').trim(); } },
    onRuntimeInitialized: function () {
      Module.crateSortReady = true;
      Module.crateSortReadyAt = performance.now();
      statusLine.style.display = 'none';
    },
    onAbort: function (what) { statusLine.style.display = ''; statusLine.textContent = 'Crate Sort stopped: ' + what; }
  };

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

  window.crateSort = {
    frames: function () { return Module.crateSortFrames || 0; },
    state: function () {
      if (!Module.crateSortReady || !Module._crate_sort_state) { return null; }
      return JSON.parse(Module.UTF8ToString(Module._crate_sort_state()));
    },
    storeSyncs: function () { return Module.crateSortStoreSyncs || 0; }
  };
})();
