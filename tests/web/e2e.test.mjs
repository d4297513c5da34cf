// The web build in Debian's chromium, as a phone (390 x 844, pixel ratio 3,
// touch), against a plain static server:
//   node --test tests/web/   (after scripts/web --build-only; QD_WEB_DIR names another folder)
// Screenshots go to build/web-shots/ (QD_WEB_SHOTS) to be looked at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  PHONE, SHOTS, SITE, STOCK, WASTE, launchBrowser, openPhone, openProfilePage, pagePoint, probe, profile, reload,
  startServer, touchDrag, touchTap, waitDealt, waitFor, watchErrors,
} from './browser.mjs';
import { decodePng } from './png.mjs';

mkdirSync(SHOTS, { recursive: true });

const cardCount = (s) => s.piles.reduce((n, p) => n + p.length, 0);

// A screenshot, checked for the frame covering the whole canvas: the menu
// bar's grey in the canvas's bottom-right corner and the stock's card back
// where the stock lies (a frame drawn at a fraction of its size in a corner
// leaves the page's brown there).
async function shotFillingTheCanvas(page, path, state, scale) {
  const shot = decodePng(await page.screenshot({ path }));
  const box = await page.locator('#canvas').boundingBox();
  const px = (x, y) => shot.at(Math.round(x * scale), Math.round(y * scale));
  const [r, g, b] = px(box.x + box.width - 3, box.y + box.height - 3);
  assert.ok(Math.max(r, g, b) - Math.min(r, g, b) < 30 && r + g + b < 300, `bottom-right corner ${[r, g, b]} in ${path}`);
  if (state.piles[STOCK].length === 0) return;
  // The card back's blue, somewhere on a line down through the stock.
  const stock = await pagePoint(page, state.stock);
  const line = [];
  for (let dy = -24; dy <= 24; dy += 3) line.push(px(stock.x, stock.y + dy));
  assert.ok(line.some(([r, , b]) => b > r + 40), `no card back at the stock in ${path}: ${JSON.stringify(line)}`);
}

// What the player sees against the renderer's own frame, read in one task so
// that no frame runs between the two: a frame presented only in part (the
// boxes it redrew) must still leave the canvas, and the layer over it where
// one is shown, showing all of it, no stale strip. Gives whether the layer was shown.
async function canvasShowsTheFrame(page, when) {
  const r = await page.evaluate(() => {
    const f = JSON.parse(Module.UTF8ToString(Module._qd_probe_frame()));
    if (!f.pixels) return { missing: true };
    const canvas = document.getElementById('canvas');
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const layer = document.getElementById('layer');
    const layered = getComputedStyle(layer).display !== 'none';
    if (layered) {
      const c = canvas.getBoundingClientRect(), l = layer.getBoundingClientRect(), unit = canvas.width / c.width;
      const lx = Math.round((l.left - c.left) * unit), ly = Math.round((l.top - c.top) * unit);
      const over = layer.getContext('2d').getImageData(0, 0, layer.width, layer.height).data;
      for (let y = 0; y < layer.height; ++y)
        shown.set(over.subarray(y * layer.width * 4, (y + 1) * layer.width * 4), ((ly + y) * canvas.width + lx) * 4);
    }
    const frame = Module.HEAPU8;
    let differ = 0, first = null;
    for (let y = 0; y < f.height; ++y) {
      for (let x = 0; x < f.width; ++x) {
        const s = (y * canvas.width + x) * 4, p = f.pixels + y * f.pitch + x * 4;
        if (shown[s] !== frame[p] || shown[s + 1] !== frame[p + 1] || shown[s + 2] !== frame[p + 2]) {
          if (!first) first = [x, y];
          ++differ;
        }
      }
    }
    return { size: [f.width, f.height], canvas: [canvas.width, canvas.height], differ, first, layered };
  });
  assert.ok(!r.missing, `no frame to compare ${when}`);
  assert.deepEqual(r.size, r.canvas, `frame and canvas sizes ${when}`);
  assert.equal(r.differ, 0, `${r.differ} pixels of what is shown differ from the frame ${when}, the first at ${r.first}`);
  return r.layered;
}

