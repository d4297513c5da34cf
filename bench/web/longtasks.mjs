// The page's main-thread tasks over 50 ms from navigation until the table is
// dealt, as the browser's long-task timing reports them, with the first paint
// and first contentful paint beside them; a fresh browser each run:
//   node bench/web/longtasks.mjs [--site DIR] [--runs N] [--second-visit] [--throttle N]
// --throttle slows the page's CPU N-fold, as Lighthouse's mobile run does (4).
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { PHONE, launchBrowser, waitDealt } from '../../tests/web/browser.mjs';
import { serve } from '../../tests/web/serve.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const SITE = arg('--site', join(ROOT, 'build/web'));
const RUNS = Number(arg('--runs', 3));
const SECOND = process.argv.includes('--second-visit');
const THROTTLE = Number(arg('--throttle', 1));

const observe = () => {
  window.qdLongTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.qdLongTasks.push([Math.round(e.startTime), Math.round(e.duration)]);
  }).observe({ type: 'longtask', buffered: true });
};
const server = await serve(SITE, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
for (let i = 0; i < RUNS; ++i) {
  const browser = await launchBrowser();
  const context = await browser.newContext(PHONE);
  await context.addInitScript(observe);
  const page = await context.newPage();
  if (THROTTLE > 1) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
  }
  await page.goto(url);
  await waitDealt(page);
  if (SECOND) {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(500);
    await page.reload();
    await waitDealt(page);
  }
  await page.waitForTimeout(500);
  const r = await page.evaluate(() => ({
    paints: Object.fromEntries(performance.getEntriesByType('paint').map((p) => [p.name, Math.round(p.startTime)])),
    marks: Object.fromEntries(Object.entries(window.qdState.marks).map(([k, v]) => [k, Math.round(v)])),
    longTasks: window.qdLongTasks,
  }));
  const fcp = r.paints['first-contentful-paint'] ?? 0;
  const after = r.longTasks.filter(([start]) => start >= fcp);
  console.log(`run ${i + 1}: paints ${JSON.stringify(r.paints)} marks ${JSON.stringify(r.marks)}`);
  console.log(`  long tasks [start, ms]: ${JSON.stringify(r.longTasks)}; after first contentful paint: ` +
    `${after.length}, longest ${Math.max(0, ...after.map(([, d]) => d))} ms, ` +
    `blocking (the sum of each one's time over 50 ms) ${after.reduce((sum, [, d]) => sum + d - 50, 0)} ms`);
  await browser.close();
}
server.close();
