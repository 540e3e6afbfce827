// The page in a real browser window under Xvfb with the Finnish or the US layout, typed with
// xdotool, so that the layout and a dead key go through the browser's own keyboard handling.
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';

import {browserOrSkip, cp437, missingTool, ownTemporaryFolder, pageTexts, readScreen, serveSite,
  sleep, testInEngines, waitForScreen} from './harness.mjs';

ownTemporaryFolder();

// An X server on a free display number; -noreset keeps the layout when a client disconnects.
async function startXvfb() {
  const server = spawn('Xvfb', ['-displayfd', '3', '-noreset', '-screen', '0', '1024x768x24'],
                       {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  const display = await new Promise((resolve, reject) => {
    let text = '';
    server.on('error', reject);
    server.on('exit', () => reject(new Error('Xvfb ended at start')));
    server.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n')) resolve(':' + text.trim());
    });
  });
  return {display, stop: () => server.kill()};
}

function xdotool(env, ...args) {
  return execFileSync('xdotool', args, {env, encoding: 'utf8'}).trim();
}

// The page in a browser window on a fresh X server with the layout set (setxkbmap's arguments),
// focused and clicked as a person would; `body` gets (page, env, window).
async function inWindow(t, engine, body, layout = ['fi']) {
  let x;
  try {
    x = await startXvfb();
  } catch (error) {
    missingTool(t, `Xvfb cannot start: ${error.message}`);
    return;
  }
  const env = {...process.env, DISPLAY: x.display};
  const server = await serveSite();
  let browser = null;
  try {
    execFileSync('setxkbmap', layout, {env});
    browser = await browserOrSkip(t, {engine, headless: false, env});
    if (!browser) return;
    const page = (await browser.pages())[0] ?? (await browser.newPage());
    await page.goto(server.url);
    await waitForScreen(page, (s) => s.introShown);
    const window = xdotool(env, 'search', '--sync', '--onlyvisible', '--class', engine).split('\n')[0];
    // Without a window manager the window gets keys only once it has been clicked; the left
    // margin is page, not picture, whose click would ask for full screen.
    await page.bringToFront();
    xdotool(env, 'windowfocus', '--sync', window);
    xdotool(env, 'mousemove', '--window', window, '5', '200', 'click', '1');
    await body(page, env, window);
  } finally {
    await browser?.close();
    await server.close();
    x.stop();
  }
}

testInEngines('in a window with the Finnish layout a dead key composes: ¨ then u types ü', async (t, engine) => {
  await inWindow(t, engine, async (page, env) => {
    xdotool(env, 'key', '--delay', '50', 'x');
    await waitForScreen(page, (s) => s.nameEntryShown);
    // ö and Å from their own keys, then the dead diaeresis and u.
    xdotool(env, 'key', '--delay', '50', 'odiaeresis', 'shift+aring', 'dead_diaeresis', 'u');
    const screen = await waitForScreen(page, (s) => s.contains(129), 5000).catch(() => null);
    await sleep(200);  // a doubled letter would come now
    const blankOrCursor = (c) => c === 32 || c === 95;
    const typed = [...(await readScreen(page)).row(4)].filter((c) => !blankOrCursor(c));
    assert.ok(screen, 'no ü on the screen');
    assert.deepEqual(typed, [148, 143, 129], `the name field holds ${typed}`);
  });
// Firefox under Xvfb composes nothing here, with or without a window manager: the dead key and
// the u reach the page as two keys.
}, {only: ['chromium']});

// The browser's own handling of Esc in full screen shows only in a real window: Chromium's
// keyboard lock hands the first Esc to the game, Firefox takes it to leave full screen.
testInEngines('in full screen the first Esc is the game\'s where the browser can lock it', async (t, engine) => {
  await inWindow(t, engine, async (page, env) => {
    const full = () => page.evaluate(() => document.fullscreenElement !== null);
    await page.click('#screen');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    if (engine === 'chromium') await page.waitForFunction(() => window.sormilotPage.escapeLocked);
    xdotool(env, 'key', 'Escape');
    if (engine === 'chromium') {
      await waitForScreen(page, (s) => s.nameEntryShown, 5000);
      assert.ok(await full(), 'still in full screen');
    } else {
      // The page has told what that Esc will do.
      await page.waitForFunction((told) => document.getElementById('status').textContent === told,
                                 {timeout: 5000}, pageTexts().escFirst);
      await page.waitForFunction(() => document.fullscreenElement === null, {timeout: 5000});
      assert.ok((await readScreen(page)).introShown, 'the game did not get the Esc');
      xdotool(env, 'key', 'Escape');
      await waitForScreen(page, (s) => s.nameEntryShown, 5000);
    }
  });
});

