// Plays the published browser build as a phone would, in headless Chromium: 390 x 844 CSS pixels
// at pixel ratio 3 with a touch screen, served by the project's server. The runs:
// - a first visit: what it downloads (compressed) and the web app's manifest and icons; the first
//   playable frame judged once the board has settled; the tutorial played by touch to its win; a
//   reload comes home to the level map with the progress kept, the map offers the day's board
//   and its Play starts level 1; the settings panel's Export downloads the progress file and its
//   Import refuses a file of another version and takes a good one whole; rotation; a hidden page
//   stops its frames; the WebGL context lost and restored keeps the game running and its picture;
// - the tutorial's Next plays level 1, won by touch, the browser killed 0.2 s after the win
//   screen shows, started again: the map offers the next level and plays it;
// - browsers that cannot keep progress (storage blocked, a 1-byte quota) show the player a line,
//   and with room again the next save lands; a browser without WebGL 2 shows its message;
// - a new build published: the page offers to reload into it; a notch and a home indicator
//   reach the game's safe area;
// - offline: after a first visit the page reloads and plays with the server stopped.
// Usage: node web/tests/phone.mjs SITE_DIR [SCREENSHOT_DIR]
import { cp, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { get } from 'node:http';
import { join } from 'node:path';
import {
  serve, launch, phone, kPhone, waitFor, state, evaluate, startKillable, tempProfile, removeProfile, emulatePhone,
} from './harness.mjs';
import { decodePng, colourSpread, blockDifference } from './png.mjs';

const site = process.argv[2];
const shots = process.argv[3] || join(site, '..', 'screenshots');
if (!site) {
  console.error('usage: node phone.mjs SITE_DIR [SCREENSHOT_DIR]');
  process.exit(2);
}
await mkdir(shots, { recursive: true });

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${name}${detail ? ' (' + detail + ')' : ''}`);
  ok ? ++passed : ++failed;
  return ok;
}

const frames = (page) => evaluate(page, 'window.crateSort.frames()');
async function nextFrames(page, count) {
  const start = await frames(page);
  await waitFor(page, `${count} frames`, async () => (await frames(page)) >= start + count, 30000);
}

// A board is playable once the level is set up and the shelf holds boxes on the screen.
async function playable(page) {
  const s = await state(page);
  return s && s.level !== null && s.shelfOnScreen.some((p) => p) && s.slotsOnScreen.some((p) => p) ? s : null;
}
// As a player waits for the boxes to settle on the shelf before picking one up.
const settled = (page) => waitFor(page, 'the shelf to take a finger', async () => {
  const now = await state(page);
  return now && now.takesInput ? now : null;
}, 30000);

// Taps away the new things' cards that show as the level starts, as a player reads each and
// taps; the first is kept as `screenshot`. Resolves with the card points tapped.
async function cardsAway(page, cdp, screenshot) {
  const tapped = [];
  for (;;) {
    const now = await waitFor(page, 'the shelf to take a finger or a card', async () => {
      const t = await state(page);
      return t && (t.takesInput || t.buttonsOnScreen.NewThingCard) ? t : null;
    }, 30000);
    const card = now.buttonsOnScreen.NewThingCard;
    if (!card || tapped.length > 20) return tapped;
    await nextFrames(page, 10);
    if (!tapped.length && screenshot) await page.screenshot({ path: join(shots, screenshot) });
    await touchTap(page, cdp, card);
    tapped.push(card);
    await nextFrames(page, 4);
  }
}

// One finger from `from` to `to` (CSS pixels), a few frames per step so the game sees a drag.
async function touchDrag(page, cdp, from, to) {
  const point = ([x, y]) => [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  await nextFrames(page, 2);
  const steps = 8;
  for (let i = 1; i <= steps; ++i) {
    const at = [from[0] + ((to[0] - from[0]) * i) / steps, from[1] + ((to[1] - from[1]) * i) / steps];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(at) });
    await nextFrames(page, 1);
  }
  await nextFrames(page, 2);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Plays the level on screen by touch, each drop the balance bot's choice, until it is won.
async function winLevel(page, cdp) {
  let drags = 0;
  for (let looks = 0; ; ++looks) {
    const now = await waitFor(page, 'the shelf to take a finger or the level to end', async () => {
      const t = await state(page);
      return t && (t.takesInput || t.outcome) ? t : null;
    }, 30000);
    if (now.outcome === 'won') return drags;
    if (now.outcome === 'lost' || drags > 200 || looks > 2000) {
      throw new Error(`the level was not won (${now.outcome}, ${drags} drags)`);
    }
    const move = JSON.parse(await evaluate(page, 'Module.UTF8ToString(Module._crate_sort_suggest_move())'));
    if (!move) { await nextFrames(page, 5); continue; }
    const [place, slot] = move;
    await touchDrag(page, cdp, now.shelfOnScreen[place], now.slotsOnScreen[slot]);
    ++drags;
    await nextFrames(page, 6);
  }
}

// The tutorial's board is fixed and so is its first shelf: a Cola pair beside the board's Water
// and Milk (nothing packs), a Milk that hops to the board's one, a Cola that packs three alike.
// Its second stage's shelf comes in any order, so those drops are the balance bot's. Resolves with
// the state once the win screen shows (or the last state seen).
const kTutorialMoves = [[0, [1, 1]], [1, [2, 0]], [2, [0, 1]]];
async function playTutorial(page, cdp, screenshots) {
  let s = await state(page);
  const cols = Math.max(...s.slots.filter((x) => x).map((x) => x.col)) + 1;
  for (const [place, [row, col]] of kTutorialMoves) {
    const slot = row * cols + col;
    s = await settled(page);
    await touchDrag(page, cdp, s.shelfOnScreen[place], s.slotsOnScreen[slot]);
    // The pack clears the slot at once and the second stage follows: either shows the box landed.
    const landed = await waitFor(page, `shelf box ${place} to land on slot ${slot}`, async () => {
      const now = await state(page);
      const there = now.slots[slot];
      return there && (there.boxType !== 'Empty' || there.packed) || now.stage > 0 ? now : null;
    }, 30000).catch(() => null);
    if (!screenshots) continue;
    check(`a touch drag lands shelf box ${place} on slot ${slot}`, !!landed);
    if (place === 0) {
      await nextFrames(page, 30);
      const after = await state(page);
      check('the tutorial\'s first drop packs nothing', after.stage === 0 && !after.slots.some((x) => x && x.packed),
        `stage ${after.stage}`);
      await page.screenshot({ path: join(shots, 'touch-drag-landed.png') });
    } else if (place === 2) {
      await nextFrames(page, 4);
      await page.screenshot({ path: join(shots, 'packing.png') });
    }
  }
  await waitFor(page, 'the second stage', async () => (await state(page)).stage > 0, 30000).catch(() => null);
  await winLevel(page, cdp).catch((e) => console.log(`the tutorial's second stage: ${e.message}`));
  // The tutorial is stored as done as it is won; what the win earns lands as the win screen shows.
  return waitFor(page, 'the tutorial\'s win screen', async () => {
    const now = await state(page);
    return now.store.tutorial === 0 && now.screens.win ? now : null;
  }, 60000).catch(() => state(page));
}