test('the game on a phone: deal, tap, drag, back, reload, reopen, offline', { timeout: 240000 }, async (t) => {
  const { server, url } = await startServer(SITE);
  const home = profile();
  const errors = [];
  let { context, page } = await openProfilePage(home, errors);
  try {
    await page.goto(url);

    await t.test('the table is dealt and fills the screen', async () => {
      const s = await waitDealt(page);
      assert.equal(cardCount(s), 52);
      assert.deepEqual(s.piles.slice(0, 7).map((p) => p.length), [1, 2, 3, 4, 5, 6, 7]);
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
        return { x: r.x, y: r.y, w: r.width, h: r.height, pw: c.width, ph: c.height,
          scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight };
      });
      // The game draws at the canvas's device pixels (SDL 2.26 drew a CSS-pixel
      // frame into its top-left third), over the whole viewport, nothing to scroll.
      assert.deepEqual({ window: s.window, output: s.output }, { window: [390, 844], output: [1170, 2532] });
      assert.deepEqual(canvas, { x: 0, y: 0, w: 390, h: 844, pw: 1170, ph: 2532, scrollW: 390, scrollH: 844 });
      // The table spans the canvas: the stock's point is near its right edge, in its top quarter.
      assert.ok(s.stock[0] > 300 && s.stock[0] < 390 && s.stock[1] > 0 && s.stock[1] < 211, `stock at ${s.stock}`);
      await shotFillingTheCanvas(page, join(SHOTS, 'dealt-390x844x3.png'), s, 3);
    });

    await t.test('a touch tap on the stock draws', async () => {
      const before = await probe(page);
      await touchTap(page, before.stock);
      const after = await waitFor(page, (s) => s.piles[WASTE].length === before.piles[WASTE].length + 1 && s.atRest,
        'a card drawn to the waste');
      assert.equal(after.piles[STOCK].length, before.piles[STOCK].length - 1);
      assert.ok(after.piles[WASTE].at(-1) >= 0, 'the drawn card lies face up');
      await canvasShowsTheFrame(page, 'after a draw');
    });

    await t.test('a touch drag moves a card to another column', async () => {
      let s = await waitFor(page, (x) => x.dealt, 'the table at rest');
      // Draw until some card can go onto another column (most deals have one at once).
      for (let i = 0; i < 40 && s.drags.length === 0; ++i) {
        await touchTap(page, s.stock);
        await page.waitForTimeout(250);
        s = await waitFor(page, (x) => x.atRest, 'the table at rest');
      }
      assert.ok(s.drags.length > 0, 'no move onto a column came up');
      const move = s.drags[0];
      const movedCards = s.piles[move.from].length - s.piles[move.from].findIndex((c) => c === move.card);
      await touchDrag(page, move.start, move.end);
      const after = await waitFor(page, (x) => x.piles[move.to].includes(move.card) && x.atRest,
        `card ${move.card} on column ${move.to}`);
      assert.equal(after.piles[move.to].length, s.piles[move.to].length + (move.from === WASTE ? 1 : movedCards));
      assert.equal(after.moves, s.moves + 1);
      await canvasShowsTheFrame(page, 'after a drag');
    });

    await t.test('at rest the game wakes for the clock alone, and the clock keeps time', async () => {
      await page.waitForTimeout(1000);
      const from = await probe(page), fromMs = Date.now();
      await page.waitForTimeout(4000);
      const to = await probe(page), seconds = (Date.now() - fromMs) / 1000;
      // A step for each second and one for the autosave (a frame callback would step 60 a second).
      assert.ok(to.stepped - from.stepped <= 2 * seconds + 2, `${to.stepped - from.stepped} steps in ${seconds} s at rest`);
      assert.ok(Math.abs(to.clock - from.clock - seconds) <= 1.05, `the clock counted ${to.clock - from.clock} s in ${seconds} s`);
      // Only the clock's box was presented in those frames, to a layer of its own over the canvas.
      assert.ok(await canvasShowsTheFrame(page, 'after the clock ticked'), 'the clock ticked on the big canvas');
    });

    await t.test('Escape and the back button show the quit prompt', async () => {
      await page.keyboard.press('Escape');
      let s = await waitFor(page, (x) => x.dialog !== null, 'the quit prompt after Escape');
      const prompt = s.dialog;
      await page.keyboard.press('Escape');  // the prompt's cancel
      await waitFor(page, (x) => x.dialog === null, 'the prompt closed');
      const href = page.url();
      await page.evaluate(() => history.back());
      s = await waitFor(page, (x) => x.dialog !== null, 'the quit prompt after the back button');
      assert.equal(s.dialog, prompt);
      assert.equal(page.url(), href, 'the page stays');
      await page.keyboard.press('Escape');
      await waitFor(page, (x) => x.dialog === null, 'the prompt closed');
      // The history entry the back button put back settles before the reload below.
      await page.waitForTimeout(300);
    });

    const played = await waitFor(page, (x) => x.atRest, 'the table at rest');

    // Only the default background comes with the game; another is fetched
    // when chosen, shown in place of the default that stood in for it, and
    // kept by the service worker (chosen again offline below).
    await t.test('a background chosen is fetched then, and shown', async () => {
      const fetched = [];
      page.on('requestfinished', (r) => { if (/background_\d\.png$/.test(r.url())) fetched.push(r.url()); });
      const before = await probe(page);
      assert.deepEqual(before.background, [3, true]);
      assert.deepEqual(fetched, [], 'no background fetched before one is chosen');
      await page.evaluate(() => Module._qd_probe_background(1));
      await waitFor(page, (x) => x.background[0] === 1 && x.background[1], 'background 1 arrived');
      assert.equal(fetched.length, 1);
      assert.match(fetched[0], /background_1\.png$/);
      await waitFor(page, (x) => x.atRest, 'the table at rest');
      await page.waitForTimeout(300);
      await canvasShowsTheFrame(page, 'after background 1 arrived');
    });

    await t.test('a reload gives back the same game', async () => {
      await reload(page);
      const s = await waitDealt(page);
      assert.deepEqual(s.piles, played.piles);
      assert.equal(s.moves, played.moves);
    });

    await t.test('closing the browser and opening it again gives back the same game', async () => {
      await context.close();
      ({ context, page } = await openProfilePage(home, errors));
      await page.goto(url);
      const s = await waitDealt(page);
      assert.deepEqual(s.piles, played.piles);
    });

    await t.test('offline, a reload still plays', async () => {
      await page.evaluate(() => navigator.serviceWorker.ready);
      await context.setOffline(true);
      await reload(page);
      const s = await waitDealt(page);
      assert.deepEqual(s.piles, played.piles);
      assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'served by the service worker');
      await touchTap(page, s.stock);
      await waitFor(page, (x) => x.piles[WASTE].length !== s.piles[WASTE].length, 'a draw while offline');
      await page.evaluate(() => Module._qd_probe_background(1));
      await waitFor(page, (x) => x.background[0] === 1 && x.background[1], 'the background fetched once, offline');
      await context.setOffline(false);
    });

    await t.test('the options popup and the win screen, to look at', async () => {
      await page.keyboard.press('o');
      await page.waitForTimeout(1200);
      await page.screenshot({ path: join(SHOTS, 'options-390x844x3.png') });
      // A reload closes the popup (the back key would ask to quit instead).
      await reload(page);
      await waitDealt(page);
      await page.evaluate(() => Module._qd_probe_win(2));
      await waitFor(page, (x) => x.win, 'the win screen', 90000);
      await page.waitForTimeout(1000);
      await shotFillingTheCanvas(page, join(SHOTS, 'win-390x844x3.png'), await probe(page), 3);
      await canvasShowsTheFrame(page, 'on the win screen');
    });

    await t.test('no page errors and no console errors', () => {
      assert.deepEqual(errors, []);
    });
  } finally {
    await context.close().catch(() => {});
    home.remove();
    server.close();
  }
});

