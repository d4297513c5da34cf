// The web build keeps every game by itself: by touch only, never pressing back
// and never hiding the page, a reload or a killed browser gives back the last
// move and the last win; a damaged record in the browser's store costs only
// itself. (node --test tests/web/, after scripts/web --build-only.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PHONE, SITE, openPhone, openProfilePage, probe, profile, reload, startServer, waitDealt } from './browser.mjs';
import { draw, durableAfter, openChromium, winNow, withoutHidingSaves } from './killable.mjs';

test('moves and wins are kept by themselves: reloads at 1.5 s and 3 s, after a win, a killed browser',
  { timeout: 240000 }, async (t) => {
    const { server, url } = await startServer(SITE);
    const home = profile();
    const errors = [];
    const { context, page } = await openProfilePage(home, errors);
    try {
      // Runs in every document the page loads from here on.
      await context.addInitScript(withoutHidingSaves);
      await page.goto(url);
      await waitDealt(page);

      for (const seconds of [1.5, 3]) {
        await t.test(`a reload ${seconds} s after a move`, async () => {
          const { after, tappedAt } = await draw(page);
          await page.waitForTimeout(seconds * 1000 - (await page.evaluate(() => performance.now()) - tappedAt));
          await reload(page);
          const s = await waitDealt(page);
          assert.deepEqual(s.piles, after.piles);
          assert.equal(s.moves, after.moves);
        });
      }

      await t.test('a reload right after a win', async () => {
        const wins = await winNow(page);
        // Well inside the second a save waits for play to settle: only the save at the win keeps it.
        await page.waitForTimeout(300);
        await reload(page);
        const s = await waitDealt(page);
        assert.equal(s.wins, wins);
      });

      await t.test('how long after a move the save is whole in the browser', async () => {
        const figures = [];
        for (let i = 0; i < 5; ++i) {
          const { tappedAt } = await draw(page);
          figures.push(await durableAfter(page, tappedAt));
        }
        figures.sort((a, b) => a - b);
        t.diagnostic(`durable after a move: ${figures.map((f) => f.toFixed(0)).join(', ')} ms`);
        console.log(`durable after a move (ms): ${figures.map((f) => f.toFixed(0)).join(', ')}`);
      });
      assert.deepEqual(errors, []);
    } finally {
      await context.close().catch(() => {});
    }

    try {
      for (const what of ['a move', 'a win']) {
        await t.test(`the whole browser killed 2 s after ${what}, then opened again`, async () => {
          let browser = await openChromium(home.dir);
          let page = browser.page;
          try {
            await page.addInitScript(withoutHidingSaves);
            await page.goto(url);
            await waitDealt(page);
            let expected;
            if (what === 'a move') expected = (await draw(page)).after;
            else expected = { wins: await winNow(page) };
            await page.waitForTimeout(2000);
            await browser.kill();
            browser = await openChromium(home.dir);
            page = browser.page;
            await page.goto(url);
            const s = await waitDealt(page);
            if (what === 'a move') assert.deepEqual(s.piles, expected.piles);
            else assert.equal(s.wins, expected.wins);
          } finally {
            await browser.close();
          }
        });
      }
    } finally {
      home.remove();
      server.close();
    }
  });

// The records as they are, for putting back: IndexedDB's own copies.
const readRecords = () => new Promise((done, fail) => {
  const open = indexedDB.open('/data', 21);
  open.onerror = () => fail(open.error);
  open.onsuccess = () => {
    const tx = open.result.transaction('FILE_DATA', 'readonly');
    const files = tx.objectStore('FILE_DATA');
    const keys = files.getAllKeys(), values = files.getAll();
    tx.oncomplete = () => { open.result.close(); done(keys.result.map((k, i) => [k, values.result[i]])); };
  };
});

test('a reload 0.3 s after a move keeps it: the page saves as it is hidden', { timeout: 60000 }, async () => {
  const { server, url } = await startServer(SITE);
  const home = profile();
  const errors = [];
  const { context, page } = await openProfilePage(home, errors);
  try {
    await page.goto(url);
    await waitDealt(page);
    // Well inside the second the autosave waits for play to settle.
    const { after } = await draw(page);
    await page.waitForTimeout(300);
    await reload(page);
    const s = await waitDealt(page);
    assert.deepEqual(s.piles, after.piles);
    assert.equal(s.moves, after.moves);
    assert.deepEqual(errors, []);
  } finally {
    await context.close().catch(() => {});
    server.close();
    home.remove();
  }
});

