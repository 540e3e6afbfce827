// Keeps the page playable offline: every file of the site is fetched from the network when it
// answers, so a new build is seen at once, and kept; without a network the kept copy serves.
'use strict';

var kCache = 'sormilot-site';
var kSiteFiles = ['./', 'index.html', 'texts.js', 'page.js', 'sormilot.js', 'sormilot.wasm',
                  'manifest.webmanifest', 'icons/32x32/apps/sormilot.png',
                  'icons/256x256/apps/sormilot.png'];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(kCache).then(function(cache) {
    return cache.addAll(kSiteFiles);
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function(response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(kCache).then(function(cache) { return cache.put(request, copy); });
    }
    return response;
  }, function(error) {
    return caches.match(request, {ignoreSearch: true}).then(function(kept) {
      if (kept) return kept;
      throw error;
    });
  }));
});
