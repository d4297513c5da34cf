// The web build measured in Debian's headless chromium as a 390 x 844 phone at
// pixel ratio 3, medians over fresh browsers (see bench/web/run):
//   navigation -> first frame presented (the splash), -> table dealt
//   bytes sent by the server on the first visit (compressed; the service
//   worker's copy of the build included) and on a second visit (a reload)
//   CPU of the whole browser (every process, and by kind of process) while the
//   dealt table sits idle, and with a blank page before it (the browser's own
//   share); the page's main thread alone
//   CPU per presented frame of the win animation (four waves), for the whole
//   browser, by kind of process, and for the page's main thread alone
//   wasm heap and JS heap once the table is dealt
//   memory (PSS) of the page's renderer process and of the whole browser
// and beside it, in the same run, a peer's static site (--peer DIR, served
// from its parent as the peer expects, opened at /NAME/), measured the same
// way where it has the same thing: bytes, idle CPU, JS heap, PSS.
//   node bench/web/bench.mjs [--runs N] [--site DIR] [--peer DIR]
import { cpSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { basename, dirname, join, resolve } from 'node:path';
import { brotliCompressSync, gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { PHONE, launchBrowser, probe } from '../../tests/web/browser.mjs';
import { serve } from '../../tests/web/serve.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const RUNS = Number(arg('--runs', 10));
const SITE = arg('--site', join(ROOT, 'build/web'));
const PEER = arg('--peer', null);
const IDLE_SECONDS = 10;
const TICK = 100;  // clock ticks a second on Linux

// A server that counts what it sends: bytes as they go on the wire, headers aside.
async function countingServer(dir) {
  const server = await serve(dir, 0);
  const counter = { bytes: 0, requests: 0 };
  server.on('request', (req, res) => {
    counter.requests++;
    const write = res.write.bind(res), end = res.end.bind(res);
    res.write = (chunk, ...rest) => { if (chunk) counter.bytes += Buffer.byteLength(chunk); return write(chunk, ...rest); };
    res.end = (chunk, ...rest) => {
      if (chunk && typeof chunk !== 'function') counter.bytes += Buffer.byteLength(chunk);
      return end(chunk, ...rest);
    };
  });
  return { server, counter, url: `http://127.0.0.1:${server.address().port}/` };
}

// CPU (user + system) of everything this process started (the browser and
// all its processes), in seconds; `byKind` gets each kind of process's share
// (browser, renderer, gpu-process, the utility services by name).
function browserCpu(byKind = {}) {
  const stats = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const text = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      const cmd = readFileSync(`/proc/${name}/cmdline`, 'utf8');
      const kind = cmd.match(/--utility-sub-type=([\w.]+)/)?.[1].replace(/\.mojom\..*/, '') ||
        cmd.match(/--type=([\w-]+)/)?.[1] || 'browser';
      stats.set(Number(name), { ppid: Number(fields[1]), kind, cpu: (Number(fields[11]) + Number(fields[12])) / TICK });
    } catch { /* gone */ }
  }
  let total = 0;
  const walk = (pid) => {
    for (const [child, c] of stats) {
      if (c.ppid !== pid) continue;
      total += c.cpu;
      byKind[c.kind] = (byKind[c.kind] || 0) + c.cpu;
      walk(child);
    }
  };
  walk(process.pid);
  return total;
}