// The level map, once its Play button shows.
async function mapShown(page) {
  const s = await state(page);
  return s && s.shown === 'map' && s.map && s.buttonsOnScreen.PlayButton ? s : null;
}

async function touchTap(page, cdp, at) {
  const point = [{ x: at[0], y: at[1], id: 2, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await nextFrames(page, 2);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await nextFrames(page, 2);
}

// The same keys with the same values, in any order.
const sameValues = (a, b) => JSON.stringify(Object.entries(a).sort()) === JSON.stringify(Object.entries(b).sort());

// The settings panel's Export downloads the progress file; Import refuses a file of another
// version (one console line, the progress kept) and takes a good one whole, starting afresh on it
// at the map, whose Play is then tapped. The refusal's console line is taken out of `errors`.
async function progressThroughFiles(page, cdp, errors) {
  // Pausing waits for the stage's intro to end, as a player's finger would.
  let s = await waitFor(page, 'the board taking input', async () => {
    const now = await state(page);
    return now.takesInput && now.buttonsOnScreen.PauseButton ? now : null;
  }, 30000);
  await touchTap(page, cdp, s.buttonsOnScreen.PauseButton);
  s = await waitFor(page, 'the settings panel', async () => {
    const now = await state(page);
    return now.buttonsOnScreen.ExportButton ? now : null;
  }, 30000);
  await page.screenshot({ path: join(shots, 'settings-transfer.png') });
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 30000 }),
    touchTap(page, cdp, s.buttonsOnScreen.ExportButton)]);
  const exported = JSON.parse(await readFile(await download.path(), 'utf8'));
  check('Export downloads the progress file', download.suggestedFilename() === 'crate-sort-progress.json' &&
    exported.format === 'crate-sort-progress' && exported.version === 1 &&
    sameValues(exported.store, (await state(page)).store), JSON.stringify(exported));

  const pick = async (file) => {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser', { timeout: 30000 }),
      touchTap(page, cdp, s.buttonsOnScreen.ImportButton)]);
    await chooser.setFiles(file);
  };
  const newer = join(shots, 'progress-newer.json');
  await writeFile(newer, JSON.stringify({ ...exported, version: 9 }));
  const before = JSON.stringify((await state(page)).store);
  const refusals = [];
  const listen = (m) => { if (/Progress import: /.test(m.text())) refusals.push(m.text()); };
  page.on('console', listen);
  await pick(newer);
  await waitFor(page, 'the refusal', async () => refusals.length > 0, 30000).catch(() => null);
  await nextFrames(page, 10);
  page.off('console', listen);
  errors.splice(0, errors.length, ...errors.filter((e) => !/Progress import: /.test(e)));
  check('Import refuses a file of another version in one line and keeps the progress',
    refusals.length === 1 && /version: 9/.test(refusals[0]) && JSON.stringify((await state(page)).store) === before,
    refusals.join(' | '));
  await page.screenshot({ path: join(shots, 'import-refused.png') });

  const moved = join(shots, 'progress-moved.json');
  await writeFile(moved, JSON.stringify({ ...exported, store: { ...exported.store, currentLevel: 6, bestStars5: 2 } }));
  await pick(moved);
  s = await waitFor(page, 'the map on the imported progress', async () => {
    const now = await mapShown(page).catch(() => null);
    return now && now.store.currentLevel === 6 ? now : null;
  }, 120000).catch(() => state(page));
  check('Import takes a good file whole and starts afresh on it',
    s && s.store.currentLevel === 6 && s.store.bestStars5 === 2 && s.map && s.map.next === 6,
    `${s && s.shown}, next ${s && s.map && s.map.next}, ${JSON.stringify(s && s.store)}`);
  await page.screenshot({ path: join(shots, 'import-taken.png') });
  if (s && s.buttonsOnScreen && s.buttonsOnScreen.PlayButton) await touchTap(page, cdp, s.buttonsOnScreen.PlayButton);
}

