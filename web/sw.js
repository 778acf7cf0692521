// Keeps the game playable offline: every file of this build is cached on install, and answers
// come from the cache first. A new build has a new version, so its files replace the old ones.
const VERSION = 'bexani-@BEXANI_VERSION@';
const FILES = [
@BEXANI_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('bexani-') && n !== VERSION)
        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  // The page's own address carries the command line in its query: any of them is the page.
  const key = url.pathname.endsWith('/') || url.pathname.endsWith('/index.html') ? './' : event.request;
  event.respondWith(
    caches.open(VERSION).then((cache) => cache.match(key, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
