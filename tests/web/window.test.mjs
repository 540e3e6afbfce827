// The page in a real Chromium window under Xvfb with the Finnish layout, typed with xdotool, so
// that the layout and a dead key go through the browser's own keyboard handling.
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {test} from 'node:test';

import {browserOrSkip, missingTool, ownTemporaryFolder, readScreen, serveSite, sleep,
  waitForScreen} from './harness.mjs';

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

// The page in a Chromium window on an X server of its own with the layout set (setxkbmap's
// arguments), the window focused at the intro; `body` gets the page and types with xdotool.
async function inWindow(t, layout, body) {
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
    browser = await browserOrSkip(t, {headless: false, env});
    if (!browser) return;
    const page = (await browser.pages())[0] ?? (await browser.newPage());
    await page.goto(server.url);
    await waitForScreen(page, (s) => s.introShown);
    const window = xdotool(env, 'search', '--sync', '--onlyvisible', '--class', 'chromium').split('\n')[0];
    // Without a window manager the window gets keys only once it has been clicked; the left
    // margin is page, not picture, whose click would ask for full screen.
    await page.bringToFront();
    xdotool(env, 'windowfocus', '--sync', window);
    xdotool(env, 'mousemove', '--window', window, '5', '200', 'click', '1');
    await body(page, (...keys) => xdotool(env, 'key', '--delay', '50', ...keys));
  } finally {
    await browser?.close();
    await server.close();
    x.stop();
  }
}

test('in a window with the Finnish layout a dead key composes: ¨ then u types ü', async (t) => {
  await inWindow(t, ['fi'], async (page, key) => {
    key('x');
    await waitForScreen(page, (s) => s.nameEntryShown);
    // ö and Å from their own keys, then the dead diaeresis and u.
    key('odiaeresis', 'shift+aring', 'dead_diaeresis', 'u');
    const screen = await waitForScreen(page, (s) => s.contains(129), 5000).catch(() => null);
    await sleep(200);  // a doubled letter would come now
    const blankOrCursor = (c) => c === 32 || c === 95;
    const typed = [...(await readScreen(page)).row(4)].filter((c) => !blankOrCursor(c));
    assert.ok(screen, 'no ü on the screen');
    assert.deepEqual(typed, [148, 143, 129], `the name field holds ${typed}`);
  });
});

// The X server's keycode of a key is its PC scan code and 8; the home keys' are 30-33, 36-39.
const kHomeKeycodes = [30, 31, 32, 33, 36, 37, 38, 39].map((scanCode) => String(scanCode + 8));

test('in a window with the US layout the labels are the layout\'s and the keys count by place',
     async (t) => {
  await inWindow(t, ['us'], async (page, key) => {
    key('x');
    await waitForScreen(page, (s) => s.nameEntryShown);
    key('J', 'i', 'm', 'Return');
    const instructions = await waitForScreen(page, (s) => s.instructionsShown);
    assert.ok(instructions.readsAt(17, 1, ' ; = oikean käden pikkusormi', 10),
              `the right little finger's line reads ${instructions.row(17)}`);
    key('space');
    const labels = (screen) => [16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56]
      .map((col) => String.fromCharCode(screen.codeAt(7, col) ?? 63)).join('');
    const first = await waitForScreen(page, (s) => s.target() !== null);
    assert.equal(labels(first), 'ASDFGHJKL;\'');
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
  });
});