const winShown = (page) => evaluate(page, 'window.crateSort.state() && window.crateSort.state().screens.win === true');
const onScreen = (p, w, h) => p && p[0] >= 0 && p[0] <= w && p[1] >= 0 && p[1] <= h;
const text = (page, id) => page.evaluate((i) => {
  const e = document.getElementById(i);
  return e && !e.hidden && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden' ? e.textContent : null;
}, id);

// The first visit: download size, manifest and icons, first frame, tutorial, reload, rotation,
// a hidden page, a lost WebGL context.
async function firstVisit(browser, server) {
  const context = await phone(browser);
  // What the server sends is counted by the server: watching the requests from the browser
  // would turn its HTTP cache off.
  const sentBefore = server.bytesSent();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  const cdp = await context.newCDPSession(page);

  const opened = Date.now();
  await page.goto(server.url);
  let s = await waitFor(page, 'the first playable frame', () => playable(page), 120000);
  console.log(`first playable frame after ${Date.now() - opened} ms`);
  check('the game runs at the phone size', s.screen[0] === 1170 && s.screen[1] === 2532, `screen ${s.screen}`);
  check('a fresh visit starts the tutorial', s.level === -1, `level ${s.level}`);
  const loaded = await evaluate(page, 'window.crateSortLoaded || null');
  check('the loader counted the download to its end', !!loaded && loaded[1] > 100000 && loaded[0] === loaded[1],
    JSON.stringify(loaded));

  // The first screen is judged once its boxes have settled and the tutorial's hand shows,
  // past the fade-in.
  await settled(page);
  await waitFor(page, 'the tutorial hand', async () => (await state(page)).tutorialHand, 30000);
  await nextFrames(page, 30);
  const first = await page.screenshot({ path: join(shots, 'tutorial-hand.png') });
  const spread = colourSpread(decodePng(first));
  check('the first screen is drawn, not blank', spread.colours > 8 && spread.topShare < 0.9,
    `${spread.colours} colours, top ${(spread.topShare * 100).toFixed(0)}%`);

  // What a first visit costs: everything the page and its offline copy fetched, compressed.
  await waitFor(page, 'the offline copy', () => evaluate(page,
    'navigator.serviceWorker.ready.then((r) => !!r.active && r.active.state === "activated")'), 60000).catch(() => null);
  await page.waitForTimeout(1000);
  const transferred = server.bytesSent() - sentBefore;
  check('a first visit, offline copy included, transfers under 2.5 MB', transferred > 0 && transferred < 2.5 * 1024 * 1024,
    `${(transferred / 1024 / 1024).toFixed(2)} MB`);
  // As the server answers a browser that takes either encoding.
  const wasm = await new Promise((ok, fail) => get(server.url + 'crate-sort.wasm', { headers: { 'Accept-Encoding': 'gzip, br' } },
    (r) => { r.resume(); ok({ encoding: r.headers['content-encoding'], type: r.headers['content-type'] }); }).on('error', fail));
  check('the wasm comes compressed, as wasm', /^(br|gzip)$/.test(wasm.encoding || '') && wasm.type === 'application/wasm',
    `${wasm.encoding}, ${wasm.type}`);

  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const response = await fetch(link.href);
    const json = await response.json();
    const icons = [];
    for (const icon of json.icons) {
      const img = new Image();
      img.src = new URL(icon.src, link.href).href;
      const ok = await img.decode().then(() => true, () => false);
      icons.push({ sizes: icon.sizes, purpose: icon.purpose, ok, size: `${img.naturalWidth}x${img.naturalHeight}` });
    }
    return { type: response.headers.get('content-type'), json, icons };
  });
  const m = manifest.json;
  check('the manifest is valid for installing', /manifest\+json/.test(manifest.type) && m.name && m.short_name &&
    m.start_url && m.display === 'standalone' && m.orientation === 'portrait' && m.theme_color && m.background_color,
    JSON.stringify({ type: manifest.type, display: m.display }));
  check('its icons load at their sizes (192, 512 and a maskable 512)',
    manifest.icons.length === 3 && manifest.icons.every((i) => i.ok && i.size === i.sizes) &&
    manifest.icons.some((i) => i.purpose === 'maskable'), JSON.stringify(manifest.icons));

  s = await playTutorial(page, cdp, true);
  check('the tutorial won: it is stored as done and level 1 comes next',
    s.store.tutorial === 0 && s.store.currentLevel === 1 && s.screens.win === true,
    `win screen ${s.screens.win}, store ${JSON.stringify(s.store)}`);
  await nextFrames(page, 20);
  await page.screenshot({ path: join(shots, 'tutorial-won.png') });
  await waitFor(page, 'the store copied to IndexedDB', () => evaluate(page, 'window.crateSort.storeSyncs() > 0'), 30000)
    .catch(() => null);

  const files = await evaluate(page, 'FS.readdir("/data").filter((f) => f !== "." && f !== "..")');
  check('the browser store is one file: no shared-memory index or journal left beside it',
    files.includes('progress.db') && !files.some((f) => /-(shm|wal|journal)$/.test(f)), JSON.stringify(files));

  await page.reload();
  s = await waitFor(page, 'the level map after reload', () => mapShown(page), 120000);
  check('a reload keeps the stored progress and comes home to the map', s.store.tutorial === 0 && s.map.next === 1,
    `next ${s.map && s.map.next}, store ${JSON.stringify(s.store)}`);
  // The bot cannot run in the browser: the day's board comes from the checks shipped for 2027 and 2028.
  check('the map offers the daily board checked before shipping',
    s.map.daily.state === 'ready' || !/^202[78]-/.test(s.map.daily.date), JSON.stringify(s.map.daily));
  await nextFrames(page, 30);
  await page.screenshot({ path: join(shots, 'map.png') });
  await touchTap(page, cdp, s.buttonsOnScreen.PlayButton);
  s = await waitFor(page, 'the first playable frame after Play', () => playable(page), 120000);
  check('the map\'s Play starts level 1', s.level === 1, `level ${s.level}`);
  await settled(page);
  await nextFrames(page, 30);
  await page.screenshot({ path: join(shots, 'after-reload.png') });
  await progressThroughFiles(page, cdp, errors);
  s = await waitFor(page, 'the first playable frame after the import', () => playable(page), 120000);
  check('on the imported progress the map\'s Play starts its next level', s.level === 6, `level ${s.level}`);
  // Level 6 brings something the player has not met: its card stands over a still game until tapped.
  const cards = await cardsAway(page, cdp, 'new-thing-card.png');
  s = await settled(page);
  check('a new thing\'s card shows once over the level and a tap puts it away', cards.length > 0 &&
    Object.keys(s.store).some((k) => /^seen/.test(k)), `${cards.length} cards, store ${JSON.stringify(s.store)}`);

  // The WebGL context lost (a GPU reset) and given back: the game stops its frames, then goes
  // on where it stood (the same level and board) and draws the same screen.
  const before = decodePng(await page.screenshot());
  const board = JSON.stringify((await state(page)).slots);
  await evaluate(page, `(() => {
    const gl = Module.canvas.getContext('webgl2');
    const lose = gl.getExtension('WEBGL_lose_context');
    lose.loseContext();
    setTimeout(() => lose.restoreContext(), 800);
    return true;
  })()`);
  await page.waitForTimeout(300);
  const lostShown = await text(page, 'status');
  const framesLost = await frames(page);
  await page.waitForTimeout(300);
  const stopped = (await frames(page)) === framesLost;
  await waitFor(page, 'the context back', () => evaluate(page, '(window.crateSortContextRestores || 0) > 0'), 30000).catch(() => null);
  await nextFrames(page, 30).catch(() => null);
  const after = decodePng(await page.screenshot({ path: join(shots, 'context-restored.png') }));
  const difference = blockDifference(before, after);
  const same = JSON.stringify((await state(page)).slots) === board;
  check('a lost WebGL context: the game says so and waits, then goes on where it stood with its picture',
    !!lostShown && stopped && same && !(await text(page, 'status')) && difference < 8 && colourSpread(after).colours > 8,
    `"${lostShown}", frames stopped ${stopped}, same board ${same}, difference ${difference.toFixed(1)}`);

  await page.setViewportSize({ width: 844, height: 390 });
  s = await waitFor(page, 'the landscape screen', async () => {
    const now = await state(page);
    return now.screen[0] === 2532 && now.screen[1] === 1170 ? now : null;
  }, 30000).catch(() => state(page));
  await nextFrames(page, 20);
  s = await state(page);
  const points = [...s.shelfOnScreen, ...s.slotsOnScreen].filter((p) => p);
  check('landscape: the game follows the rotation', s.screen[0] === 2532 && s.screen[1] === 1170, `screen ${s.screen}`);
  check('landscape: every slot and shelf box is on screen', points.length > 0 && points.every((p) => onScreen(p, 844, 390)),
    JSON.stringify(points.map((p) => p.map(Math.round))));
  await page.screenshot({ path: join(shots, 'landscape.png') });

  // The page goes to the background (another app, the screen off): the game stops its frames and
  // keeps the progress, and goes on where it stood when the page is shown again.
  const setHidden = (hidden) => evaluate(page, `(() => {
    Object.defineProperty(document, 'hidden', { value: ${hidden}, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: '${hidden ? 'hidden' : 'visible'}', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    return true;
  })()`);
  const syncsBefore = await evaluate(page, 'window.crateSort.storeSyncs()');
  await setHidden(true);
  await page.waitForTimeout(200);
  const hiddenAt = await frames(page);
  await page.waitForTimeout(700);
  check('hidden: the game stops its frames', (await frames(page)) === hiddenAt, `${hiddenAt} -> ${await frames(page)}`);
  check('hidden: the progress is copied to the browser storage',
    (await evaluate(page, 'window.crateSort.storeSyncs()')) > syncsBefore);
  await setHidden(false);
  await nextFrames(page, 10);
  check('shown again: the game goes on', (await frames(page)) >= hiddenAt + 10);
  check('no page errors', errors.length === 0, errors.slice(0, 3).join(' | '));
  await context.close();
}