test('a damaged record in the browser costs only itself, and is kept aside', { timeout: 180000 }, async (t) => {
  const { url, page, errors, close } = await openPhone(SITE, { ...PHONE, serviceWorkers: 'block' });
  try {
    await page.goto(url);
    await winNow(page);
    await reload(page);
    await waitDealt(page);
    const { tappedAt } = await draw(page);
    await durableAfter(page, tappedAt);
    const sound = await probe(page);
    // Off the game, on a page of the same origin: the records are ours to change.
    const blank = new URL('no-game-here', url).href;
    await page.goto(blank);
    await page.waitForTimeout(300);
    const baseline = await page.evaluate(readRecords);
    assert.ok(baseline.some(([k]) => k === '/data/store.plist'), `records: ${baseline.map(([k]) => k)}`);

    const cases = [
      ['store.plist', 'wrong mode'], ['store.plist', 'no contents'], ['store.plist', 'null'],
      ['store.plist', 'garbage bytes'], ['current_klondike.plist', 'wrong mode'],
      ['current_klondike.plist', 'no contents'], ['current_klondike.plist', 'null'],
      ['current_klondike.plist', 'garbage bytes'], ['undo_klondike.plist', 'not bytes'], ['', 'an unknown key'],
    ];
    for (const [file, kind] of cases) {
      await t.test(`${file || 'a record'}: ${kind}`, async () => {
        const key = file ? `/data/${file}` : 'not/a/file/of/ours';
        await page.evaluate(([records, key, kind]) => new Promise((done, fail) => {
          const open = indexedDB.open('/data', 21);
          open.onsuccess = () => {
            const tx = open.result.transaction('FILE_DATA', 'readwrite');
            const files = tx.objectStore('FILE_DATA');
            files.clear();
            for (const [k, v] of records) files.put(v, k);
            const record = records.find(([k]) => k === key)?.[1];
            const damaged = {
              'wrong mode': () => ({ ...record, mode: 0o040755 }),
              'no contents': () => { const r = { ...record }; delete r.contents; return r; },
              'null': () => null,
              'garbage bytes': () => ({ ...record, contents: new Uint8Array([0x62, 0x70, 0x6c, 0xff, 0x00, 0x13, 0x37]) }),
              'not bytes': () => ({ ...record, contents: 'not bytes at all' }),
              'an unknown key': () => ({ timestamp: new Date(), mode: 0o100644, contents: new Uint8Array([1, 2, 3]) }),
            }[kind]();
            files.put(damaged, key);
            tx.oncomplete = () => { open.result.close(); done(); };
            tx.onerror = () => fail(tx.error);
          };
          open.onerror = () => fail(open.error);
        }), [baseline, key, kind]);
        const damagedValue = (await page.evaluate(readRecords)).find(([k]) => k === key)[1];

        await page.goto(url);
        const s = await waitDealt(page);
        const storeSound = file !== 'store.plist';
        const gameSound = file === '' || file === 'undo_klondike.plist';
        if (storeSound) assert.equal(s.wins, sound.wins, 'the statistics');
        // A game file lost: the save before it resumes, and the page says so.
        if (file === 'current_klondike.plist')
          assert.match(await page.locator('#notice.shown').innerText(), /saved just before it was resumed/);
        if (storeSound && gameSound) assert.deepEqual(s.piles, sound.piles, 'the game');
        // Played on and saved: nothing sound was lost in the saves since.
        const { tappedAt } = await draw(page);
        await durableAfter(page, tappedAt);
        await page.goto(blank);
        await page.waitForTimeout(300);
        const after = await page.evaluate(readRecords);
        const keys = after.map(([k]) => k);
        if (file === '') {
          assert.deepEqual(after.find(([k]) => k === key)[1], damagedValue, 'the unknown record as it was');
        } else {
          const aside = after.filter(([k]) => typeof k === 'string' && k.startsWith(`${key}.bad-`));
          assert.ok(aside.length >= 1, `no copy of ${key} kept aside: ${keys}`);
          if (kind !== 'garbage bytes') assert.deepEqual(aside[0][1], damagedValue, 'the copy holds the damaged record');
          else assert.deepEqual([...aside[0][1].contents], [...damagedValue.contents]);
        }
        if (storeSound) {
          for (const k of ['/data/store.plist']) assert.ok(keys.includes(k), `${k} kept`);
        }
      });
    }
    assert.deepEqual(errors.filter((e) => !/404|Not Found/i.test(e)), []);
  } finally {
    await close();
  }
});
