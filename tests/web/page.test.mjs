// The page around the game in headless Chromium and Firefox: where the picture goes at each
// window size and device pixel ratio, what a first-time visitor reads, what the page says when
// the game cannot load or has no keyboard, a private window, and play with no network.
import assert from 'node:assert/strict';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {browserOrSkip, engineOf, Keys, ownTemporaryFolder, pageTexts, playGame, readScreen,
        serveSite, siteDir, sleep, testInEngines, waitForScreen, withSite} from './harness.mjs';

ownTemporaryFolder();

const texts = pageTexts();

async function openPage(browser, url, viewport) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  await page.goto(url);
  return page;
}

const rectOf = (page, selector) => page.$eval(selector, (element) => {
  const r = element.getBoundingClientRect();
  return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width};
});

// The window (CSS pixels), its device pixel ratio, and the device pixels each picture pixel
// must take: the largest whole number that fits, or the picture shrunk to the window.
const kWindows = [
  {width: 1920, height: 993, deviceScaleFactor: 1, factor: 2, beside: true},
  {width: 1280, height: 800, deviceScaleFactor: 1.25, factor: 2, beside: false},
  {width: 1745, height: 903, deviceScaleFactor: 1.1, factor: 2, beside: true},
  {width: 1280, height: 720, deviceScaleFactor: 1.5, factor: 2, beside: true},
  {width: 900, height: 560, deviceScaleFactor: 1, factor: 1, beside: true},
  {width: 500, height: 400, deviceScaleFactor: 1, factor: 'shrunk', beside: false},
];

testInEngines('the picture takes the largest whole scale in device pixels, whole, clear of the texts', async (t, engine) => {
  await withSite(t, {engine}, async ({server, browser}) => {
    for (const {factor, beside, ...viewport} of kWindows) {
      const what = `${viewport.width} x ${viewport.height} at ${viewport.deviceScaleFactor}`;
      const page = await openPage(browser, server.url, viewport);
      await waitForScreen(page, (s) => s.introShown);
      const ratio = await page.evaluate(() => window.devicePixelRatio);
      assert.ok(Math.abs(ratio - viewport.deviceScaleFactor) < 1e-6, `${what}: ratio ${ratio}`);
      const picture = await rectOf(page, '#screen');
      const side = await rectOf(page, '#side');
      const device_w = Math.round(picture.width * ratio);
      if (factor === 'shrunk') {
        assert.ok(device_w < 640 && picture.width >= viewport.width - 20, `${what}: ${device_w}`);
      } else {
        assert.equal(device_w, 640 * factor, what);
        assert.ok(Math.abs(picture.width * ratio - device_w) < 0.05, `${what}: whole device pixels`);
      }
      assert.ok(picture.left >= 0 && picture.top >= 0 && picture.right <= viewport.width + 0.5 &&
                picture.bottom <= viewport.height + 0.5, `${what}: the picture is whole`);
      const apart = side.left >= picture.right - 0.5 || side.top >= picture.bottom - 0.5;
      assert.ok(apart, `${what}: the texts keep out of the picture`);
      assert.equal(side.top < picture.bottom - 0.5, beside, `${what}: texts beside the picture`);
      await page.close();
    }
    // A zoom to 125 % of an open page in a 1920 x 1080 window: fewer CSS pixels, each of more
    // device pixels; the picture keeps its 1280 device pixels.
    const page = await openPage(browser, server.url, {width: 1920, height: 1080, deviceScaleFactor: 1});
    await waitForScreen(page, (s) => s.introShown);
    await page.setViewport({width: 1536, height: 864, deviceScaleFactor: 1.25});
    await page.waitForFunction(() => window.sormilotPage.placement.ratio === window.devicePixelRatio,
                               {timeout: 5000});
    const picture = await rectOf(page, '#screen');
    assert.equal(Math.round(picture.width * 1.25), 1280);
  });
});

