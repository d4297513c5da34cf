// Keeps every file of one build in a cache named after it, so that after one
// visit the game loads and plays without a network; a new build installs a
// new cache and drops the old one. Paths are relative to this script, so the
// folder works from any static host and any sub-path.
//
// The files the game fetches only when it needs them (the backgrounds not
// shown by default) go into a second, lasting cache as they are first
// fetched, under their name and the hash of their bytes: a new build keeps
// every one whose bytes it did not change, so offline still has every
// background that was ever shown.
'use strict';
const CACHE = 'quillmoor-desk-@VERSION@';
const FETCHED = 'quillmoor-desk-fetched';
const FILES = @FILES@;
const LAZY = @LAZY@;

// The address a lazy file is asked for -> the key of this build's bytes of it.
const lazyKeys = new Map(Object.entries(LAZY).map(([name, hash]) =>
  [new URL(name, self.location).href, new URL(`${name}?v=${hash}`, self.location).href]));

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

async function dropOldCopies() {
  const keys = await caches.keys();
  await Promise.all(keys.filter((k) => k.startsWith('quillmoor-desk-') && k !== CACHE && k !== FETCHED)
    .map((k) => caches.delete(k)));
  const fetched = await caches.open(FETCHED);
  const current = new Set(lazyKeys.values());
  await Promise.all((await fetched.keys()).filter((r) => !current.has(r.url)).map((r) => fetched.delete(r)));
}

self.addEventListener('activate', (event) => {
  event.waitUntil(dropOldCopies().then(() => self.clients.claim()));
});

async function lazyFile(request, key) {
  const fetched = await caches.open(FETCHED);
  const hit = await fetched.match(key);
  if (hit) return hit;
  const response = await fetch(request);
  if (response.ok) await fetched.put(key, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  url.search = '';
  const key = lazyKeys.get(url.href);
  if (key) {
    event.respondWith(lazyFile(event.request, key));
    return;
  }
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
