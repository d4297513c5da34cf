// A plain static server for the web folder: files as they are, the .br or .gz
// beside a file when the browser takes brotli or gzip, Last-Modified and 304s
// as any static server has them, and no special headers (no COOP/COEP).
//   node serve.mjs DIR [PORT] [HOST]    PORT 0 picks a free one; prints the address.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.data': 'application/octet-stream', '.css': 'text/css', '.txt': 'text/plain',
};

export function serve(dir, port = 0, host = '127.0.0.1') {
  const root = resolve(dir);
  const server = createServer((req, res) => {
    let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) { res.writeHead(403).end(); return; }
    let stat;
    try { stat = statSync(file); } catch { res.writeHead(404).end('not found'); return; }
    if (!stat.isFile()) { res.writeHead(404).end('not found'); return; }
    // Cached copies are checked with the server each time (a new build shows
    // at once), and a copy still current costs a 304 and no body.
    const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
      'Last-Modified': modified.toUTCString(), 'Vary': 'Accept-Encoding',
    };
    const since = Date.parse(req.headers['if-modified-since'] || '');
    if (!Number.isNaN(since) && since >= modified.getTime()) { res.writeHead(304, headers).end(); return; }
    let body = file;
    const accepts = req.headers['accept-encoding'] || '';
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (!new RegExp(`\\b${encoding}\\b`).test(accepts)) continue;
      try {
        const packed = statSync(file + suffix);
        headers['Content-Encoding'] = encoding;
        headers['Content-Length'] = packed.size;
        body = file + suffix;
        break;
      } catch { /* no copy in this encoding */ }
    }
    if (!headers['Content-Length']) headers['Content-Length'] = stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') { res.end(); return; }
    createReadStream(body).pipe(res);
  });
  return new Promise((ok) => server.listen(port, host, () => ok(server)));
}

if (process.argv[1] && resolve(process.argv[1]) === resolve(new URL(import.meta.url).pathname)) {
  const [dir, port = '8080', host = '127.0.0.1'] = process.argv.slice(2);
  if (!dir) { console.error('usage: node serve.mjs DIR [PORT] [HOST]'); process.exit(2); }
  const server = await serve(dir, Number(port), host);
  console.log(`serving ${dir} on http://${host}:${server.address().port}/`);
}
