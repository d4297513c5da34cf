// What the wasm heap holds, from the tests' probe (a page built with it:
// scripts/web --with-probe), at three moments: the table just dealt, 3 s
// later, and with the options popup open after that; by kind (decoded
// images, copies, the background, text, the frame) and the heap itself, which
// never shrinks. A fresh browser each run; with --against, that site's page in
// turns with ours, so two builds are compared in one run:
//   node bench/web/heap.mjs [--runs N] [--site DIR] [--against DIR]
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { PHONE, launchBrowser, waitDealt } from '../../tests/web/browser.mjs';
import { serve } from '../../tests/web/serve.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const RUNS = Number(arg('--runs', 3));
const sites = { ours: arg('--site', join(ROOT, 'build/web')) };
if (arg('--against', null)) sites.against = arg('--against', null);
const KINDS = ['heap', 'inUse', 'decoded', 'copies', 'stretched', 'text', 'frame'];
const MOMENTS = ['dealt', 'later', 'options'];

async function oneRun(dir) {
  const server = await serve(dir, 0);
  const browser = await launchBrowser();
  try {
    const page = await (await browser.newContext(PHONE)).newPage();
    const memory = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._qd_probe_memory())));
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await waitDealt(page);
    const r = { dealt: await memory() };
    await page.waitForTimeout(3000);
    r.later = await memory();
    await page.keyboard.press('o');
    await page.waitForTimeout(1500);
    r.options = await memory();
    return r;
  } finally {
    await browser.close();
    server.close();
  }
}

const runs = Object.fromEntries(Object.keys(sites).map((k) => [k, []]));
for (let i = 0; i < RUNS; ++i)
  for (const [name, dir] of Object.entries(sites)) {
    runs[name].push(await oneRun(dir));
    process.stdout.write(`run ${i + 1}/${RUNS} ${name}\n`);
  }
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
const MiB = (b) => (b / 1048576).toFixed(1);
for (const [name, rs] of Object.entries(runs)) {
  console.log(`\n${name} (${sites[name]}), medians of ${rs.length}, MiB:`);
  console.log(`${''.padEnd(10)}${MOMENTS.map((m) => m.padStart(18)).join('')}`);
  for (const k of KINDS) {
    const cells = MOMENTS.map((m) => {
      const values = rs.map((r) => r[m][k] ?? 0);
      const lo = Math.min(...values), hi = Math.max(...values);
      return (MiB(median(values)) + (k === 'heap' && hi > lo ? ` (${MiB(lo)}-${MiB(hi)})` : '')).padStart(18);
    });
    console.log(`${k.padEnd(10)}${cells.join('')}`);
  }
}
