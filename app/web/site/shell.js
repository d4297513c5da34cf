// The page around the game: one tab at a time, the saved games in IndexedDB,
// the page's life cycle as the app's, the back button as the back key, and
// the service worker that keeps the game playable offline.
'use strict';
(function () {
  const DATA = '/data';
  const LOCK = 'quillmoor-desk-game';
  const canvas = document.getElementById('canvas');
  const splash = document.getElementById('splash');
  const notice = document.getElementById('notice');

  // Tests and the bench read this; nothing in the page depends on it.
  const state = window.qdState = {
    started: false, ended: false, syncs: 0, syncErrors: 0, otherTab: false,
    marks: {},
  };
  const mark = (name) => { state.marks[name] = performance.now(); };

  function showNotice(text, { banner = false, onTap = null } = {}) {
    notice.textContent = text;
    notice.className = 'shown' + (banner ? ' banner' : '');
    notice.onclick = onTap || (() => { notice.className = ''; });
  }

  // --- writing the data directory through to IndexedDB
  // IDBFS writes every changed file in one readwrite transaction, so a page
  // closed while it runs keeps either the previous save or this one whole.
  // A sync starts only between frames, never inside the game's save.
  let syncing = false, again = false, scheduled = false, failureShown = false;
  const pendingDone = [];  // called when the sync after the running one ends
  function reportWriteFailure(err) {
    state.syncErrors++;
    console.warn('quillmoor-desk: saving to this browser failed:', err);
    if (failureShown) return;
    failureShown = true;
    showNotice('Your game could not be saved in this browser (its storage is full or turned off). ' +
               'It will be lost when this page closes. Tap to go on playing.', { banner: true });
  }
  function flush(done) {
    if (syncing) { again = true; if (done) pendingDone.push(done); return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      state.syncs++;
      if (err) reportWriteFailure(err);
      const callbacks = pendingDone.splice(0);
      if (again) { again = false; flush(); }
      if (done) done(err);
      callbacks.forEach((cb) => cb(err));
    });
  }
  function scheduleFlush() {
    if (scheduled) return;
    scheduled = true;
    setTimeout(() => { scheduled = false; flush(); }, 0);
  }
  // Every change under /data ends in one of these: a written file closed, a
  // rename over the old file, a removal.
  function watchDataWrites(FS) {
    const inData = (p) => typeof p === 'string' && (p === DATA || p.startsWith(DATA + '/'));
    const close = FS.close;
    FS.close = function (stream) {
      const wrote = stream && inData(stream.path) && (stream.flags & 3) !== 0;
      const r = close.apply(this, arguments);
      if (wrote) scheduleFlush();
      return r;
    };
    for (const name of ['rename', 'unlink', 'rmdir']) {
      const original = FS[name];
      FS[name] = function (a, b) {
        const r = original.apply(this, arguments);
        if (inData(a) || inData(b)) scheduleFlush();
        return r;
      };
    }
  }
  function mountData() {
    const FS = Module.FS;
    FS.mkdir(DATA);
    FS.mount(IDBFS, {}, DATA);
    Module.addRunDependency('qd-data');
    mark('dataReading');
    FS.syncfs(true, (err) => {
      // A browser without storage (private mode) still plays; it says so once.
      if (err) reportWriteFailure(err);
      mark('dataRead');
      watchDataWrites(FS);
      Module.removeRunDependency('qd-data');
    });
  }

  // --- the page's life cycle is the app's
  function pageHidden() {
    if (!state.started || state.ended) return;
    Module._qd_page_hidden();
    flush();  // at once: a hidden page may never run another timer
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') pageHidden();
    else if (state.started && !state.ended) Module._qd_page_shown();
  });
  window.addEventListener('pagehide', pageHidden);
  window.addEventListener('pageshow', (e) => {
    if (e.persisted && state.started && !state.ended) Module._qd_page_shown();
  });

  // --- the back button is the back key
  // One entry of our own sits on top of the page's; going back from it is
  // the back key, and the entry is put back. Chrome skips entries a page
  // added before the user touched it, so it is added on the first touch.
  let trapped = false;
  function trapBack() {
    if (trapped || !state.started || state.ended) return;
    trapped = true;
    history.pushState({ quillmoor: 1 }, '');
  }
  window.addEventListener('pointerdown', trapBack, true);
  window.addEventListener('keydown', trapBack, true);
  window.addEventListener('popstate', () => {
    if (!trapped || state.ended) return;
    history.pushState({ quillmoor: 1 }, '');
    Module._qd_back();
  });

  // --- sound: browsers start audio only after a touch; SDL resumes its
  // context on that touch itself.

  function gameEnded() {
    state.ended = true;
    // The quit prompt's OK: the game has saved; write it out, then go back to
    // where the page came from (past our own entry).
    flush(() => {
      if (trapped) history.go(-2); else history.back();
      setTimeout(() => showNotice('Quillmoor Desk is closed. Tap to play again.', {
        onTap: () => location.reload(),
      }), 600);
    });
  }

  function gameStarted() {
    mark('gameStarted');
    state.started = true;
    canvas.focus();
  }
  // The game's own splash is on the canvas: ours goes.
  function firstFrame() {
    mark('firstFrame');
    splash.remove();
  }

  function startGame() {
    mark('gameLoading');
    window.Module = {
      canvas,
      preRun: [mountData],
      qdGameStarted: gameStarted,
      qdFirstFrame: firstFrame,
      qdGameEnded: gameEnded,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => showNotice('Quillmoor Desk stopped: ' + what + '. Tap to start it again.', {
        onTap: () => location.reload(),
      }),
    };
    const script = document.createElement('script');
    script.src = 'quillmoor-desk.js';
    script.onerror = () => showNotice('The game could not be loaded. Tap to try again.', {
      onTap: () => location.reload(),
    });
    document.body.appendChild(script);
  }

  // --- one tab at a time: whoever holds the lock plays; it is held for the
  // page's whole life and let go by the browser when the page goes.
  function anotherTab() {
    state.otherTab = true;
    splash.remove();
    showNotice('Quillmoor Desk is open in another tab or window. Close it there, then tap here to play.', {
      onTap: () => location.reload(),
    });
  }
  // A reload's new page may ask before the old one has let go: a lock still
  // held after a short wait is another tab's.
  const LOCK_WAIT_MS = 2500;
  function withTheLock(start) {
    if (navigator.locks && navigator.locks.request) {
      const give = new AbortController();
      const timer = setTimeout(() => give.abort(), LOCK_WAIT_MS);
      navigator.locks.request(LOCK, { signal: give.signal }, () => {
        clearTimeout(timer);
        start();
        return new Promise(() => {});  // held until the page goes
      }).catch((err) => {
        if (err && err.name === 'AbortError') anotherTab(); else start();
      });
      return;
    }
    // No Web Locks: ask the other tabs over a channel, and answer them.
    if (!('BroadcastChannel' in window)) { start(); return; }
    const channel = new BroadcastChannel(LOCK);
    let playing = false, refused = false;
    channel.onmessage = (e) => {
      if (e.data === 'who-plays' && playing) channel.postMessage('i-play');
      if (e.data === 'i-play' && !playing) refused = true;
    };
    channel.postMessage('who-plays');
    setTimeout(() => {
      if (refused) { anotherTab(); return; }
      playing = true;
      start();
    }, 200);
  }

  mark('shell');
  withTheLock(startGame);

  // --- offline: the service worker keeps every file of this build
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((err) => {
        console.warn('quillmoor-desk: no offline copy:', err);
      });
    });
  }
})();
