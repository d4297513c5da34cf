// The whole browser killed again and again at random instants after moves and
// wins (scripts/soak runs it; not part of the test suite): every launch must
// resume the game as it was before the last move or after it (a fresh deal
// only after a win), and the wins never go down.
//   node tests/web/kill-soak.mjs [KILLS]   (after scripts/web --build-only; QD_WEB_DIR names another folder)
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { SITE, startServer, waitDealt } from './browser.mjs';
import { draw, openChromium, winNow, withoutHidingSaves } from './killable.mjs';

const KILLS = Number(process.argv[2] || process.env.QD_SOAK_WEB_KILLS || 100);
// A fixed seed unless one is given, so that a failure can be run again.
let seed = Number(process.env.QD_SOAK_SEED || 26);
const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);

const { server, url } = await startServer(SITE);
const dir = mkdtempSync(join(tmpdir(), 'qd-web-kills-'));
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
let expected = null;  // what the last session left: { tables, wins, afterWin }
const counts = { kills: 0, previous: 0, next: 0, freshAfterWin: 0, wins: 0 };
let failure = null;
try {
  for (let i = 0; i < KILLS && !failure; ++i) {
    const browser = await openChromium(dir);
    try {
      const { page } = browser;
      await page.addInitScript(withoutHidingSaves);
      await page.goto(url);
      const s = await waitDealt(page);
      if (expected) {
        if (s.wins < expected.wins[0] || s.wins > expected.wins[1]) {
          failure = `kill ${i}: ${s.wins} wins, expected ${expected.wins.join(' to ')}`;
        } else if (same(s.piles, expected.tables[0])) {
          ++counts.previous;
        } else if (same(s.piles, expected.tables[1])) {
          ++counts.next;
        } else if (expected.afterWin && s.moves === 0) {
          ++counts.freshAfterWin;
        } else {
          failure = `kill ${i}: the table resumed is neither the one before the last move nor after it`;
        }
      }
      if (random() < 0.15) {
        const wins = await winNow(page);
        ++counts.wins;
        expected = { tables: [s.piles, null], wins: [wins - 1, wins], afterWin: true };
      } else {
        const { before, after } = await draw(page);
        expected = { tables: [before.piles, after.piles], wins: [s.wins, s.wins], afterWin: false };
      }
      await page.waitForTimeout(Math.floor(random() * 2500));
      await browser.kill();
      ++counts.kills;
    } catch (e) {
      failure = `kill ${i}: ${e.message}`;
      await browser.close();
    }
  }
} finally {
  server.close();
  rmSync(dir, { recursive: true, force: true });
}
console.log(`web kills survived: ${counts.kills} (resumed before the last move ${counts.previous}, after it ` +
  `${counts.next}, a fresh deal after a win ${counts.freshAfterWin}; ${counts.wins} wins)`);
if (failure) {
  console.error(failure);
  process.exit(1);
}
