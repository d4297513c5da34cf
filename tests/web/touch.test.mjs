// What a phone player reaches with a finger alone, in Debian's chromium as a
// phone (390 x 844, pixel ratio 3, touch): no key is pressed in this file.
// The game's probe says where the buttons are and what the table holds; the
// only other hooks are the won table of the win screen and the order of one
// deal, so that the deal lost by the moves below is always the same.
//   node --test tests/web/   (after scripts/web --build-only)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  SHOTS, SITE, STOCK, WASTE, openProfilePage, pagePoint, probe, profile, startServer, touchDrag, touchTap, waitDealt, waitFor,
} from './browser.mjs';

mkdirSync(SHOTS, { recursive: true });

// Bare table at 390 x 844: below the dealt columns, above the bar's corner buttons.
const BARE = [195, 523];

// A draw-one deal that the solver proves winnable, and ten moves a player
// might make (draws, and cards laid on columns) after which it is lost; one
// undo wins it back. [from pile, to pile, card].
const LOSING_ORDER = [11, 3, 45, 43, 13, 22, 48, 51, 29, 12, 35, 27, 42, 26, 33, 14, 4, 7, 24, 2, 5, 41, 44, 46, 36, 31,
  30, 23, 49, 25, 18, 10, 40, 8, 39, 28, 0, 20, 16, 19, 47, 15, 37, 1, 38, 34, 32, 17, 21, 9, 50, 6];
const LOSING_MOVES = [[12, 11, 6], [0, 3, 11], [12, 11, 50], [12, 11, 9], [12, 11, 21], [12, 11, 17], [5, 3, 5],
  [5, 3, 2], [12, 11, 32], [2, 5, 22]];

async function cdp(page) {
  return page.context().newCDPSession(page);
}

// One finger held still for `ms`, then lifted.
async function longPress(page, point, ms) {
  const session = await cdp(page);
  const p = await pagePoint(page, point);
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
  await page.waitForTimeout(ms);
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
}

// Taps a button of the game once it can be reached, until `done` holds (the
// first touches of a game also close the popups parked below the screen).
async function tapButton(page, name, done, what) {
  for (let attempt = 0; attempt < 3; ++attempt) {
    const s = await waitFor(page, (x) => done(x) || (x.buttons && x.buttons[name]), `the ${name} button`);
    if (done(s)) return s;
    await touchTap(page, s.buttons[name]);
    // Taken when the button has gone or what it does has come.
    const after = await waitFor(page, (x) => done(x) || !(x.buttons && x.buttons[name]), what, 4000).catch(() => null);
    if (after && done(after)) return after;
    if (after) return waitFor(page, done, what);
  }
  return waitFor(page, done, what);
}

async function tapDialog(page, which, done, what) {
  const s = await waitFor(page, (x) => x.dialogButtons && x.dialogButtons[which], `the box's ${which} button`);
  await touchTap(page, s.dialogButtons[which]);
  return waitFor(page, done, what);
}

// The bar, brought in by a touch on the bare table if it is out (closing the
// options leaves it out with the menu's toggle still saying in: a second touch then).
async function showBar(page) {
  for (let i = 0; i < 4; ++i) {
    const s = await waitFor(page, (x) => x.atRest, 'the table at rest');
    if (s.buttons && s.buttons.hint) return s;
    await touchTap(page, BARE);
    await waitFor(page, (x) => x.buttons && x.buttons.hint, 'the bar in', 1500).catch(() => null);
  }
  return waitFor(page, (x) => x.buttons && x.buttons.hint, 'the bar in');
}

// A deal made after `before`: the table it left at rest with no move made.
// (A table of no moves before the tap is no proof that the tap dealt.)
const dealtAfter = (before) => {
  const was = JSON.stringify(before.piles);
  return (x) => x.dealt && x.moves === 0 && JSON.stringify(x.piles) !== was;
};

const dialogIs = (title) => (x) => x.dialog !== null && x.dialog.startsWith(`${title} |`);

