// The web page in headless Chromium and Firefox: whole games typed with each driver's key events,
// and the canvas read back as palette indices.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {browserOrSkip, cp437, freshDirectory, Keys, ownTemporaryFolder, pageTexts, playGame,
        serveSite, sleep, storedList, testInEngines, waitForScreen, withSite} from './harness.mjs';

ownTemporaryFolder();

const listWriter = process.env.SORMILOT_LIST_WRITER ??
                   path.resolve('../../build/checks/tests/sormilot_list_writer');

// The list's file as the desktop game writes it for these entries.
function desktopList(t, entries) {
  const file = path.join(freshDirectory(t, 'sormilot-desktop-'), 'sormilot.top');
  execFileSync(listWriter, [file, ...entries.flatMap(([score, name]) => [String(score), name])]);
  return fs.readFileSync(file);
}

function includes(bytes, text) {
  return Buffer.from(bytes ?? []).includes(cp437(text));
}

// The list saved by the page's download button into `directory`, where the browser was told to
// put its downloads.
async function download(page, directory) {
  await page.click('#download');
  const file = path.join(directory, 'sormilot.top');
  // Firefox makes the file empty first and writes it through a .part file beside it.
  const done = () => fs.existsSync(file) && fs.statSync(file).size > 0 &&
                     !fs.readdirSync(directory).some((name) => name.endsWith('.part'));
  for (let i = 0; i < 200 && !done(); ++i) await sleep(50);
  return fs.readFileSync(file);
}

async function statusLine(page) {
  return page.$eval('#status', (element) => element.textContent);
}

testInEngines('a whole game with a Finnish name, its list downloaded as the desktop file and a desktop list uploaded', async (t, engine) => {
  const downloads = freshDirectory(t, 'sormilot-downloads-');
  await withSite(t, {engine, downloads}, async ({server, browser}) => {
    const page = await browser.newPage();
    await page.goto(server.url, {waitUntil: 'domcontentloaded'});
    const keys = await Keys.of(page);
    // Struck while the page loads, before the game has drawn anything: it must wait, not vanish.
    const framesBefore = await page.evaluate(() => window.sormilotPage.frames.length);
    await keys.press('x');
    assert.equal(framesBefore, 0, 'the key came too late to test the queue');
    await waitForScreen(page, (s) => s.nameEntryShown);

    const name = 'Åke Hölmä';
    const {struck, menu} = await playGame(page, keys, name, {fromIntro: false});
    assert.equal(struck, 100);
    assert.ok(menu.readsAt(12, 15, `1. ${name}`), 'the new entry heads the list');
    assert.equal(menu.row(28).toString('latin1').trim(), '', 'nothing to tell below the menu');
    const score = Number(menu.row(12).subarray(36, 50).toString('latin1').trim());
    assert.ok(score > 0, `score ${score}`);

    await keys.press('Enter');  // the menu's first item: the reaction times
    await waitForScreen(page, (s) => s.detailsShown);
    await keys.press('Escape');
    await waitForScreen(page, (s) => s.menuShown);

    assert.deepEqual(await download(page, downloads), desktopList(t, [[score, name]]));

    const desktop = desktopList(t, [[4321, 'Äiti Öhman'], [1234, 'Åsa']]);
    const upload = path.join(freshDirectory(t, 'sormilot-upload-'), 'sormilot.top');
    fs.writeFileSync(upload, desktop);
    // The upload shows what the file holds and asks first: cancelled, the list stays.
    const choose = async (button) => {
      await (await page.$('#upload')).uploadFile(upload);
      await page.waitForSelector('#upload-dialog[open]');
      const preview = await page.$eval('#upload-preview', (e) => e.textContent);
      await page.click(`#upload-dialog button[value=${button}]`);
      return preview;
    };
    assert.equal(await choose('cancel'), '1. Äiti Öhman  4321\n2. Åsa  1234');
    fs.rmSync(path.join(downloads, 'sormilot.top'));
    assert.deepEqual(await download(page, downloads), desktopList(t, [[score, name]]));

    // A success is told as one, and the line goes away by itself.
    await page.evaluate(() => { window.sormilotPage.lineFor_ms = 300; });
    await choose('replace');
    await page.waitForSelector('#status.success');
    assert.equal(await statusLine(page), 'Lista tuotiin; se näkyy seuraavassa top-10-listassa.');
    await page.waitForFunction(() => document.getElementById('status').textContent === '');
    fs.rmSync(path.join(downloads, 'sormilot.top'));
    assert.deepEqual(await download(page, downloads), desktop);
  });
});

