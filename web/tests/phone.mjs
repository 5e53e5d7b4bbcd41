// Plays the browser build as a phone would, in headless Chromium: 390 x 844 CSS pixels at
// pixel ratio 3 with a touch screen. It waits for the first playable frame, checks the screen
// is drawn, plays the tutorial through by touch drags as its hand shows them,
// reloads and checks the stored progress came back, turns the phone to landscape, and plays
// once more in a browser without storage.
// Usage: node web/tests/phone.mjs BUILD_DIR [SCREENSHOT_DIR]
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { serve, launch, phone, waitFor, state, evaluate } from './harness.mjs';
import { decodePng, colourSpread } from './png.mjs';

const buildDir = process.argv[2];
const shots = process.argv[3] || join(buildDir, 'screenshots');
if (!buildDir) {
  console.error('usage: node phone.mjs BUILD_DIR [SCREENSHOT_DIR]');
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

const onScreen = (p, w, h) => p && p[0] >= 0 && p[0] <= w && p[1] >= 0 && p[1] <= h;

const server = await serve(buildDir);
const browser = await launch();
const errors = [];
try {
  const context = await phone(browser);
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' && !/favicon/.test(m.location().url)) errors.push(m.text()); });
  const cdp = await context.newCDPSession(page);

  const opened = Date.now();
  await page.goto(server.url);
  let s = await waitFor(page, 'the first playable frame', () => playable(page), 120000);
  console.log(`first playable frame after ${Date.now() - opened} ms`);
  check('the game runs at the phone size', s.screen[0] === 1170 && s.screen[1] === 2532, `screen ${s.screen}`);
  check('a fresh visit starts the tutorial', s.level === -1, `level ${s.level}`);

  await waitFor(page, 'the tutorial hand', async () => (await state(page)).tutorialHand, 30000);
  const first = await page.screenshot({ path: join(shots, 'tutorial-hand.png') });
  const spread = colourSpread(decodePng(first));
  check('the first screen is drawn, not blank', spread.colours > 8 && spread.topShare < 0.9,
    `${spread.colours} colours, top ${(spread.topShare * 100).toFixed(0)}%`);

  // The tutorial's moves as its hand shows them: shelf box 0 to row 1 column 1 (nothing packs),
  // box 1 (a Milk) to row 2 column 0 (it hops to the board's Milk), box 2 (a Cola) to row 0
  // column 1 (it packs and meets the first stage), then in the second stage the Milk box to row 3
  // column 0 (it packs and wins the level).
  s = await state(page);
  const cols = Math.max(...s.slots.filter((x) => x).map((x) => x.col)) + 1;
  const moves = [[0, 1 * cols + 1], [1, 2 * cols + 0], [2, 0 * cols + 1], ['Milk', 3 * cols + 0]];
  for (const [which, slot] of moves) {
    // As a player waits for the boxes to settle on the shelf before picking one up.
    s = await waitFor(page, 'the shelf to take a finger', async () => {
      const now = await state(page);
      return now.takesInput ? now : null;
    }, 30000);
    const place = typeof which === 'number' ? which : s.shelf.findIndex((goods) => goods && goods[0] === which);
    await touchDrag(page, cdp, s.shelfOnScreen[place], s.slotsOnScreen[slot]);
    const before = s;
    const landed = await waitFor(page, `shelf box ${place} to land on slot ${slot}`, async () => {
      const now = await state(page);
      // A move that packs may free its slot at once: the next stage or the win shows it landed.
      const filled = now.slots[slot] && now.slots[slot].boxType !== 'Empty';
      return filled || now.stage !== before.stage || now.outcome === 'won' ? now : null;
    }, 30000).catch(() => null);
    check(`a touch drag lands shelf box ${place} on slot ${slot}`, !!landed);
    await nextFrames(page, 10);
    await page.screenshot({ path: join(shots, `touch-drag-${slot}.png`) });
  }
  s = await waitFor(page, 'the tutorial won', async () => {
    const now = await state(page);
    return now.store.tutorial === 0 ? now : null;
  }, 60000).catch(() => state(page));
  check('the tutorial won: it is stored as done', s.store.tutorial === 0, JSON.stringify(s.store));
  await page.screenshot({ path: join(shots, 'pack.png') });
  await waitFor(page, 'the store copied to IndexedDB', () => evaluate(page, 'window.crateSort.storeSyncs() > 0'), 30000)
    .catch(() => null);

  await page.reload();
  s = await waitFor(page, 'the first playable frame after reload', () => playable(page), 120000);
  check('a reload keeps the stored progress', s.store.tutorial === 0 && s.level === 1,
    `level ${s.level}, store ${JSON.stringify(s.store)}`);
  await nextFrames(page, 30);
  await page.screenshot({ path: join(shots, 'after-reload.png') });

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

  // A browser that keeps nothing (private mode, no IndexedDB): one console line, and play goes on.
  const bare = await phone(browser);
  await bare.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
  const noStore = await bare.newPage();
  const warnings = [];
  noStore.on('console', (m) => { if (/crate-sort: progress/.test(m.text())) warnings.push(m.text()); });
  await noStore.goto(server.url);
  s = await waitFor(noStore, 'the first playable frame without storage', () => playable(noStore), 120000);
  await nextFrames(noStore, 10);
  check('without browser storage the game still plays, with one console line',
    s.level === -1 && warnings.length === 1, warnings.join(' | '));
  await bare.close();
} catch (e) {
  check('the phone run completes', false, e.message);
} finally {
  await browser.close();
  await server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
