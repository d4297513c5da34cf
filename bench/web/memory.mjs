// Where the page's renderer process keeps its memory once the table is dealt,
// by Chromium's own accounting (a memory-infra dump: V8, the wasm code, the
// allocators, the canvas, shared memory...), for one fresh browser:
//   node bench/web/memory.mjs [--site DIR] [--path P]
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
const PATH = arg('--path', '');

const server = await serve(SITE, 0);
const browser = await launchBrowser();
const context = await browser.newContext(PHONE);
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await page.goto(`http://127.0.0.1:${server.address().port}/${PATH}`);
if (PATH === '') await waitDealt(page);
await page.waitForTimeout(3000);
const events = [];
cdp.on('Tracing.dataCollected', (e) => events.push(...e.value));
const done = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
await cdp.send('Tracing.start', {
  transferMode: 'ReportEvents',
  traceConfig: { includedCategories: ['disabled-by-default-memory-infra'], memoryDumpConfig: { triggers: [] } },
});
await cdp.send('Tracing.requestMemoryDump', { deterministic: true, levelOfDetail: 'detailed' });
await cdp.send('Tracing.end');
await done;
const size = (d) => parseInt(d?.attrs?.effective_size?.value ?? d?.attrs?.size?.value ?? '0', 16);
const mib = (b) => (b / 1048576).toFixed(1).padStart(7);
// The page's renderer: the process whose V8 holds the most (the wasm heap is V8's).
const withAllocators = events.filter((e) => e.ph === 'v' && e.args?.dumps?.allocators);
const dump = withAllocators.sort((x, y) => size(y.args.dumps.allocators.v8) - size(x.args.dumps.allocators.v8))[0];
const dumps = dump.args.dumps.allocators;
console.log('the page\'s renderer, by allocator (MiB; the wasm heap, the canvas and compiled code are not among them):');
const rows = Object.entries(dumps).filter(([name]) => name.split('/').length <= 3 && size(dumps[name]) >= 512 * 1024)
  .sort((a, b) => a[0].localeCompare(b[0]));
for (const [name, d] of rows) console.log(`  ${mib(size(d))}  ${name}`);
await browser.close();
server.close();