// The X server's keycode of a key is its PC scan code and 8; the home keys' are 30-33, 36-39.
const kHomeKeycodes = [30, 31, 32, 33, 36, 37, 38, 39].map((scanCode) => String(scanCode + 8));

// Chromium tells the page the layout; Firefox does not, so its labels stay the Finnish ones.
testInEngines('in a window with the US layout the keys count by place, labelled as the browser can', async (t, engine) => {
  await inWindow(t, engine, async (page, env) => {
    const key = (...keys) => xdotool(env, 'key', '--delay', '50', ...keys);
    key('x');
    await waitForScreen(page, (s) => s.nameEntryShown);
    key('J', 'i', 'm', 'Return');
    const instructions = await waitForScreen(page, (s) => s.instructionsShown);
    const littleFinger = engine === 'chromium' ? ';' : 'Ö';
    assert.ok(instructions.readsAt(17, 1, ` ${littleFinger} = oikean käden pikkusormi`, 10),
              `the right little finger's line reads ${instructions.row(17)}`);
    key('space');
    const labels = (screen) => Buffer.from([16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56]
      .map((col) => screen.codeAt(7, col) ?? 63));
    const first = await waitForScreen(page, (s) => s.target() !== null);
    assert.deepEqual(labels(first), cp437(engine === 'chromium' ? 'ASDFGHJKL;\'' : 'ASDFGHJKLÖÄ'));
    // Each newly ringed key struck at its place; a wrong key would leave the ring where it is.
    let answered = null;
    for (const until = Date.now() + 120000; Date.now() < until;) {
      const screen = await readScreen(page);
      if (screen.endMessageShown) break;
      const seen = screen.target();
      if (seen && (!answered || seen.key !== answered.key || seen.correct !== answered.correct)) {
        answered = seen;
        key(kHomeKeycodes[seen.key - 1]);
      } else {
        await sleep(5);
      }
    }
    assert.ok((await readScreen(page)).endMessageShown, `the test stopped at ${answered?.correct}`);
  }, ['us']);
});

// The seconds of the elapsed time on the test screen (" 0 : 12 ").
function elapsedSeconds(screen) {
  return parseInt(screen.row(3).toString('latin1').slice(69, 77).split(':')[1], 10);
}

testInEngines('another tab in front during the test stops its clock, and the ring comes back timed anew', async (t, engine) => {
  await inWindow(t, engine, async (page, env, window) => {
    xdotool(env, 'key', '--delay', '50', 'x');
    await waitForScreen(page, (s) => s.nameEntryShown);
    xdotool(env, 'key', '--delay', '50', 'T', 'a', 'u', 'k', 'o', 'Return');
    await waitForScreen(page, (s) => s.instructionsShown);
    xdotool(env, 'key', 'space');
    let screen = await waitForScreen(page, (s) => s.target() !== null);
    const ringed = screen.target();

    const other = await page.browser().newPage();
    await other.bringToFront();
    const away = (s) => s.readsAt(15, 20, 'Tauko: peli ei saa näppäimiä.', 10) &&
      s.readsAt(16, 20, 'Kello seisoo, kunnes palaat.', 10);
    screen = await waitForScreen(page, away, 10000);
    assert.equal(screen.target(), null, 'a key is ringed while the page is away');
    const seconds_before = elapsedSeconds(screen);
    await sleep(4000);

    await page.bringToFront();
    xdotool(env, 'windowfocus', '--sync', window);
    screen = await waitForScreen(page, (s) => s.target() !== null && !away(s), 10000);
    assert.deepEqual(screen.target(), ringed, 'another key was ringed');
    assert.ok(elapsedSeconds(screen) <= seconds_before + 1,
              `the time away was counted: ${seconds_before} s, then ${elapsedSeconds(screen)} s`);
  });
});
