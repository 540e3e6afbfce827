// The page in a real browser window under Xvfb with the Finnish layout, typed with xdotool, so
// that the layout and a dead key go through the browser's own keyboard handling.
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';

import {browserOrSkip, missingTool, ownTemporaryFolder, readScreen, serveSite, sleep,
  testInEngines, waitForScreen} from './harness.mjs';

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

testInEngines('in a window with the Finnish layout a dead key composes: ¨ then u types ü', async (t, engine) => {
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
    execFileSync('setxkbmap', ['fi'], {env});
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
  } finally {
    await browser?.close();
    await server.close();
    x.stop();
  }
// Firefox under Xvfb composes nothing here, with or without a window manager: the dead key and
// the u reach the page as two keys.
}, {only: ['chromium']});
