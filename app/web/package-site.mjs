// Writes the static web folder: the built files and the page, a manifest, the
// service worker with its file list and a cache name made from a hash of
// every file, and a .gz and a .br beside each file that compresses (a static
// server can send either as it is). The files of --lazy DIR are in the folder
// but not in the service worker's copy of the build: the game fetches one when
// it is first needed, and the service worker keeps it from then on (across
// builds, while its bytes stay the same).
//   node package-site.mjs --out DIR --page DIR --theme '#rrggbb' --version V [--lazy DIR] FILE...
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { brotliCompressSync, constants as zlib, gzipSync } from 'node:zlib';

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  if (i < 0 || i + 1 >= args.length) throw new Error(`package-site: ${name} missing`);
  const [value] = args.splice(i, 2).slice(1);
  return value;
};
const out = option('--out'), page = option('--page'), theme = option('--theme'), version = option('--version');
const lazyDir = args.includes('--lazy') ? option('--lazy') : null;
const built = args;

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
for (const file of built) copyFileSync(file, join(out, basename(file)));
const withTheme = (text) => text.replaceAll('@THEME@', theme);
// The page's scripts go out without their whole-line comments, which are for
// whoever reads the source (every first visit would fetch them). They hold no
// template literal across lines, so no such line is inside a string.
const shipped = (name, text) => (name.endsWith('.js') ? text.replace(/^[ \t]*\/\/.*\n/gm, '') : text);
for (const name of readdirSync(page)) {
  if (name === 'sw.js') continue;
  writeFileSync(join(out, name), shipped(name, withTheme(readFileSync(join(page, name), 'utf8'))));
}

const manifest = {
  name: 'Quillmoor Desk',
  short_name: 'Quillmoor',
  description: 'Klondike patience for phones held in portrait.',
  start_url: './',
  scope: './',
  display: 'standalone',
  orientation: 'portrait',
  background_color: theme,
  theme_color: theme,
  icons: [
    { src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
    { src: 'icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
};
writeFileSync(join(out, 'manifest.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');

const files = readdirSync(out).sort();
// The large icons are read by the browser's installer only, from the network
// as it installs: the game's own copy of the build goes without them.
const installerOnly = new Set(['icon-512.png', 'icon-maskable-512.png']);
const hash = createHash('sha256');
for (const name of files) hash.update(name).update(readFileSync(join(out, name)));
const cacheVersion = `${version}-${hash.digest('hex').slice(0, 12)}`;
const lazy = {};
for (const name of lazyDir ? readdirSync(lazyDir).sort() : []) {
  const data = readFileSync(join(lazyDir, name));
  writeFileSync(join(out, name), data);
  lazy[name] = createHash('sha256').update(data).digest('hex').slice(0, 12);
}
const sw = shipped('sw.js', readFileSync(join(page, 'sw.js'), 'utf8'))
  .replace('@VERSION@', cacheVersion)
  .replace('@FILES@', JSON.stringify(['./', ...files.filter((name) => !installerOnly.has(name))]))
  .replace('@LAZY@', JSON.stringify(lazy));
writeFileSync(join(out, 'sw.js'), sw);

// PNGs and the like are compressed already; a compressed copy is kept only where it saves.
for (const name of [...files, 'sw.js']) {
  if (/\.(png|gz|br)$/.test(name)) continue;
  const data = readFileSync(join(out, name));
  const gz = gzipSync(data, { level: 9 });
  if (gz.length < data.length * 0.95) writeFileSync(join(out, name + '.gz'), gz);
  const br = brotliCompressSync(data, {
    params: { [zlib.BROTLI_PARAM_QUALITY]: zlib.BROTLI_MAX_QUALITY, [zlib.BROTLI_PARAM_SIZE_HINT]: data.length },
  });
  if (br.length < data.length * 0.95) writeFileSync(join(out, name + '.br'), br);
}
console.log(`package-site: ${out} (cache ${cacheVersion})`);
