// The offline copy of the game: on the first visit every file the game needs is put in a cache
// named after this build, and from then on the files come from there, with or without a network.
// A new build has a new version (the publishing step writes it below), so the browser installs
// it beside the old one; the page offers to reload, and the old caches go once the new one runs.
'use strict';
const kVersion = 'dev';
const kCache = 'crate-sort-' + kVersion;
const kFiles = ['./', 'index.html', 'page.css', 'page-text.js', 'page.js', 'crate-sort.js', 'crate-sort.wasm',
  'crate-sort.data', 'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  // Checked with the server past the HTTP cache, so the cache holds this build's files; what the
  // page has just downloaded is answered "not modified" and not sent again.
  event.waitUntil(caches.open(kCache).then((cache) =>
    cache.addAll(kFiles.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('crate-sort-') && n !== kCache).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's "reload" on an update: this build takes over at once.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') { self.skipWaiting(); }
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) { return; }
  event.respondWith(caches.open(kCache).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
