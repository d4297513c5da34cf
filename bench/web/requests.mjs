// What a first visit fetches, file by file, with the encoding each went out in:
//   node bench/web/requests.mjs [--site DIR]
// The page that ships has no probe: without one, the deal is waited for by time.
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { PHONE, launchBrowser } from '../../tests/web/browser.mjs';
import { serve } from '../../tests/web/serve.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const i = process.argv.indexOf('--site');
const SITE = i > 0 ? process.argv[i + 1] : join(ROOT, 'build/web');
const server = await serve(SITE, 0);
const sent = [];
server.on('request', (req, res) => {
  let bytes = 0;
  const write = res.write.bind(res), end = res.end.bind(res);
  res.write = (c, ...r) => { if (c) bytes += Buffer.byteLength(c); return write(c, ...r); };
  res.end = (c, ...r) => { if (c && typeof c !== 'function') bytes += Buffer.byteLength(c); return end(c, ...r); };
  res.on('finish', () => sent.push({ url: req.url, status: res.statusCode, bytes,
    encoding: res.getHeader('content-encoding') || '', accepts: req.headers['accept-encoding'] }));
});
const browser = await launchBrowser();
const page = await (await browser.newContext(PHONE)).newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/`);
await page.waitForFunction(() => window.qdState?.started, null, { timeout: 60000 });
if (await page.evaluate(() => typeof Module._qd_probe_state === 'function'))
  await page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._qd_probe_state())).dealt, null, { timeout: 60000 });
else
  await page.waitForTimeout(3000);
await page.evaluate(async () => {
  const reg = await navigator.serviceWorker.ready;
  while (reg.active?.state !== 'activated') await new Promise((ok) => setTimeout(ok, 50));
});
await page.waitForTimeout(500);
await browser.close();
server.close();
let total = 0;
for (const s of sent) {
  total += s.bytes;
  console.log(`${String(s.status).padEnd(4)} ${(s.bytes / 1000).toFixed(1).padStart(8)} kB ${s.encoding.padEnd(5)} ${s.url}`);
}
console.log(`${(total / 1000).toFixed(1)} kB in ${sent.length} responses; the browser accepts: ${sent[0]?.accepts}`);