test('a second tab says the game is open elsewhere', { timeout: 60000 }, async () => {
  const { url, context, page: first, close } = await openPhone(SITE);
  try {
    await first.goto(url);
    await waitDealt(first);
    const second = await context.newPage();
    await second.goto(url);
    await second.waitForFunction(() => window.qdState?.otherTab === true, null, { timeout: 10000 });
    assert.match(await second.locator('#notice').innerText(), /open in another tab/);
    assert.equal(await second.evaluate(() => window.qdState.started), false);
  } finally {
    await close();
  }
});

test('pixel ratios 1 and 2, and a landscape phone: screenshots, and the table never cut', { timeout: 90000 }, async (t) => {
  const { server, url } = await startServer(SITE);
  const browser = await launchBrowser();
  try {
    for (const [name, options] of [
      ['390x844x1', { ...PHONE, deviceScaleFactor: 1 }],
      ['390x844x2', { ...PHONE, deviceScaleFactor: 2 }],
      ['844x390x3-landscape', { ...PHONE, viewport: { width: 844, height: 390 } }],
    ]) {
      await t.test(name, async () => {
        const context = await browser.newContext(options);
        const page = await context.newPage();
        const errors = watchErrors(page, []);
        await page.goto(url);
        const s = await waitDealt(page);
        const box = await page.locator('#canvas').boundingBox();
        const backing = await page.evaluate(() => [canvas.width, canvas.height]);
        assert.deepEqual(s.output, backing, 'the renderer draws at the canvas\'s own size');
        // At the device's pixels; SDL keeps the window in whole CSS pixels, so a
        // fractional CSS width (the landscape table) loses less than one.
        const expected = [box.width * options.deviceScaleFactor, box.height * options.deviceScaleFactor];
        assert.ok(Math.abs(backing[0] - expected[0]) < options.deviceScaleFactor &&
          Math.abs(backing[1] - expected[1]) < options.deviceScaleFactor,
          `backing store ${backing}, device pixels ${expected}`);
        // Every card point lies inside the viewport.
        const stock = await pagePoint(page, s.stock);
        assert.ok(stock.x > 0 && stock.x < options.viewport.width && stock.y > 0, `stock at ${JSON.stringify(stock)}`);
        assert.ok(box.height <= options.viewport.height && box.width <= options.viewport.width);
        await shotFillingTheCanvas(page, join(SHOTS, `dealt-${name}.png`), s, options.deviceScaleFactor);
        assert.deepEqual(errors, []);
        await context.close();
      });
    }
  } finally {
    await browser.close();
    server.close();
  }
});

test('a browser that cannot store the game says so once, and the game still plays', { timeout: 60000 }, async () => {
  const { url, context, page, errors, close } = await openPhone(SITE);
  try {
    // Storage refused, as in a private window whose quota is nil (in every document loaded from here on).
    await context.addInitScript(() => {
      IDBFactory.prototype.open = function () { throw new DOMException('no storage here', 'QuotaExceededError'); };
    });
    await page.goto(url);
    const s = await waitDealt(page);
    await touchTap(page, s.stock);
    await waitFor(page, (x) => x.piles[WASTE].length === s.piles[WASTE].length + 1, 'a draw');
    // The game saves as the page is left; that write fails too, and says nothing more.
    await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    await page.waitForFunction(() => window.qdState.syncErrors >= 2, null, { timeout: 5000 });
    assert.match(await page.locator('#notice').innerText(), /could not be saved/);
    assert.equal(await page.locator('#notice.shown').count(), 1);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