// The tutorial's Next, then a level won by touch; the browser killed 0.2 s after the win screen
// shows; the next start's map offers the next level.
async function winThenKill(server) {
  const profile = await tempProfile();
  let run = await startKillable(profile);
  try {
    let page = await run.context.newPage();
    let cdp = await emulatePhone(page);
    await page.goto(server.url);
    await waitFor(page, 'the first playable frame', () => playable(page), 120000);
    let s = await playTutorial(page, cdp, false);
    // The win screen's Next goes on to level 1.
    s = await waitFor(page, 'the win screen\'s Next', async () => {
      const now = await state(page);
      return now && now.screens.win && now.buttonsOnScreen.NextLevelButton ? now : null;
    }, 30000);
    await touchTap(page, cdp, s.buttonsOnScreen.NextLevelButton);
    s = await waitFor(page, 'level 1', async () => {
      const now = await playable(page);
      return now && now.level === 1 ? now : null;
    }, 60000);
    check('the tutorial\'s Next plays level 1', s.level === 1, `level ${s.level}`);
    const drags = await winLevel(page, cdp);
    await waitFor(page, 'the win screen', () => winShown(page), 30000);
    await page.waitForTimeout(200);
    await page.screenshot({ path: join(shots, 'win-screen.png') }).catch(() => null);
    await run.kill();
    console.log(`level 1 won by touch in ${drags} drags; the browser killed at the win screen`);

    run = await startKillable(profile);
    page = await run.context.newPage();
    cdp = await emulatePhone(page);
    await page.goto(server.url);
    s = await waitFor(page, 'the level map after the restart', () => mapShown(page), 120000);
    check('a win is kept when the browser dies at the win screen: the map offers the next level', s.map.next === 2,
      `next ${s.map.next}, store ${JSON.stringify(s.store)}`);
    await touchTap(page, cdp, s.buttonsOnScreen.PlayButton);
    s = await waitFor(page, 'the first playable frame after Play', () => playable(page), 120000);
    check('and its Play starts it', s.level === 2, `level ${s.level}`);
    const persisted = await evaluate(page, 'navigator.storage.persisted()');
    console.log(`storage kept by the browser after the first win: ${persisted}`);
  } finally {
    await run.kill();
    await removeProfile(profile);
  }
}

