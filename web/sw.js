// The page offline: on the first visit this worker keeps the site's files (the list
// and the cache's name, from a hash of their content, are written in at build time by
// make_offline.mjs) and from then on serves them from its cache, with or without a
// network. A new build has a new name: its worker, once installed, takes over and
// drops the old cache, so that the next load is the new site. Only this origin's files
// are ever asked for.
const CACHE = "balistra-dev";
const FILES = [];

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    // The first visit's page has just loaded the files it shows, and the browser keeps
    // them: the first install takes those copies, so that the visit downloads each file
    // once. A later build's worker asks the server for each file, fresh (never an older
    // copy from the browser's cache).
    const first = !(await caches.keys()).some((name) => name.startsWith("balistra-"));
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES.map((file) => new Request(file, { cache: first ? "force-cache" : "reload" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("balistra-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = (await cache.match(request, { ignoreSearch: true })) ??
      (request.mode === "navigate" ? await cache.match(new URL("./", self.registration.scope)) : undefined);
    return kept ?? fetch(request);
  })());
});
