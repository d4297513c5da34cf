// What the end-to-end test and the bench share: Debian's chromium through
// playwright-core, a phone's emulation, the static server, and the game's probe.
import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './serve.mjs';

export const CHROMIUM = process.env.QD_CHROMIUM || '/usr/bin/chromium';

// The built site the tests open (QD_WEB_DIR names another folder), and where
// their screenshots go to be looked at (QD_WEB_SHOTS).
const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE = process.env.QD_WEB_DIR || join(ROOT, 'build/web');
export const SHOTS = process.env.QD_WEB_SHOTS || join(ROOT, 'build/web-shots');

// The probe's piles by number: the waste and the stock.
export const WASTE = 11, STOCK = 12;

export function chromiumArgs() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // The sandbox cannot start as root; anyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export async function startServer(dir) {
  const server = await serve(dir, 0);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

export function launchBrowser() {
  return chromium.launch({ executablePath: CHROMIUM, args: chromiumArgs() });
}

// A browser profile that outlives the browser: closing and opening again.
export function profile() {
  const dir = mkdtempSync(join(tmpdir(), 'qd-web-profile-'));
  return {
    dir,
    open: (options = PHONE) => chromium.launchPersistentContext(dir, {
      executablePath: CHROMIUM, args: chromiumArgs(), ...options,
    }),
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

// Every page error and console error of a page, for the test to check at the end.
export function watchErrors(page, into) {
  page.on('pageerror', (e) => into.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') into.push(`console error: ${m.text()}`); });
  return into;
}

// The profile's browser opened on its first page, that page's errors added to `errors`.
export async function openProfilePage(home, errors) {
  const context = await home.open();
  const page = context.pages()[0] || await context.newPage();
  watchErrors(page, errors);
  return { context, page };
}

// The site's server and a fresh browser with one phone page, its errors
// collected; close() ends the browser and the server.
export async function openPhone(dir, options = PHONE) {
  const { server, url } = await startServer(dir);
  const browser = await launchBrowser();
  const close = async () => {
    await browser.close();
    server.close();
  };
  try {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    return { url, context, page, errors: watchErrors(page, []), close };
  } catch (e) {
    await close();
    throw e;
  }
}

export const probe = (page) => page.evaluate(() => {
  if (!window.Module || !Module._qd_probe_state || !window.qdState?.started) return null;
  return JSON.parse(Module.UTF8ToString(Module._qd_probe_state()));
});

export async function waitFor(page, predicate, what, timeout = 20000) {
  const until = Date.now() + timeout;
  let last = null;
  while (Date.now() < until) {
    last = await probe(page);
    if (last && predicate(last)) return last;
    await page.waitForTimeout(50);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last)?.slice(0, 400)}`);
}

export const waitDealt = (page) => waitFor(page, (s) => s.scene === 'game' && s.dealt, 'the table dealt');

// A canvas point (CSS pixels) as a point of the page.
export async function pagePoint(page, [x, y]) {
  const box = await page.locator('#canvas').boundingBox();
  return { x: box.x + x, y: box.y + y };
}

// One finger down, moved in steps, lifted: a real touch drag.
export async function touchDrag(page, from, to, steps = 12) {
  const cdp = await page.context().newCDPSession(page);
  const a = await pagePoint(page, from), b = await pagePoint(page, to);
  const at = (t) => [{ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
  for (let i = 1; i <= steps; ++i) {
    await page.waitForTimeout(16);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(i / steps) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

export async function touchTap(page, point) {
  const p = await pagePoint(page, point);
  await page.touchscreen.tap(p.x, p.y);
}

// A reload, done when the new document has started the game. Chromium now and
// then reports a reload issued soon after a history.pushState as aborted while
// it goes on loading the page; the new document is what counts.
export async function reload(page) {
  const before = await page.evaluate(() => performance.timeOrigin);
  await page.reload({ waitUntil: 'commit' }).catch((e) => {
    if (!/ERR_ABORTED/.test(e.message)) throw e;
  });
  try {
    await page.waitForFunction((t) => performance.timeOrigin !== t && window.qdState?.started, before,
      { timeout: 20000 });
  } catch (e) {
    const state = await page.evaluate(() => ({ origin: performance.timeOrigin, ready: document.readyState,
      qd: window.qdState, notice: document.getElementById('notice')?.innerText })).catch(() => null);
    throw new Error(`the reload did not start the game: ${JSON.stringify(state)}`);
  }
}