testInEngines('the list is kept across a browser restart on one profile, and the menu ends the game', async (t, engine) => {
  const server = await serveSite();
  const profile = freshDirectory(t, 'sormilot-kept-profile-');
  let browser = await browserOrSkip(t, {engine, profile});
  if (!browser) return server.close();
  try {
    let page = await browser.newPage();
    await page.goto(server.url);
    const keys = await Keys.of(page);
    await playGame(page, keys, 'Eka Pelaaja');
    await keys.type('3');
    await keys.press('Enter');
    await page.waitForSelector('#ended:not([hidden])', {timeout: 10000});
    assert.match(await page.$eval('#ended', (e) => e.textContent), /Peli on päättynyt/);
    await browser.close();

    browser = await browserOrSkip(t, {engine, profile});
    page = await browser.newPage();
    await page.goto(server.url);
    await waitForScreen(page, (s) => s.introShown);
    assert.ok(includes(await storedList(page), 'Eka Pelaaja'), 'the list survived the restart');
  } finally {
    await browser?.close();
    await server.close();
  }
});

testInEngines('two pages playing at once keep both results', async (t, engine) => {
  await withSite(t, {engine}, async ({server, browser}) => {
    const pages = [await browser.newPage(), await browser.newPage()];
    // Both have read the empty list before either saves.
    for (const page of pages) {
      await page.goto(server.url);
      await waitForScreen(page, (s) => s.introShown);
    }
    const names = ['Yksi Ykkönen', 'Kaksi Kakkonen'];
    await Promise.all(pages.map(async (page, i) => playGame(page, await Keys.of(page), names[i])));
    const third = await browser.newPage();
    await third.goto(server.url);
    await waitForScreen(third, (s) => s.introShown);
    const list = await storedList(third);
    for (const name of names) assert.ok(includes(list, name), `${name} was kept`);
  });
});

// The page itself holds the list's lock, as another page would, and counts the game's tries.
function holdTheListLock() {
  return new Promise((held) => {
    const locks = navigator.locks;
    const request = locks.request.bind(locks);
    window.lockTries = [];
    locks.request = (name, options, ...rest) => {
      if (options && options.ifAvailable) window.lockTries.push(performance.now());
      return request(name, options, ...rest);
    };
    request('sormilot-top-ten', () => new Promise((release) => {
      window.releaseHold = () => {
        window.releasedAt = performance.now();
        release();
      };
      held();
    }));
  });
}

testInEngines('a save waits for the lock that another page holds and follows its release at once', async (t, engine) => {
  await withSite(t, {engine}, async ({server, browser}) => {
    const page = await browser.newPage();
    await page.goto(server.url);
    await waitForScreen(page, (s) => s.introShown);
    await page.evaluate(holdTheListLock);
    const name = 'Odottava Olli';
    const played = playGame(page, await Keys.of(page), name);
    await page.waitForFunction(() => window.lockTries.length > 0, {timeout: 120000});
    await sleep(500);
    await page.evaluate(() => window.releaseHold());
    await played;
    const {tries, released} =
        await page.evaluate(() => ({tries: window.lockTries, released: window.releasedAt}));
    // Trying every few milliseconds would have tried dozens of times.
    assert.ok(tries.length <= 4, `${tries.length} tries while the lock was held`);
    const followed = tries.at(-1) - released;
    assert.ok(followed >= 0 && followed < 100, `the save tried ${followed} ms after the release`);
    assert.ok(includes(await storedList(page), name), 'the result was kept');
    const line = await statusLine(page);
    assert.ok(!line.includes(pageTexts().listNotLocked), line);
  });
});

// Only Chromium's DevTools protocol can shrink an origin's quota.
testInEngines('a save the browser refuses is reported below the picture and below the menu, and the menu still answers', async (t) => {
  await withSite(t, {}, async ({server, browser}) => {
    const page = await browser.newPage();
    const errors = [];
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    await page.goto(server.url);
    await waitForScreen(page, (s) => s.introShown);
    const session = await page.createCDPSession();
    await session.send('Storage.overrideQuotaForOrigin',
                       {origin: new URL(server.url).origin, quotaSize: 1});

    const keys = await Keys.of(page);
    const {menu} = await playGame(page, keys, 'Täysi Levy');
    assert.ok(menu.readsAt(12, 15, '1. Täysi Levy'), 'the entry stays in memory');
    assert.ok(menu.readsAt(28, 2, 'Listaa ei voitu tallentaa tiedostoon sormilot.top.', 11),
              'the player is told on the game\'s own screen');
    assert.equal(await statusLine(page), 'Tulosta ei saatu tallennettua selaimeen: se näkyy ' +
                 'listassa vain tämän pelin ajan.', 'the player reads what it means in Finnish');
    assert.ok(errors.some((e) => e.startsWith('sormilot: the top-ten list was not saved')));

    await keys.press('Enter');
    await waitForScreen(page, (s) => s.detailsShown, 5000);
  });
}, {only: ['chromium']});