// Browsers that cannot keep progress: the player reads it, in the page's language.
async function storageTrouble(browser, server) {
  const blocked = await browser.newContext({ ...kPhone, locale: 'de-DE' });
  await blocked.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
  let page = await blocked.newPage();
  await page.goto(server.url);
  let s = await waitFor(page, 'the first playable frame without storage', () => playable(page), 120000);
  await settled(page);
  await nextFrames(page, 20);
  const line = await text(page, 'storage-line');
  await page.screenshot({ path: join(shots, 'storage-blocked.png') });
  check('storage blocked: the game plays and a translated line says progress will not be kept',
    s.level === -1 && !!line && /Fortschritt/.test(line), line);
  // The line has room of its own: the game is laid out below it, nothing of it covered.
  const room = await page.evaluate(() => [document.getElementById('storage-line').getBoundingClientRect().bottom,
    document.getElementById('canvas').getBoundingClientRect().top]);
  s = await state(page);
  const below = [...s.shelfOnScreen, ...s.slotsOnScreen].filter((p) => p);
  check('the line covers nothing of the game', room[1] >= room[0] - 0.5 && s.screen[1] < 2532 &&
    below.length > 0 && below.every((p) => p[1] > room[0]), `line ends at ${room[0]}, canvas at ${room[1]}, screen ${s.screen}`);
  await blocked.close();

  // A 1-byte quota: the copy fails, the player sees it, and later saves neither wait nor stop.
  const tiny = await phone(browser);
  page = await tiny.newPage();
  const cdp = await tiny.newCDPSession(page);
  await page.goto(server.url);
  await waitFor(page, 'the first playable frame', () => playable(page), 120000);
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(server.url).origin, quotaSize: 1 });
  await playTutorial(page, cdp, false);
  const full = await waitFor(page, 'the storage line', () => text(page, 'storage-line'), 20000).catch(() => null);
  await page.screenshot({ path: join(shots, 'storage-full.png') });
  const failures = await evaluate(page, 'window.crateSort.storeFailures()');
  check('a 1-byte quota: the player sees that progress is not being saved', !!full && failures > 0,
    `${full}; ${failures} failed copies`);
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(server.url).origin });
  const syncs = await evaluate(page, 'window.crateSort.storeSyncs()');
  await evaluate(page, `(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    Object.defineProperty(document, 'hidden', { value: false, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    return true;
  })()`);
  const landed = await waitFor(page, 'the next save to land', async () =>
    (await evaluate(page, 'window.crateSort.storeSyncs()')) > syncs, 20000).catch(() => false);
  check('with room again the next save lands and the line goes', landed && !(await text(page, 'storage-line')));
  await tiny.close();
  s = null;
}

