// Writes the static web folder: the built files and the page, a manifest, the
// service worker with its file list and a cache name made from a hash of
// every file, and a .gz beside each file that compresses (a static server can
// send it as it is).
//   node package-site.mjs --out DIR --page DIR --theme '#rrggbb' --version V FILE...
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { gzipSync } from 'node:zlib';

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  if (i < 0 || i + 1 >= args.length) throw new Error(`package-site: ${name} missing`);
  const [value] = args.splice(i, 2).slice(1);
  return value;
};
const out = option('--out'), page = option('--page'), theme = option('--theme'), version = option('--version');
const built = args;

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
for (const file of built) copyFileSync(file, join(out, basename(file)));
const withTheme = (text) => text.replaceAll('@THEME@', theme);
for (const name of readdirSync(page)) {
  if (name === 'sw.js') continue;
  writeFileSync(join(out, name), withTheme(readFileSync(join(page, name), 'utf8')));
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
const hash = createHash('sha256');
for (const name of files) hash.update(name).update(readFileSync(join(out, name)));
const cacheVersion = `${version}-${hash.digest('hex').slice(0, 12)}`;
const sw = readFileSync(join(page, 'sw.js'), 'utf8')
  .replace('@VERSION@', cacheVersion)
  .replace('@FILES@', JSON.stringify(['./', ...files]));
writeFileSync(join(out, 'sw.js'), sw);

// PNGs and the like are compressed already; a .gz is kept only where it saves.
for (const name of [...files, 'sw.js']) {
  if (/\.(png|gz)$/.test(name)) continue;
  const data = readFileSync(join(out, name));
  const gz = gzipSync(data, { level: 9 });
  if (gz.length < data.length * 0.9) writeFileSync(join(out, name + '.gz'), gz);
}
console.log(`package-site: ${out} (cache ${cacheVersion})`);
