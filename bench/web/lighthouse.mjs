// Lighthouse's mobile run (its default: a mid-range phone, throttled) on our
// site and the peer's, in turns, medians of N: Performance, Total Blocking
// Time, first contentful paint, largest contentful paint, speed index.
//   node bench/web/lighthouse.mjs --lighthouse BIN [--runs N] [--site DIR] [--peer DIR]
// (bench/web/lighthouse installs the npm package outside the tree and runs this.)
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromiumArgs, CHROMIUM } from '../../tests/web/browser.mjs';
import { serve } from '../../tests/web/serve.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const LIGHTHOUSE = arg('--lighthouse', null);
const RUNS = Number(arg('--runs', 3));
const SITE = arg('--site', join(ROOT, 'build/web'));
const PEER = arg('--peer', null);
if (!LIGHTHOUSE) throw new Error('lighthouse.mjs: --lighthouse BIN missing');

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b), m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

async function audit(dir, path) {
  const server = await serve(dir, 0);
  const out = mkdtempSync(join(tmpdir(), 'qd-lighthouse-'));
  try {
    const flags = chromiumArgs().filter((f) => f !== '--disable-gpu').join(' ');
    // Not a blocking call: the server answering it lives in this process.
    await promisify(execFile)(LIGHTHOUSE, [`http://127.0.0.1:${server.address().port}/${path}`, '--quiet', '--output=json',
      `--output-path=${join(out, 'report.json')}`, '--only-categories=performance', `--chrome-flags=${flags}`],
    { env: { ...process.env, CHROME_PATH: CHROMIUM }, maxBuffer: 1 << 26 });
    const report = JSON.parse(readFileSync(join(out, 'report.json'), 'utf8'));
    const a = report.audits;
    return {
      performance: 100 * report.categories.performance.score,
      tbt: a['total-blocking-time'].numericValue,
      fcp: a['first-contentful-paint'].numericValue,
      lcp: a['largest-contentful-paint'].numericValue,
      si: a['speed-index'].numericValue,
    };
  } finally {
    server.close();
    rmSync(out, { recursive: true, force: true });
  }
}

const sites = [['ours', SITE, '']];
if (PEER) sites.push(['peer', dirname(resolve(PEER)), `${basename(PEER)}/`]);
const results = Object.fromEntries(sites.map(([name]) => [name, []]));
for (let i = 0; i < RUNS; ++i) {
  for (const [name, dir, path] of sites) {
    const r = await audit(dir, path);
    results[name].push(r);
    console.error(`${name} run ${i + 1}/${RUNS}: ${JSON.stringify(r)}`);
  }
}
console.log(`Lighthouse mobile (performance only), ${RUNS} runs each in turns, medians (min-max)`);
for (const [key, label, unit] of [['performance', 'Performance', ''], ['tbt', 'Total Blocking Time', ' ms'],
  ['fcp', 'first contentful paint', ' ms'], ['lcp', 'largest contentful paint', ' ms'], ['si', 'speed index', ' ms']]) {
  const cells = sites.map(([name]) => {
    const xs = results[name].map((r) => r[key]);
    return `${name} ${median(xs).toFixed(0)}${unit} (${Math.min(...xs).toFixed(0)}-${Math.max(...xs).toFixed(0)})`;
  });
  console.log(`${label.padEnd(26)} ${cells.join('   ')}`);
}