async function noWebGL(server) {
  const bare = await launch({ webgl: false });
  try {
    const page = await (await phone(bare)).newPage();
    await page.goto(server.url);
    const message = await waitFor(page, 'the message', () => text(page, 'message'), 30000).catch(() => null);
    await page.screenshot({ path: join(shots, 'no-webgl.png') });
    check('without WebGL 2 the page says the browser cannot run the game, and what would',
      !!message && /WebGL 2/.test(message) && /Chrome/.test(message), message);
  } finally {
    await bare.close();
  }
}

// A phone with a notch and a home indicator: the game keeps its interface clear of both.
async function safeArea(browser, server) {
  const context = await phone(browser);
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34 } });
    await page.goto(server.url);
    const s = await waitFor(page, 'the first playable frame', () => playable(page), 120000);
    await settled(page);
    await nextFrames(page, 30);
    await page.screenshot({ path: join(shots, 'safe-area.png') });
    const [, bottom, , height] = s.safeArea;
    check('the safe area of a notch and a home indicator reaches the game', bottom === 34 * 3 && height === 2532 - (47 + 34) * 3,
      JSON.stringify(s.safeArea));
  } finally {
    await context.close();
  }
}

// After a first visit, the game plays with the server gone.
async function offline(browser, server) {
  const context = await phone(browser);
  const page = await context.newPage();
  await page.goto(server.url);
  await waitFor(page, 'the first playable frame', () => playable(page), 120000);
  await waitFor(page, 'the offline copy', () => evaluate(page,
    'navigator.serviceWorker.ready.then((r) => !!r.active && r.active.state === "activated" && !!navigator.serviceWorker.controller)'),
  60000).catch(() => null);
  await server.stop();
  await page.reload();
  const s = await waitFor(page, 'the first playable frame offline', () => playable(page), 60000).catch(() => null);
  if (s) { await settled(page); await nextFrames(page, 20); }
  await page.screenshot({ path: join(shots, 'offline.png') });
  check('offline: after a first visit the page reloads and plays with the server stopped', !!s);
  await context.close();
}