// Proportional set size in bytes of the browser's processes: the renderer
// that holds the most (the page's), and all of them.
function browserPss() {
  const procs = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const text = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(text.slice(text.lastIndexOf(')') + 2).split(' ')[1]);
      const renderer = /--type=renderer/.test(readFileSync(`/proc/${name}/cmdline`, 'utf8'));
      const kb = Number(readFileSync(`/proc/${name}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+)/m)?.[1] || 0);
      procs.set(Number(name), { ppid, renderer, bytes: kb * 1024 });
    } catch { /* gone */ }
  }
  let total = 0, renderer = 0;
  const walk = (pid) => {
    for (const [child, p] of procs) {
      if (p.ppid !== pid) continue;
      total += p.bytes;
      if (p.renderer) renderer = Math.max(renderer, p.bytes);
      walk(child);
    }
  };
  walk(process.pid);
  return { total, renderer };
}

// The peer's folder as a static host would send it: a .br and a .gz beside
// every file that compresses, as ours has.
function packedCopy(dir) {
  const to = join(ROOT, 'build/bench-peer');
  rmSync(to, { recursive: true, force: true });
  mkdirSync(to, { recursive: true });
  cpSync(dir, join(to, basename(dir)), { recursive: true });
  const walk = (d) => {
    for (const name of readdirSync(d)) {
      const path = join(d, name);
      if (statSync(path).isDirectory()) { walk(path); continue; }
      if (/\.(png|ico|gz|br)$/.test(name)) continue;
      const data = readFileSync(path);
      for (const [suffix, packed] of [['.gz', gzipSync(data, { level: 9 })], ['.br', brotliCompressSync(data)]])
        if (packed.length < data.length * 0.95) writeFileSync(path + suffix, packed);
    }
  };
  walk(to);
  return { root: to, path: `${basename(dir)}/` };
}

const kindsBetween = (from, to, scale) =>
  Object.fromEntries(Object.keys(to).map((k) => [k, (to[k] - (from[k] || 0)) * scale]));

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b), m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

async function waitInPage(page, fn, timeout = 60000) {
  const handle = await page.waitForFunction(fn, null, { polling: 'raf', timeout });
  return handle.jsonValue();
}

// A fresh browser with one phone page, a DevTools session on it, and a
// counting server for `root`.
async function openCounted(root) {
  const { server, counter, url } = await countingServer(root);
  const browser = await launchBrowser();
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  return { server, counter, url, browser, page, cdp };
}

// The browser alone, with a blank page: what a site's page adds is the rest.
async function blankIdleCpuPercent(page) {
  await page.waitForTimeout(2000);
  const blankFrom = browserCpu();
  await page.waitForTimeout(IDLE_SECONDS * 1000);
  return (100 * (browserCpu() - blankFrom)) / IDLE_SECONDS;
}

async function oneRun() {
  const { server, counter, url, browser, page, cdp } = await openCounted(SITE);
  await cdp.send('Performance.enable');
  const r = {};
  try {
    r.blankIdleCpuPercent = await blankIdleCpuPercent(page);
    await page.goto(url + (process.env.QD_WEB_QUERY || ''), { waitUntil: 'commit' });
    r.firstFrameMs = await waitInPage(page, () => window.qdState?.marks.firstFrame);
    r.dealtMs = await waitInPage(page, () => {
      if (!window.qdState?.started) return false;
      const s = JSON.parse(Module.UTF8ToString(Module._qd_probe_state()));
      return s.dealt && performance.now();
    });
    // The first visit ends once the service worker holds the whole build.
    await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      while (reg.active?.state !== 'activated') await new Promise((ok) => setTimeout(ok, 50));
    });
    await page.waitForTimeout(300);
    r.firstVisitBytes = counter.bytes;
    const heap = await page.evaluate(() => ({ wasm: Module.HEAP8.length, js: performance.memory?.usedJSHeapSize }));
    const usage = await cdp.send('Runtime.getHeapUsage');
    r.wasmHeapBytes = heap.wasm;
    r.jsHeapBytes = usage.usedSize;
    const pss = browserPss();
    r.rendererPssBytes = pss.renderer;
    r.browserPssBytes = pss.total;

    const taskTime = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
    const idleKinds0 = {}, idleKinds1 = {};
    const idleFrom = browserCpu(idleKinds0), idleTask0 = await taskTime();
    await page.waitForTimeout(IDLE_SECONDS * 1000);
    r.idleCpuPercent = (100 * (browserCpu(idleKinds1) - idleFrom)) / IDLE_SECONDS;
    r.idleMainThreadPercent = (100 * ((await taskTime()) - idleTask0)) / IDLE_SECONDS;
    r.idleByKind = kindsBetween(idleKinds0, idleKinds1, 100 / IDLE_SECONDS);

    const before = await probe(page);
    const winKinds0 = {}, winKinds1 = {};
    const cpu0 = browserCpu(winKinds0), task0 = await taskTime();
    await page.evaluate(() => Module._qd_probe_win(2));
    await waitInPage(page, () => !JSON.parse(Module.UTF8ToString(Module._qd_probe_state())).atRest, 10000);
    await waitInPage(page, () => JSON.parse(Module.UTF8ToString(Module._qd_probe_state())).atRest, 120000);
    const after = await probe(page);
    const frames = after.presented - before.presented;
    r.winFrames = frames;
    r.winCpuMsPerFrame = (1000 * (browserCpu(winKinds1) - cpu0)) / frames;
    r.winByKind = kindsBetween(winKinds0, winKinds1, 1000 / frames);
    r.winMainThreadMsPerFrame = (1000 * ((await taskTime()) - task0)) / frames;

    counter.bytes = 0;
    await page.reload({ waitUntil: 'commit' });
    await waitInPage(page, () => {
      if (!window.qdState?.started) return false;
      return JSON.parse(Module.UTF8ToString(Module._qd_probe_state())).dealt;
    });
    await page.waitForTimeout(300);
    r.secondVisitBytes = counter.bytes;
  } finally {
    await browser.close();
    server.close();
  }
  return r;
}

// The peer: the same browser, phone and blank page first; its table is up
// once the page's network has gone quiet.
async function onePeerRun(peer) {
  const { server, counter, url, browser, page, cdp } = await openCounted(peer.root);
  const r = {};
  try {
    r.blankIdleCpuPercent = await blankIdleCpuPercent(page);
    await page.goto(url + peer.path, { waitUntil: 'networkidle' });
    await page.waitForTimeout(2000);
    r.firstVisitBytes = counter.bytes;
    r.jsHeapBytes = (await cdp.send('Runtime.getHeapUsage')).usedSize;
    const pss = browserPss();
    r.rendererPssBytes = pss.renderer;
    r.browserPssBytes = pss.total;
    const idleFrom = browserCpu();
    await page.waitForTimeout(IDLE_SECONDS * 1000);
    r.idleCpuPercent = (100 * (browserCpu() - idleFrom)) / IDLE_SECONDS;
    counter.bytes = 0;
    await page.reload({ waitUntil: 'networkidle' });
    r.secondVisitBytes = counter.bytes;
  } finally {
    await browser.close();
    server.close();
  }
  return r;
}

const runs = [], peerRuns = [];
const peer = PEER && packedCopy(resolve(PEER));
// Ours and the peer's in turns, so that whatever else the machine does falls on both.
for (let i = 0; i < RUNS; ++i) {
  const r = await oneRun();
  runs.push(r);
  console.error(`run ${i + 1}/${RUNS}: ${JSON.stringify(r)}`);
  if (!peer) continue;
  const p = await onePeerRun(peer);
  peerRuns.push(p);
  console.error(`peer run ${i + 1}/${RUNS}: ${JSON.stringify(p)}`);
}
const row = (label, key, unit, scale = 1, digits = 1) => {
  const figure = (rs) => {
    const xs = rs.map((r) => r[key] * scale);
    return `${median(xs).toFixed(digits)} ${unit}  (${Math.min(...xs).toFixed(digits)}-${Math.max(...xs).toFixed(digits)})`;
  };
  const beside = peerRuns.length && key in peerRuns[0] ? `   peer: ${figure(peerRuns)}` : '';
  console.log(`${label.padEnd(52)} ${figure(runs)}${beside}`);
};
console.log(`web build in headless chromium, 390x844 at pixel ratio 3, ${RUNS} runs, medians (min-max)` +
  (peer ? `; beside it ${PEER}, the same browser, in turns` : ''));
row('navigation -> first frame presented', 'firstFrameMs', 'ms', 1, 0);
row('navigation -> table dealt', 'dealtMs', 'ms', 1, 0);
row('first visit, bytes sent (compressed, all files)', 'firstVisitBytes', 'MB', 1e-6, 2);
row('second visit, bytes sent', 'secondVisitBytes', 'kB', 1e-3, 1);
row(`idle CPU, whole browser, table dealt (${IDLE_SECONDS} s)`, 'idleCpuPercent', '% of a core', 1, 2);
row(`idle CPU, whole browser, blank page (${IDLE_SECONDS} s)`, 'blankIdleCpuPercent', '% of a core', 1, 2);
row('idle CPU, the page\'s main thread', 'idleMainThreadPercent', '% of a core', 1, 2);
const byKind = (key, label, unit, digits) => {
  const kinds = [...new Set(runs.flatMap((r) => Object.keys(r[key])))];
  for (const k of kinds) {
    const xs = runs.map((r) => r[key][k] || 0);
    if (median(xs) >= 0.005) console.log(`  ${label} ${k}`.padEnd(53) + `${median(xs).toFixed(digits)} ${unit}`);
  }
};
byKind('idleByKind', 'idle, of which', '% of a core', 2);
row('win animation, whole-browser CPU per presented frame', 'winCpuMsPerFrame', 'ms', 1, 2);
byKind('winByKind', 'per frame, of which', 'ms', 2);
row('win animation, page main thread per presented frame', 'winMainThreadMsPerFrame', 'ms', 1, 2);
row('win animation, frames presented', 'winFrames', '', 1, 0);
row('wasm heap', 'wasmHeapBytes', 'MiB', 1 / 1048576, 1);
row('JS heap (used)', 'jsHeapBytes', 'MiB', 1 / 1048576, 1);
row('renderer process PSS (the page\'s)', 'rendererPssBytes', 'MiB', 1 / 1048576, 1);
row('whole browser PSS', 'browserPssBytes', 'MiB', 1 / 1048576, 1);