testInEngines('a key struck in the pause before the test leaves the page running', async (t, engine) => {
  await withSite(t, {engine}, async ({server, browser}) => {
    const page = await browser.newPage();
    await page.goto(server.url);
    const keys = await Keys.of(page);
    await waitForScreen(page, (s) => s.introShown);
    await keys.press('x');
    await waitForScreen(page, (s) => s.nameEntryShown);
    await keys.type('Tauko');
    await keys.press('Enter');
    await waitForScreen(page, (s) => s.instructionsShown);
    // The longest the page's own timers wait from the start of the pause to its end.
    await page.evaluate(() => {
      window.longestStall = 0;
      let last = performance.now();
      const end = last + 2500;
      (function tick() {
        const now = performance.now();
        window.longestStall = Math.max(window.longestStall, now - last);
        last = now;
        if (now < end) setTimeout(tick, 5);
      })();
    });
    await keys.press(' ');
    await sleep(100);
    await keys.press('x');
    await sleep(2600);
    const stall_ms = await page.evaluate(() => window.longestStall);
    assert.ok(stall_ms < 500, `the page stood still for ${stall_ms.toFixed(0)} ms`);
    await waitForScreen(page, (s) => s.target() !== null);
  });
});

// The switch, remembered; then the whole page and a whole game in English, with a list the game
// reads only in part, so that a problem line is told in English too.
testInEngines('the page switches to English, remembers it across a reload and plays a whole game in it', async (t, engine) => {
  await withSite(t, {engine}, async ({server, browser}) => {
    const page = await browser.newPage();
    await page.goto(server.url);
    assert.equal((await waitForScreen(page, (s) => s.introShown)).shownIn('intro'), 'fi',
                 'Finnish unless chosen');
    const shown = () => page.evaluate(() => ({
      lang: document.documentElement.lang,
      title: document.title,
      download: document.getElementById('download').textContent,
      switchTo: document.getElementById('language').textContent,
    }));
    const fi = pageTexts('fi');
    assert.deepEqual(await shown(),
                     {lang: 'fi', title: fi.title, download: fi.download, switchTo: 'In English'});

    await Promise.all([page.waitForNavigation(), page.click('#language')]);
    assert.equal((await waitForScreen(page, (s) => s.introShown)).shownIn('intro'), 'en');
    // Remembered: a reload, and the page's plain address, come back in English.
    await page.goto(server.url);
    assert.equal((await waitForScreen(page, (s) => s.introShown)).shownIn('intro'), 'en');
    const en = pageTexts('en');
    assert.deepEqual(await shown(),
                     {lang: 'en', title: en.title, download: en.download, switchTo: 'Suomeksi'});
    const side = await page.$eval('#side', (e) => e.innerText);
    for (const name of ['about', 'needs', 'fullscreen', 'listKept']) {
      assert.ok(side.includes(en[name]), `the page tells ${name} in English`);
    }
    assert.ok(side.includes(engine === 'chromium' ? en.escLocked : en.escFirst),
              'what Esc does in full screen, in English');
    // The app to install: the manifest the browser reads, where it tells (Chromium).
    const manifestUrl = engine === 'chromium'
      ? (await (await page.createCDPSession()).send('Page.getAppManifest')).url
      : await page.$eval('link[rel=manifest]', (e) => e.href);
    const manifest = await page.evaluate(async (url) => (await fetch(url)).json(), manifestUrl);
    assert.deepEqual([manifest.lang, manifest.name], ['en', en.title], 'the app to install');

    const partial = path.join(freshDirectory(t, 'sormilot-upload-'), 'sormilot.top');
    fs.writeFileSync(partial, ' 300 \r\nAa\r\n 1E+39 \r\nBb\r\n');
    await (await page.$('#upload')).uploadFile(partial);
    await page.waitForSelector('#upload-dialog[open]');
    assert.equal(await page.$eval('#upload-dialog p', (e) => e.textContent), en.uploadAsk);
    await page.click('#upload-dialog button[value=replace]');
    await page.waitForSelector('#status.success');
    assert.equal(await statusLine(page), en.uploadDone);

    const keys = await Keys.of(page);
    const {struck, menu} = await playGame(page, keys, 'Wolfgang Amadeus');
    assert.equal(struck, 100);
    assert.equal(menu.shownIn('menu'), 'en');
    assert.ok(menu.readsAt(1, 19, 'Your results, Wolfgang Amadeus:'));
    assert.ok(menu.readsAt(24, 2, '1. I want to see my reaction times in detail.'));
    assert.equal(await statusLine(page), en.listReadInPart, 'the player reads it in English');
    await keys.press('Enter');
    assert.equal((await waitForScreen(page, (s) => s.detailsShown)).shownIn('details'), 'en');
    await keys.press(' ');
    await waitForScreen(page, (s) => s.menuShown);
    await keys.type('3');
    await keys.press('Enter');
    await page.waitForSelector('#ended:not([hidden])', {timeout: 10000});
    assert.equal(await page.$eval('#ended p', (e) => e.textContent), en.ended);
    assert.ok(includes(await storedList(page), 'Wolfgang Amadeus'), 'the list is the same file');

    await page.goto(server.url);
    await waitForScreen(page, (s) => s.introShown);
    await Promise.all([page.waitForNavigation(), page.click('#language')]);
    assert.equal((await waitForScreen(page, (s) => s.introShown)).shownIn('intro'), 'fi',
                 'and back to Finnish');
  });
});
