// The browser build's frame benchmark: 600 frames of a 4 x 6 board at 1080 x 1920 in headless
// Chromium (WebGL 2 on SwiftShader here), next to a bare clear-and-present page in the same
// browser. Two measures each, neither reading pixels back (a read-back stalls the pipeline and
// times the rasterizer, not the page): the intervals between display frames
// (requestAnimationFrame), which is what a player sees, and the main thread's time inside each
// frame's callback (the game's update, render and GL calls). Also reports the download (the
// compressed js, wasm and data as the project's server sends them) and the time from opening the
// page to its first playable frame over loopback.
// Usage: node web/bench/frames.mjs SITE_DIR (build-web/bench-site: the site with the benchmark's pages)
import { readFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { serve, launch, waitFor, state } from '../tests/harness.mjs';

const buildDir = process.argv[2];
if (!buildDir) {
  console.error('usage: node frames.mjs BUILD_DIR');
  process.exit(2);
}
const kFrames = 600;
const kBoard = {
  level: 99, gridSize: 'Grid_4x6', gridSlots: 'EEEE EEEE EEEE EEEE EEEE EEEE',
  gridSlotLevel: Array(24).fill(-1),
  subLevels: [{ time: 600, goals: [{ itemID: 'Random', count: 3 }] }],
  itemsTypesInLevel: ['Drink', 'RawFood'], maxItemsInLevel: 6,
};

function stats(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { count: sorted.length, median: at(0.5), p99: at(0.99), max: sorted[sorted.length - 1] };
}
const ms = (v) => `${v.toFixed(2)} ms`;

let download = 0;
for (const f of ['crate-sort.js', 'crate-sort.wasm', 'crate-sort.data']) {
  const twin = ['.br', '.gz', ''].map((s) => join(buildDir, f + s)).find((p) => existsSync(p));
  download += (await readFile(twin)).length;
}
// Collects the display's frame intervals in the page, beside the frame times it already keeps.
const collectIntervals = (name) => `(() => {
  window.${name} = [];
  let last = null;
  const tick = (now) => { if (last !== null) window.${name}.push(now - last); last = now; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  return true;
})()`;

const server = await serve(buildDir);
const browser = await launch();
try {
  const screen = { viewport: { width: 1080, height: 1920 }, deviceScaleFactor: 1 };

  // Page open to first playable frame, on the phone page as a player opens it.
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const first = await phone.newPage();
  const opened = Date.now();
  await first.goto(server.url);
  await waitFor(first, 'the first playable frame', async () => {
    const s = await state(first);
    return s && s.level !== null && s.shelfOnScreen.some((p) => p);
  }, 120000);
  const toPlayable = Date.now() - opened;
  await phone.close();

  const bareContext = await browser.newContext(screen);
  const bare = await bareContext.newPage();
  await bare.goto(server.url + 'bare.html');
  await waitFor(bare, 'bare frames', () => bare.evaluate(() => window.bareFrames > 30));
  await bare.evaluate(() => { window.bareFrameTimes = []; window.bareIntervals = []; });
  await waitFor(bare, `${kFrames} bare frames`, () => bare.evaluate((n) => window.bareIntervals.length >= n, kFrames), 300000);
  const bareTimes = await bare.evaluate((n) => window.bareFrameTimes.slice(0, n), kFrames);
  const bareIntervals = await bare.evaluate((n) => window.bareIntervals.slice(0, n), kFrames);
  await bareContext.close();

  const gameContext = await browser.newContext(screen);
  const game = await gameContext.newPage();
  await game.goto(server.url + 'bench.html');
  await waitFor(game, 'the game', async () => { const s = await state(game); return s && s.level !== null; }, 120000);
  const error = await game.evaluate((board) =>
    Module.UTF8ToString(Module.ccall('crate_sort_play_board', 'number', ['string'], [JSON.stringify(board)])), kBoard);
  if (error) throw new Error('the 4x6 board: ' + error);
  await waitFor(game, 'the 4x6 board', async () => {
    const s = await state(game);
    return s && s.slots.length === 24 && s.shelfOnScreen.some((p) => p);
  }, 120000);
  // Past the board's slide-in, so the frames measured are ordinary play frames.
  await game.waitForTimeout(3000);
  await game.evaluate(() => { Module.crateSortFrameTimes = []; });
  await game.evaluate(collectIntervals('gameIntervals'));
  await waitFor(game, `${kFrames} game frames`, () => game.evaluate((n) => window.gameIntervals.length >= n, kFrames), 600000);
  const gameTimes = await game.evaluate((n) => Module.crateSortFrameTimes.slice(0, n), kFrames);
  const gameIntervals = await game.evaluate((n) => window.gameIntervals.slice(0, n), kFrames);
  await game.screenshot({ path: join(buildDir, 'bench-board.png') });
  await gameContext.close();

  const g = stats(gameTimes), b = stats(bareTimes), gi = stats(gameIntervals), bi = stats(bareIntervals);
  const fps = (i) => (1000 / i.median).toFixed(1);
  console.log(`download: ${(download / 1024 / 1024).toFixed(2)} MB compressed (js, wasm, data)`);
  console.log(`page open to first playable frame: ${toPlayable} ms (loopback, 390x844 at ratio 3)`);
  console.log(`game 4x6 board, 1080x1920, ${gi.count} display frames: interval median ${ms(gi.median)} (${fps(gi)}/s), p99 ${ms(gi.p99)}, max ${ms(gi.max)}`);
  console.log(`  main thread in the game's frame: median ${ms(g.median)}, p99 ${ms(g.p99)}, max ${ms(g.max)}`);
  console.log(`bare clear-and-present, 1080x1920, ${bi.count} display frames: interval median ${ms(bi.median)} (${fps(bi)}/s), p99 ${ms(bi.p99)}, max ${ms(bi.max)}`);
  console.log(`  main thread in the bare frame: median ${ms(b.median)}, p99 ${ms(b.p99)}, max ${ms(b.max)}`);
  console.log(`game interval p99 / bare interval p99: ${(gi.p99 / bi.p99).toFixed(2)}`);
} finally {
  await browser.close();
  await server.close();
}