// A new build published over an old one: the page offers to reload, and after the reload the
// new build runs and the old build's cache is gone.
async function update(browser) {
  const copy = await mkdtemp(join(tmpdir(), 'crate-sort-site-'));
  await cp(site, copy, { recursive: true });
  const own = await serve(copy);
  const context = await phone(browser);
  try {
    const page = await context.newPage();
    await page.goto(own.url);
    await waitFor(page, 'the first playable frame', () => playable(page), 120000);
    const controlled = 'navigator.serviceWorker.ready.then((r) => !!r.active && r.active.state === "activated" && !!navigator.serviceWorker.controller)';
    await waitFor(page, 'the offline copy', () => evaluate(page, controlled), 60000);
    const before = await evaluate(page, 'caches.keys()');
    // The publishing step stamps a new version whenever a file changes.
    for (const f of ['sw.js', 'page.css']) {
      let body = await readFile(join(copy, f), 'utf8');
      body = f === 'sw.js' ? body.replace(/^const kVersion = '[^']*';/m, "const kVersion = 'next';") : body + '\n/* next */\n';
      await writeFile(join(copy, f), body);
      await rm(join(copy, f + '.gz'), { force: true });
      await rm(join(copy, f + '.br'), { force: true });
    }
    await evaluate(page, 'navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => true)');
    const offered = await waitFor(page, 'the offer to reload', () => text(page, 'update'), 30000).catch(() => null);
    await page.screenshot({ path: join(shots, 'update-ready.png') });
    await Promise.all([page.waitForNavigation({ timeout: 30000 }).catch(() => null), page.click('#update-reload').catch(() => null)]);
    await waitFor(page, 'the new build', () => playable(page), 120000).catch(() => null);
    const after = await evaluate(page, 'caches.keys()');
    const css = await evaluate(page, 'fetch("page.css").then((r) => r.text())');
    check('a new build: the page offers a reload, then runs the new build and drops the old cache',
      !!offered && after.length === 1 && after[0] === 'crate-sort-next' && !before.includes('crate-sort-next') &&
      css.includes('/* next */'), `offered "${offered}", caches ${JSON.stringify(before)} -> ${JSON.stringify(after)}`);
  } finally {
    await context.close();
    await own.stop();
    await rm(copy, { recursive: true, force: true });
  }
}

const server = await serve(site);
const browser = await launch();
try {
  for (const [name, run] of [
    ['first visit', () => firstVisit(browser, server)],
    ['win then kill', () => winThenKill(server)],
    ['storage trouble', () => storageTrouble(browser, server)],
    ['no WebGL 2', () => noWebGL(server)],
    ['update', () => update(browser)],
    ['safe area', () => safeArea(browser, server)],
    ['offline', () => offline(browser, server)],
  ]) {
    try {
      await run();
    } catch (e) {
      check(`the ${name} run completes`, false, e.message);
    }
  }
} finally {
  await browser.close();
  await server.stop();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
