// The web folder carries the licences of what it bundles as files of its own,
// so whoever copies the folder to a host copies them with it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { SITE } from './browser.mjs';

test('the web folder carries the project licence, the notice and the font licence, and the service worker caches them', () => {
  const sw = readFileSync(join(SITE, 'sw.js'), 'utf8');
  for (const [file, says] of [
    ['LICENSE', /MIT License/],
    ['NOTICE', /The web version[\s\S]*SDL2_ttf[\s\S]*SDL2_image[\s\S]*SDL2_mixer[\s\S]*FreeType[\s\S]*libplist/],
    ['LICENSE-LiberationSans.txt', /SIL Open Font License/],
  ]) {
    assert.match(readFileSync(join(SITE, file), 'utf8'), says, file);
    assert.ok(sw.includes(JSON.stringify(file)), `${file} is not in the service worker's list`);
  }
});