testInEngines('a first-time visitor is told what the page is, and Tab reaches its buttons', async (t, engine) => {
  await withSite(t, {engine}, async ({server, browser}) => {
    const page = await openPage(browser, server.url, {width: 1920, height: 993});
    await waitForScreen(page, (s) => s.introShown);
    assert.match(await page.title(), /reaktiotesti/);
    const side = await page.$eval('#side', (e) => e.innerText);
    for (const name of ['about', 'needs', 'fullscreen', 'listKept']) {
      assert.ok(side.includes(texts[name]), `the page tells ${name}`);
    }
    assert.ok(side.includes(engine === 'chromium' ? texts.escLocked : texts.escFirst),
              'what Esc does in full screen in this browser');
    assert.equal(await page.$eval('#screen', (e) => e.getAttribute('aria-label')),
                 texts.canvasLabel);
    const icon = await page.evaluate(async () => {
      const response = await fetch(document.querySelector('link[rel=icon]').href);
      return [response.status, response.headers.get('content-type')];
    });
    assert.deepEqual(icon, [200, 'image/png']);

    const keys = await Keys.of(page);
    const focused = () => page.evaluate(() => document.activeElement.id);
    await keys.press('Tab');
    assert.equal(await focused(), 'download');
    await keys.press('Tab');
    assert.equal(await focused(), 'upload-button');
    // Esc on a button gives the keys back to the game, and is not the game's.
    await keys.press('Escape');
    assert.equal(await focused(), 'keys');
    await sleep(200);  // the game would have left the intro by now
    assert.ok((await readScreen(page)).introShown);
    // Any other key but those that work the button goes to the game.
    await keys.press('Tab');
    await keys.press('x');
    await waitForScreen(page, (s) => s.nameEntryShown, 5000);
    assert.equal(await focused(), 'keys');
  });
});

testInEngines('a page that cannot load the game says why and what to do', async (t, engine) => {
  await withSite(t, {engine}, async ({server, browser}) => {
    const cases = [
      [server.url, texts.notLoaded],
      [pathToFileURL(path.join(siteDir, 'index.html')).href, texts.fromFiles],
    ];
    for (const [url, told] of cases) {
      const page = await openPage(browser, url);
      await page.waitForSelector('#notice:not([hidden])', {timeout: 10000});
      assert.equal(await page.$eval('#notice', (e) => e.textContent), told, url);
      assert.ok(await page.$eval('#download', (e) => e.disabled), `${url}: no list to load`);
      await page.close();
    }
  }, siteDir, {missing: ['sormilot.wasm']});
});

testInEngines('a private window is told that the list lasts only as long as the window', async (t) => {
  const options = {engine: 'firefox', prefs: {'browser.privatebrowsing.autostart': true}};
  await withSite(t, options, async ({server, browser}) => {
    const page = await openPage(browser, server.url);
    await waitForScreen(page, (s) => s.introShown);
    await page.waitForSelector('#private-note:not([hidden])', {timeout: 5000});
  });
}, {only: ['firefox']});

testInEngines('a phone without a keyboard is told so instead of a cut-off picture', async (t) => {
  await withSite(t, {}, async ({server, browser}) => {
    const page = await browser.newPage();
    await page.emulate({viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
                                   hasTouch: true}, userAgent: await browser.userAgent()});
    await page.goto(server.url);
    await page.waitForSelector('#notice:not([hidden])');
    assert.equal(await page.$eval('#notice', (e) => e.textContent), texts.noKeyboard);
    // A keyboard after all: its first key shows the game.
    const keys = await Keys.of(page);
    await keys.press('x');
    await waitForScreen(page, (s) => s.nameEntryShown, 5000);
    assert.ok(await page.$eval('#notice', (e) => e.hidden));
  });
}, {only: ['chromium']});

// Only Chromium's DevTools protocol reports whether the browser would offer to install it.
testInEngines('after one visit the page installs as an app and plays a whole game offline', async (t, engine) => {
  const server = await serveSite();
  let online = true;
  const browser = await browserOrSkip(t, {engine});
  if (!browser) return server.close();
  try {
    const page = await openPage(browser, server.url);
    await waitForScreen(page, (s) => s.introShown);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 20000});
    if (engineOf(page) === 'chromium') {
      const session = await page.createCDPSession();
      const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
    }
    await server.close();
    online = false;
    await page.reload();
    const keys = await Keys.of(page);
    const {struck, menu} = await playGame(page, keys, 'Ilman Verkkoa');
    assert.equal(struck, 100);
    assert.ok(menu.readsAt(12, 15, '1. Ilman Verkkoa'));
  } finally {
    await browser.close();
    if (online) await server.close();
  }
});
