// The phone turned at any moment lays the table out as a fresh load in the new
// shape would, and a notch or a home indicator never covers the score row or
// the menu bar. (node --test tests/web/, after scripts/web --build-only.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { PHONE, SHOTS, SITE, openPhone, pagePoint, probe, reload, waitDealt, waitFor } from './browser.mjs';
import { decodePng } from './png.mjs';

mkdirSync(SHOTS, { recursive: true });

const PORTRAIT = { width: 390, height: 844 };
const LANDSCAPE = { width: 844, height: 390 };

// What the layout decides: the canvas, the frame, the cards and where they lie.
const layout = (s) => ({ window: s.window, output: s.output, stock: s.stock, piles: s.piles,
  drags: s.drags.map((d) => [d.card, d.start, d.end]) });

// One finger through one DevTools session per page (a touch begun in one
// session is unknown to another).
const sessions = new WeakMap();
async function touch(page, type, point) {
  if (!sessions.has(page)) sessions.set(page, await page.context().newCDPSession(page));
  const p = point ? await pagePoint(page, point) : null;
  await sessions.get(page).send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
}

test('turned to landscape and back mid-drag and mid-deal, the table is laid out as a fresh load',
  { timeout: 180000 }, async (t) => {
    const { url, context, page, errors, close } = await openPhone(SITE, { ...PHONE, serviceWorkers: 'block' });
    try {
      await page.goto(url);
      let s = await waitDealt(page);
      for (let i = 0; i < 30 && s.drags.length === 0; ++i) {
        await touch(page, 'touchStart', s.stock);
        await touch(page, 'touchEnd');
        s = await waitFor(page, (x) => x.dealt, 'the table at rest');
      }

      const expectedWidth = (shape) => Math.round(shape.width > shape.height ? shape.height * 9 / 16 : shape.width);
      // Turned (with `during` done before the table settles), then against a
      // reload in the same shape: the page hides nothing in between, so the
      // game it saved is the one the fresh page loads.
      const turnAndCompare = async (shape, name, during = async () => {}) => {
        await page.setViewportSize(shape);
        await during();
        await waitFor(page, (x) => x.dealt && x.window[0] === expectedWidth(shape), `the table laid out ${name}`);
        await page.waitForTimeout(300);
        await page.screenshot({ path: join(SHOTS, `turned-${name}.png`) });
        const turned = await probe(page);
        await reload(page);
        const fresh = await waitDealt(page);
        await page.screenshot({ path: join(SHOTS, `fresh-${name}.png`) });
        assert.deepEqual(layout(turned), layout(fresh), `turned ${name} against a fresh load`);
      };

      await t.test('mid-drag', async () => {
        assert.ok(s.drags.length > 0, 'no move came up to drag');
        const move = s.drags[0];
        await touch(page, 'touchStart', move.start);
        await touch(page, 'touchMove', [(move.start[0] + move.end[0]) / 2, (move.start[1] + move.end[1]) / 2]);
        await turnAndCompare(LANDSCAPE, 'landscape-mid-drag', () => touch(page, 'touchEnd'));
        // A first visit's game too (it resumed nothing at launch): the turn keeps it.
        const kept = await probe(page);
        assert.deepEqual([kept.piles, kept.moves], [s.piles, s.moves], 'the turn kept the game being played');
        await turnAndCompare(PORTRAIT, 'portrait-after-drag');
      });

      await t.test('mid-deal', async () => {
        // A new deal (its shortcut), turned while its cards fly.
        const midDeal = async () => {
          await page.keyboard.press('n');
          await waitFor(page, (x) => x.scene === 'game' && !x.atRest, 'the deal under way');
        };
        await midDeal();
        await turnAndCompare(LANDSCAPE, 'landscape-mid-deal');
        await midDeal();
        await turnAndCompare(PORTRAIT, 'portrait-mid-deal');
      });
      assert.deepEqual(errors, []);
      await context.close();
    } finally {
      await close();
    }
  });

test('a notch and a home indicator leave the score row and the menu bar clear', { timeout: 60000 }, async () => {
  const { url, context, page, close } = await openPhone(SITE, { ...PHONE, serviceWorkers: 'block' });
  try {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    await page.goto(url);
    const s = await waitDealt(page);
    const box = await page.locator('#canvas').boundingBox();
    assert.deepEqual(box, { x: 0, y: 47, width: 390, height: 844 - 47 - 34 });
    assert.deepEqual(s.window, [390, 844 - 47 - 34]);
    const path = join(SHOTS, 'notch-390x844x3.png');
    const shot = decodePng(await page.screenshot({ path }));
    // The menu bar's grey ends where the home indicator's strip begins.
    const [r, g, b] = shot.at(3 * 200, 3 * (box.y + box.height - 3));
    assert.ok(Math.max(r, g, b) - Math.min(r, g, b) < 30 && r + g + b < 300, `no menu bar above the indicator: ${[r, g, b]}`);
    // The stock lies below the notch.
    const stock = await pagePoint(page, s.stock);
    assert.ok(stock.y > 47, `stock at ${JSON.stringify(stock)}`);
    await context.close();
  } finally {
    await close();
  }
});
