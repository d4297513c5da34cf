// Every main-thread task of the page from navigation until the table is dealt
// and 1.5 s after, from a performance trace: what each task over a threshold
// ran (script, a frame callback, a timer, compiling wasm...) and how long, and
// the blocking time Lighthouse's mobile run would give them (each one's time
// times the CPU slowdown, less 50 ms, summed from the first contentful paint):
//   node bench/web/tasks.mjs [--site DIR] [--runs N] [--over MS] [--slowdown N] [--profile]
// --profile samples the page's JavaScript and wasm too and names the
// functions each task spent the most time in (a wasm linked with
// --profiling-funcs keeps its functions' names).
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
const RUNS = Number(arg('--runs', 1));
const OVER = Number(arg('--over', 10));
const SLOWDOWN = Number(arg('--slowdown', 4));
const PROFILE = process.argv.includes('--profile');

// The names of the trace events inside a task that say what it was.
const KINDS = ['FireAnimationFrame', 'TimerFire', 'EvaluateScript', 'v8.compile', 'wasm.CompileLazy',
  'v8.wasm.streamFromResponseCallback', 'v8.wasm.compiledModule', 'FunctionCall', 'ParseHTML', 'Layout',
  'Paint', 'EventDispatch', 'XHRLoad', 'ResourceReceivedData', 'RunMicrotasks', 'GCEvent', 'MajorGC', 'MinorGC'];

const server = await serve(SITE, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
for (let i = 0; i < RUNS; ++i) {
  const browser = await launchBrowser();
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (e) => events.push(...e.value));
  const done = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
  await cdp.send('Tracing.start', {
    categories: 'devtools.timeline,disabled-by-default-devtools.timeline,v8,v8.wasm,blink.user_timing,loading',
    transferMode: 'ReportEvents',
  });
  if (PROFILE) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    await cdp.send('Profiler.start');
  }
  await page.goto(url);
  await waitDealt(page);
  await page.waitForTimeout(1500);
  const profile = PROFILE ? (await cdp.send('Profiler.stop')).profile : null;
  await cdp.send('Tracing.end');
  await done;
  // The renderer's main thread: the one that ran the page's frame callbacks.
  const main = events.find((e) => e.name === 'FireAnimationFrame' || e.name === 'ParseHTML');
  const onMain = events.filter((e) => e.pid === main.pid && e.tid === main.tid);
  const nav = onMain.find((e) => e.name === 'navigationStart' || e.name === 'ParseHTML').ts;
  const fcpEvent = events.find((e) => e.name === 'firstContentfulPaint');
  const fcp = fcpEvent ? (fcpEvent.ts - nav) / 1000 : 0;
  const tasks = onMain.filter((e) => e.name === 'RunTask' && e.ph === 'X' && e.dur / 1000 >= OVER)
    .map((t) => {
      const inside = onMain.filter((e) => e.ts >= t.ts && e.ts < t.ts + t.dur && e.ph === 'X' && e !== t);
      const what = {};
      for (const e of inside) {
        if (!KINDS.includes(e.name)) continue;
        const key = e.name === 'FunctionCall' && e.args?.data?.functionName ? `call ${e.args.data.functionName}` :
          e.name === 'EvaluateScript' ? `script ${String(e.args?.data?.url || '').split('/').pop()}` : e.name;
        what[key] = (what[key] || 0) + e.dur / 1000;
      }
      const top = Object.entries(what).sort((a, b) => b[1] - a[1]).slice(0, 3)
        .map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', ');
      return { start: (t.ts - nav) / 1000, ms: t.dur / 1000, top, ts: t.ts, dur: t.dur };
    });
  // Self time by function within [ts, ts + dur) of the trace's clock, which the profile shares.
  const selfTimes = (ts, dur) => {
    if (!profile) return '';
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    const counts = {};
    let t = profile.startTime;
    profile.samples.forEach((id, k) => {
      t += profile.timeDeltas[k];
      if (t < ts || t >= ts + dur) return;
      const name = byId.get(id).callFrame.functionName || '(anonymous)';
      counts[name] = (counts[name] || 0) + (profile.timeDeltas[k + 1] ?? 0) / 1000;
    });
    return Object.entries(counts).sort((a, b) => b[1] - a[1]).slice(0, 6)
      .map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', ');
  };
  let blocking = 0;
  console.log(`run ${i + 1}: first contentful paint ${fcp.toFixed(0)} ms; tasks over ${OVER} ms:`);
  for (const t of tasks) {
    const b = t.start >= fcp ? Math.max(0, t.ms * SLOWDOWN - 50) : 0;
    blocking += b;
    console.log(`  ${t.start.toFixed(0).padStart(6)} ms  ${t.ms.toFixed(1).padStart(6)} ms  ` +
      `(x${SLOWDOWN} blocks ${b.toFixed(0).padStart(4)})  ${t.top}`);
    if (PROFILE) console.log(`      ${selfTimes(t.ts, t.dur)}`);
  }
  console.log(`  blocking time at x${SLOWDOWN} after the first contentful paint: ${blocking.toFixed(0)} ms`);
  await browser.close();
}
server.close();
