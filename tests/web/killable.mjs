// What the saving tests and the kill soak share: a browser that can be killed
// as a phone's system kills one, and moves and wins made by touch alone.
import { spawn } from 'node:child_process';
import { chromium } from 'playwright-core';
import { CHROMIUM, WASTE, chromiumArgs, pagePoint, waitDealt, waitFor } from './browser.mjs';

// The page's own save as it is hidden is kept from running: what survives is
// what the autosave wrote while the page was in plain view.
export function withoutHidingSaves() {
  for (const [target, type] of [[window, 'pagehide'], [window, 'visibilitychange'], [window, 'freeze']])
    target.addEventListener(type, (e) => e.stopImmediatePropagation(), true);
}

// A tap by touch through the DevTools protocol (works without a context's touch option).
export async function tap(page, point) {
  const cdp = await page.context().newCDPSession(page);
  const p = await pagePoint(page, point);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
  await page.waitForTimeout(40);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// A draw from the stock; resolves with the table after it and the page's time of the tap.
export async function draw(page) {
  const before = await waitFor(page, (s) => s.dealt, 'the table at rest');
  const tappedAt = await page.evaluate(() => performance.now());
  await tap(page, before.stock);
  const after = await waitFor(page, (s) => s.piles[WASTE].length !== before.piles[WASTE].length && s.atRest,
    'a card drawn');
  return { before, after, tappedAt };
}

// The time from a tap until the save holding it was whole in IndexedDB.
export async function durableAfter(page, tappedAt) {
  await page.waitForFunction((t) => window.qdState.durableAt > t + 900, tappedAt, { timeout: 5000 });
  return page.evaluate((t) => window.qdState.durableAt - t, tappedAt);
}

export async function winNow(page) {
  const before = await waitDealt(page);
  await page.evaluate(() => Module._qd_probe_win(2));
  return (await waitFor(page, (s) => s.wins === before.wins + 1, 'the win counted')).wins;
}

// The browser as its own process group, so that SIGKILL takes every process of it at once.
export async function openChromium(userDataDir) {
  const child = spawn(CHROMIUM, [...chromiumArgs(), `--user-data-dir=${userDataDir}`, '--remote-debugging-port=0',
    'about:blank'], { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  const endpoint = await new Promise((done, fail) => {
    let text = '';
    child.stderr.on('data', (d) => {
      text += d;
      const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) done(m[1]);
    });
    child.on('exit', () => fail(new Error(`chromium ended: ${text}`)));
  });
  const browser = await chromium.connectOverCDP(endpoint);
  const context = browser.contexts()[0];
  const page = context.pages()[0] || await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const exited = new Promise((done) => child.on('exit', done));
  return {
    page,
    kill: async () => { process.kill(-child.pid, 'SIGKILL'); await exited; },
    close: async () => { await browser.close().catch(() => {}); try { process.kill(-child.pid, 'SIGKILL'); } catch {} },
  };
}
