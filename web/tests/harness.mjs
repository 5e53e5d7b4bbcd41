// What the page tests and the frame benchmark share: the project's own server (scripts/serve-web)
// on a free loopback port for the published site, and headless Chromium (Debian's) driven
// through playwright-core, either launched by Playwright or started here as a process the test
// can kill (a browser that dies as a phone's does) and reach through its debugging port.
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const executablePath = process.env.CRATE_SORT_CHROMIUM || '/usr/bin/chromium';

// Lines a process writes to stderr, until `pattern` matches one (its match is returned).
function waitForLine(child, pattern, what, timeoutMs = 30000) {
  return new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`${what}: no line matching ${pattern} (${seen.trim()})`)), timeoutMs);
    const onData = (chunk) => {
      seen += chunk;
      const m = pattern.exec(seen);
      if (m) {
        clearTimeout(timer);
        child.stderr.off('data', onData);
        resolve(m);
      }
    };
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', onData);
    child.once('exit', (code) => { clearTimeout(timer); reject(new Error(`${what} ended (${code}): ${seen.trim()}`)); });
  });
}

// Serves the site folder with scripts/serve-web on a free loopback port. stop() ends the server
// (the page's later requests find nothing there, as when a phone is offline).
export async function serve(site) {
  const child = spawn('python3', [join(root, 'scripts', 'serve-web'), site, '--port', '0'], { stdio: ['ignore', 'ignore', 'pipe'] });
  const m = await waitForLine(child, /open (http:\/\/127\.0\.0\.1:\d+\/)/, 'the server');
  // The server logs each answer with the body's bytes as sent; CRATE_SORT_SERVER_LOG=1 shows them.
  let sent = 0;
  child.stderr.on('data', (chunk) => {
    for (const m of String(chunk).matchAll(/" \d{3} (\d+)$/gm)) sent += Number(m[1]);
    if (process.env.CRATE_SORT_SERVER_LOG) process.stderr.write(chunk);
  });
  let running = true;
  child.once('exit', () => { running = false; });
  const stop = () => new Promise((ok) => {
    if (!running) return ok();
    child.once('exit', () => ok());
    child.kill('SIGTERM');
  });
  return { url: m[1], close: stop, stop, bytesSent: () => sent };
}

// The flags every run shares: no network of its own, no first-run or background work.
const kQuiet = ['--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--autoplay-policy=document-user-activation-required'];
// WebGL 2 on the CPU: these machines have no GPU.
const kSoftwareGL = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
const kRoot = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];

// `webgl: false` is a browser without any GPU or software WebGL, as on a machine whose driver the
// browser refuses.
export async function launch({ webgl = true } = {}) {
  return chromium.launch({
    executablePath,
    headless: true,
    args: [...kQuiet, ...kRoot, '--disable-gpu', ...(webgl ? kSoftwareGL : ['--disable-software-rasterizer'])],
  });
}

// A browser process of our own on a profile folder that outlives it: kill() ends it at once, as a
// phone ends a browser, and the next start on the same folder finds what the page had stored.
export async function startKillable(profile) {
  const child = spawn(executablePath, ['--headless', '--disable-gpu', ...kQuiet, ...kRoot, ...kSoftwareGL,
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
  const m = await waitForLine(child, /DevTools listening on (ws:\/\/\S+)/, 'chromium');
  child.stderr.resume();
  const browser = await chromium.connectOverCDP(m[1]);
  const context = browser.contexts()[0];
  return {
    browser, context,
    kill: () => new Promise((ok) => {
      if (child.exitCode !== null || child.signalCode) return ok();
      child.once('exit', () => ok());
      child.kill('SIGKILL');
    }),
  };
}

export async function tempProfile() {
  return mkdtemp(join(tmpdir(), 'crate-sort-profile-'));
}
export async function removeProfile(dir) {
  await rm(dir, { recursive: true, force: true });
}

// A phone held upright: 390 x 844 CSS pixels at pixel ratio 3, touch screen.
export const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export async function phone(browser) {
  return browser.newContext(kPhone);
}
// The same phone on a page of a browser's own profile (startKillable), through the debugging
// protocol: Playwright's context options apply only to the contexts it creates.
export async function emulatePhone(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  return cdp;
}

export async function waitFor(page, what, test, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await page.waitForTimeout(100);
  }
}

// Runs an expression in the page the way a page script would: unlike page.evaluate it does not
// count as a user gesture, so the browser's rules for starting audio stay as for a player.
const sessions = new WeakMap();
export async function evaluate(page, expression) {
  let cdp = sessions.get(page);
  if (!cdp) {
    cdp = await page.context().newCDPSession(page);
    sessions.set(page, cdp);
  }
  const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, userGesture: false, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description || r.exceptionDetails.text);
  return r.result.value;
}

// The game's state as the page publishes it.
export async function state(page) {
  return evaluate(page, 'window.crateSort ? window.crateSort.state() : null');
}
