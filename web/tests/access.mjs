// The accessibility settings in the browser, in headless Chromium as a phone: a page whose
// system asks for less motion starts with reduced motion on, one that does not with it off;
// where the browser has navigator.vibrate, a drop onto the board vibrates once (the page's own
// vibrate is wrapped to count the calls).
// Usage: node web/tests/access.mjs BUILD_DIR
import { serve, launch, waitFor, state, evaluate } from './harness.mjs';

const buildDir = process.argv[2];
if (!buildDir) {
  console.error('usage: node access.mjs BUILD_DIR');
  process.exit(2);
}

let failed = 0;
function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${name}${detail ? ' (' + detail + ')' : ''}`);
  if (!ok) ++failed;
}

const frames = (page) => evaluate(page, 'window.crateSort.frames()');
async function nextFrames(page, count) {
  const start = await frames(page);
  await waitFor(page, `${count} frames`, async () => (await frames(page)) >= start + count, 30000);
}

async function playable(page) {
  const s = await state(page);
  return s && s.level !== null && s.shelfOnScreen.some((p) => p) && s.slotsOnScreen.some((p) => p) ? s : null;
}

const server = await serve(buildDir);
const browser = await launch();
try {
  for (const reducedMotion of ['reduce', 'no-preference']) {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true, reducedMotion,
    });
    const page = await context.newPage();
    await page.addInitScript(() => {
      window.crateSortVibrations = [];
      if (navigator.vibrate) {
        const vibrate = navigator.vibrate.bind(navigator);
        navigator.vibrate = (ms) => { window.crateSortVibrations.push(ms); return vibrate(ms); };
      }
    });
    await page.goto(server.url);
    const s = await waitFor(page, 'a playable board', () => playable(page), 120000);
    check(`prefers-reduced-motion: ${reducedMotion} gives reducedMotion ${reducedMotion === 'reduce'}`,
      s.settings && s.settings.reducedMotion === (reducedMotion === 'reduce'), JSON.stringify(s.settings));
    if (reducedMotion === 'no-preference') {
      const canVibrate = await evaluate(page, 'typeof navigator.vibrate === "function"');
      // The tutorial's first move, shelf box 0 onto row 1 column 1, as a finger drags it once
      // the shelf takes a finger.
      const cdp = await context.newCDPSession(page);
      const ready = await waitFor(page, 'the shelf to take a finger', async () => {
        const now = await state(page);
        return now.takesInput ? now : null;
      }, 30000);
      const cols = Math.max(...ready.slots.filter((x) => x).map((x) => x.col)) + 1;
      const from = ready.shelfOnScreen[0];
      const to = ready.slotsOnScreen[cols + 1];
      const point = ([x, y]) => [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
      await nextFrames(page, 2);
      for (let i = 1; i <= 8; ++i) {
        const at = [from[0] + ((to[0] - from[0]) * i) / 8, from[1] + ((to[1] - from[1]) * i) / 8];
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(at) });
        await nextFrames(page, 1);
      }
      await nextFrames(page, 2);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await nextFrames(page, 30);
      const calls = await evaluate(page, 'window.crateSortVibrations');
      const after = await state(page);
      const dropped = after.slots[cols + 1] && after.slots[cols + 1].boxType !== 'Empty';
      check('the drag dropped a box', dropped);
      check(canVibrate ? 'the drop vibrated' : 'no vibration where the browser has none',
        canVibrate ? calls.length >= 1 && calls[0] === 20 : calls.length === 0, JSON.stringify(calls));
    }
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
console.log(failed ? `${failed} failed` : 'all passed');
process.exit(failed ? 1 : 0);