test('by touch alone: statistics, the win screen, back, winnable deals, the solver, and a long drag', { timeout: 300000 }, async (t) => {
  const { server, url } = await startServer(SITE);
  const home = profile();
  const errors = [];
  const { context, page } = await openProfilePage(home, errors);
  try {
    await page.goto(url);
    await waitDealt(page);

    await t.test('a card dragged in circles for 10 s stays under the finger', async () => {
      const s = await waitDealt(page);
      const column = s.piles.slice(0, 7).findIndex((p) => p.length > 0 && p.at(-1) >= 0);
      const rest = s.tops[column];
      // Off the card's centre, as a finger takes it.
      const press = [rest[0] - 6, rest[1] + 10];
      const grab = [rest[0] - press[0], rest[1] - press[1]];
      const session = await cdp(page);
      const at = async ([x, y]) => {
        const p = await pagePoint(page, [x, y]);
        return [{ x: p.x, y: p.y, id: 1 }];
      };
      await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: await at(press) });
      // Circles through the press point, where the tap zone swallows moves.
      const r = 55, centre = [press[0], press[1] + r];
      const start = Date.now();
      let finger = press;
      while (Date.now() - start < 10000) {
        const a = -Math.PI / 2 + ((Date.now() - start) / 1000) * 2 * Math.PI * 0.8;
        finger = [centre[0] + r * Math.cos(a), centre[1] + r * Math.sin(a)];
        await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: await at(finger) });
        await page.waitForTimeout(16);
      }
      // Last, a point well off the press, where the drag is a drag for sure.
      finger = [centre[0] + r, centre[1]];
      await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: await at(finger) });
      let off;
      try {
        const { held } = await waitFor(page, (x) => x.held && x.held.dragging, 'the card in the hand');
        off = Math.hypot(held.at[0] - grab[0] - finger[0], held.at[1] - grab[1] - finger[1]);
      } finally {
        await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await session.detach();
      }
      assert.ok(off <= 2, `the card is ${off.toFixed(2)} px from where the finger holds it`);
      await page.waitForTimeout(300);
      await waitFor(page, (x) => x.atRest, 'the card let go');
    });

    await t.test('back with the options open closes them and asks nothing', async () => {
      await showBar(page);
      await tapButton(page, 'options', (x) => x.buttons.closeOptions, 'the options open');
      await page.waitForTimeout(300);
      await page.evaluate(() => history.back());
      const s = await waitFor(page, (x) => !x.buttons.closeOptions, 'the options closed');
      assert.equal(s.dialog, null, 'no quit prompt over the popup');
      // With nothing open, back asks to quit; its Cancel, by touch, goes on playing.
      await page.waitForTimeout(300);
      await page.evaluate(() => history.back());
      await waitFor(page, dialogIs('Quillmoor Desk'), 'the quit prompt');
      await tapDialog(page, 'negative', (x) => x.dialog === null, 'the prompt closed');
    });

    await t.test('the play popup opens the statistics; the clock stands under the box', async () => {
      await showBar(page);
      await tapButton(page, 'play', (x) => x.buttons.statistics && x.playPopup, 'the play popup');
      assert.equal((await probe(page)).buttons.moreGames, undefined, 'no More Games where there is no store');
      await page.screenshot({ path: join(SHOTS, 'play-popup-390x844x3.png') });
      const s = await tapButton(page, 'statistics', dialogIs('Statistics'), 'the statistics box');
      assert.match(s.dialog, /Games played/);
      assert.deepEqual([s.dialogButtons.positiveLabel, s.dialogButtons.negativeLabel], ['Reset', 'Close']);
      await page.screenshot({ path: join(SHOTS, 'statistics-390x844x3.png') });
      await page.waitForTimeout(2500);
      assert.equal((await probe(page)).clock, s.clock, 'the clock stood');
      await tapDialog(page, 'negative', (x) => x.dialog === null, 'the box closed');
    });

    await t.test('a win brings the bar in; Play then New Game leave it', async () => {
      await page.evaluate(() => Module._qd_probe_win(2));
      await waitFor(page, (x) => x.win && x.menuShown && x.buttons.play, 'the win screen with the bar', 90000);
      await page.screenshot({ path: join(SHOTS, 'win-bar-390x844x3.png') });
      await tapButton(page, 'play', (x) => x.buttons.newGame && x.playPopup, 'the play popup');
      await tapButton(page, 'newGame', (x) => !x.win && x.dealt, 'a new deal');
    });

    await t.test('from the win screen: statistics, and a reset behind a confirmation', async () => {
      await page.evaluate(() => Module._qd_probe_win(2));
      await waitFor(page, (x) => x.win && x.buttons.play, 'the win screen', 90000);
      await tapButton(page, 'play', (x) => x.buttons.statistics && x.playPopup, 'the play popup');
      let s = await tapButton(page, 'statistics', dialogIs('Statistics'), 'the statistics box');
      assert.ok(s.stats.won >= 2, `wins ${s.stats.won}`);
      assert.match(s.dialog, new RegExp(`Games won:\\s*${s.stats.won}(?!\\d)`));
      s = await tapDialog(page, 'positive', dialogIs('Reset statistics'), 'the confirmation');
      assert.deepEqual([s.dialogButtons.positiveLabel, s.dialogButtons.negativeLabel], ['Reset', 'Cancel']);
      await page.screenshot({ path: join(SHOTS, 'reset-statistics-390x844x3.png') });
      s = await tapDialog(page, 'positive', dialogIs('Statistics'), 'the cleared statistics');
      assert.deepEqual(s.stats, { played: 0, won: 0, total: 0 });
      assert.match(s.dialog, /Games won:\s*0(?!\d)/);
      await tapDialog(page, 'negative', (x) => x.dialog === null, 'the box closed');
      await tapButton(page, 'play', (x) => x.buttons.newGame && x.playPopup, 'the play popup');
      await tapButton(page, 'newGame', (x) => !x.win && x.dealt, 'a new deal');
    });

    await t.test('winnable deals switched on in the options, and a deal that can be won', async () => {
      await showBar(page);
      await tapButton(page, 'options', (x) => x.buttons.winnableDeals, 'the options open');
      await tapButton(page, 'winnableDeals', (x) => x.winnableDeals, 'winnable deals on');
      await page.waitForTimeout(400);
      await page.screenshot({ path: join(SHOTS, 'options-winnable-390x844x3.png') });
      await tapButton(page, 'closeOptions', (x) => !x.buttons.closeOptions, 'the options closed');
      // The worker proves a deal meanwhile (on a busy machine it takes a while).
      await page.waitForFunction(() => Module._qd_probe_ready_deals() > 0, null, { timeout: 60000 });
      await showBar(page);
      await tapButton(page, 'play', (x) => x.buttons.newGame && x.playPopup, 'the play popup');
      await tapButton(page, 'newGame', dealtAfter(await probe(page)), 'a new deal');
      assert.equal(await page.evaluate(() => Module._qd_probe_solve(20000)), 1, 'the deal can be won');
    });

    await t.test('played into a lost game: asked by a long press of Hint, rewound, winnable again', async () => {
      await page.evaluate((order) => order.every((id, i) => Module._qd_probe_next_deal(i, id) === 1), LOSING_ORDER);
      await showBar(page);
      await tapButton(page, 'play', (x) => x.buttons.newGame && x.playPopup, 'the play popup');
      const known = dealtAfter(await probe(page));
      let s = await tapButton(page, 'newGame', (x) => known(x) && x.piles[0][0] === 11, 'the known deal');
      for (const [from, to, card] of LOSING_MOVES) {
        s = await waitFor(page, (x) => x.atRest && x.dealt, 'the table at rest');
        const moves = s.moves;
        if (from === STOCK) {
          await touchTap(page, s.stock);
        } else {
          const drag = s.drags.find((d) => d.from === from && d.to === to && d.card === card);
          assert.ok(drag, `no drag of card ${card} from ${from} to ${to}: ${JSON.stringify(s.drags)}`);
          await touchDrag(page, drag.start, drag.end);
        }
        s = await waitFor(page, (x) => x.moves === moves + 1 && x.atRest, `move ${from} -> ${to} of card ${card}`);
      }
      assert.equal(s.piles[WASTE].length, 6);
      assert.equal(await page.evaluate(() => Module._qd_probe_solve(20000)), 0, 'the game is lost');
      s = await showBar(page);
      await longPress(page, s.buttons.hint, 900);
      s = await waitFor(page, (x) => x.dialog !== null && /Undo 1 move to get back/.test(x.dialog), 'the answer', 30000);
      assert.deepEqual([s.dialogButtons.positiveLabel, s.dialogButtons.negativeLabel], ['Rewind', 'Not now']);
      await page.screenshot({ path: join(SHOTS, 'rewind-390x844x3.png') });
      await tapDialog(page, 'positive', (x) => x.dialog === null && x.moves === 9 && x.atRest, 'one undo');
      assert.equal(await page.evaluate(() => Module._qd_probe_solve(20000)), 1, 'the game can be won again');
      s = await showBar(page);
      await longPress(page, s.buttons.hint, 900);
      await waitFor(page, (x) => x.dialog !== null && /can still be won/.test(x.dialog), 'the second answer', 30000);
      await tapDialog(page, 'positive', (x) => x.dialog === null, 'the box closed');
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
