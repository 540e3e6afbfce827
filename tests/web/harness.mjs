// What the browser tests share: the site served on 127.0.0.1, Chromium or Firefox started with a
// fresh or a kept profile, keys sent as each engine's driver sends them, and the canvas read back
// as palette indices and code page 437 text.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, test} from 'node:test';
import puppeteer from 'puppeteer-core';

export const siteDir = process.env.SORMILOT_SITE_DIR ?? path.resolve('../../build/web/site');
const glyphFile =
  process.env.SORMILOT_GLYPHS ?? path.resolve('../../build/web/generated/font_glyphs.cpp');

// The page's texts (texts.js) in `language`, as the player reads them.
export function pageTexts(language = 'fi') {
  const window = {};
  new Function('window', fs.readFileSync(path.join(siteDir, 'texts.js'), 'utf8'))(window);
  return window.sormilotTexts[language];
}

// The engines every browser test runs in, by the name puppeteer knows them by.
export const engines = ['chromium', 'firefox'];

function onPath(name) {
  for (const dir of (process.env.PATH ?? '').split(':')) {
    const candidate = path.join(dir, name);
    if (dir && fs.existsSync(candidate)) return candidate;
  }
  return fs.existsSync(`/usr/bin/${name}`) ? `/usr/bin/${name}` : null;
}

// SORMILOT_CHROMIUM and SORMILOT_FIREFOX name other browser binaries.
export function findBrowser(engine) {
  if (engine === 'firefox') return process.env.SORMILOT_FIREFOX ?? onPath('firefox-esr');
  return process.env.SORMILOT_CHROMIUM ?? onPath('chromium');
}

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// The site on a free port; the names in `missing` answer 404, as a half-copied site would.
// `close()` also ends the connections the browser keeps open, so the page is then offline.
export async function serveSite(dir = siteDir, {missing = []} = {}) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory() ||
        missing.includes(path.basename(file))) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': kTypes[path.extname(file)] ?? 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

// Points the temporary folder of this test file, and of the browsers it starts, at a folder of its
// own, removed at the end: what a test leaves there fails the file instead of piling up.
export function ownTemporaryFolder() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'sormilot-web-'));
  process.env.TMPDIR = root;
  after(() => {
    const left = fs.readdirSync(root);
    fs.rmSync(root, {recursive: true, force: true, maxRetries: 5});
    assert.deepEqual(left, [], `left in the temporary folder ${root}`);
  });
}

// A directory of the test's own in the temporary folder, removed with all it holds when the
// test ends.
export function freshDirectory(t, prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  t.after(() => fs.rmSync(dir, {recursive: true, force: true, maxRetries: 5}));
  return dir;
}

// What the Finnish layout types at each key without Shift, as the Keyboard Map API tells it.
const kFinnishLayout = [
  ...[...'abcdefghijklmnopqrstuvwxyz'].map((c) => ['Key' + c.toUpperCase(), c]),
  ...[...'1234567890'].map((c) => ['Digit' + c, c]),
  ['Minus', '+'], ['Equal', '´'], ['BracketLeft', 'å'], ['BracketRight', '¨'], ['Backslash', "'"],
  ['Semicolon', 'ö'], ['Quote', 'ä'], ['Backquote', '§'], ['Comma', ','], ['Period', '.'],
  ['Slash', '-'], ['IntlBackslash', '<'],
];

// Headless Chromium has no keyboard layout of its own and tells a page the US one; the tests
// type as a Finnish keyboard does (`Keys`), so their pages are told the Finnish layout.
// Firefox tells no layout at all.
async function tellFinnishLayout(page) {
  await page.evaluateOnNewDocument((entries) => {
    const layout = new Map(entries);
    Object.defineProperty(navigator.keyboard, 'getLayoutMap', {value: async () => layout});
  }, kFinnishLayout);
  return page;
}

// Chromium's flags keep it from reaching out to the network on its own; puppeteer's preferences
// for Firefox do the same. Without a profile of the caller's, puppeteer makes a fresh one and
// removes it when the browser ends; after a failed start only some time later. Downloads go to
// `downloads`, without asking; `prefs` are Firefox's own.
export async function launchBrowser({engine = 'chromium', profile, headless = true, env,
                                     downloads, prefs = {}} = {}) {
  const executablePath = findBrowser(engine);
  if (!executablePath) throw new Error(`no ${engine} binary on PATH or in /usr/bin`);
  const common = {executablePath, headless, userDataDir: profile, env: env ?? process.env,
                  timeout: 30000, protocolTimeout: 60000};
  if (engine === 'firefox') {
    const downloadPrefs = downloads ? {
      'browser.download.folderList': 2,
      'browser.download.dir': downloads,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
    } : {};
    return puppeteer.launch({...common, browser: 'firefox',
                             extraPrefsFirefox: {...downloadPrefs, ...prefs}});
  }
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({...common, args});
  if (downloads) {
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  }
  if (headless) {
    const newPage = browser.newPage.bind(browser);
    browser.newPage = async (...options) => tellFinnishLayout(await newPage(...options));
  }
  return browser;
}

export const engineOf = (page) => (page.browser().protocol === 'cdp' ? 'chromium' : 'firefox');

// Where CI is set every tool must run, so that a machine without one cannot pass.
const kEveryToolRequired = Boolean(process.env.CI);

// Ends a test whose tool cannot start: skipped, not passed, and failed where CI is set.
export function missingTool(t, reason) {
  if (kEveryToolRequired) {
    throw new Error(`${reason} (CI is set, so a test that cannot run fails)`);
  }
  t.skip(reason);
}

// The lines of a launch error that say why, on one line: the browser's own reason (such as "No
// usable sandbox!") comes after the first line.
export function launchFailure(error) {
  return error.message.split('\n').map((line) => line.trim())
    .filter((line) => line && !/^TROUBLESHOOTING/.test(line)).join(' | ').slice(0, 600);
}

// A browser, or the reason why none starts: those tests are skipped, not passed. Unless the test
// keeps a profile of its own, it gets a fresh one, removed when the test ends.
export async function browserOrSkip(t, options) {
  const engine = options?.engine ?? 'chromium';
  try {
    const profile = options?.profile ?? freshDirectory(t, 'sormilot-profile-');
    return await launchBrowser({...options, engine, profile});
  } catch (error) {
    missingTool(t, `${engine} cannot start: ${launchFailure(error)}`);
    return null;
  }
}

// Serves the site (`serveArgs` as serveSite takes them) and starts a browser with `options`, runs
// `body` with both, and closes both after it; the test is skipped where no browser starts.
export async function withSite(t, options, body, ...serveArgs) {
  const server = await serveSite(...serveArgs);
  const browser = await browserOrSkip(t, options);
  if (!browser) return server.close();
  try {
    return await body({server, browser});
  } finally {
    await browser.close();
    await server.close();
  }
}

// The test once in each engine, its title led by the engine's name; `body` gets (t, engine).
export function testInEngines(title, body, {only = engines} = {}) {
  for (const engine of only) test(`${engine}: ${title}`, (t) => body(t, engine));
}

// Finnish keys as a Finnish keyboard sends them: `code` is the physical key.
const kFinnishKeys = {
  'ö': ['Semicolon', 192], 'Ö': ['Semicolon', 192], 'ä': ['Quote', 222], 'Ä': ['Quote', 222],
  'å': ['BracketLeft', 219], 'Å': ['BracketLeft', 219], ' ': ['Space', 32],
};
const kNamedKeys = {
  Enter: ['Enter', 13, '\r'], Escape: ['Escape', 27], Backspace: ['Backspace', 8],
  Tab: ['Tab', 9], ArrowUp: ['ArrowUp', 38], ArrowDown: ['ArrowDown', 40],
};

// Chromium gets the DevTools protocol's key events, which carry a Finnish keyboard's `code`s;
// Firefox gets WebDriver BiDi's, whose `code` is empty beyond ASCII (the game reads `key`).
export class Keys {
  static async of(page) {
    const keys = new Keys();
    keys.page = page;
    if (engineOf(page) === 'chromium') keys.session = await page.createCDPSession();
    return keys;
  }

  async press(key) {
    if (!this.session) {
      await (kNamedKeys[key] ? this.page.keyboard.press(key) : this.page.keyboard.type(key));
      return;
    }
    const send = (event) => this.session.send('Input.dispatchKeyEvent', event);
    if (kNamedKeys[key]) {
      const [code, vk, text] = kNamedKeys[key];
      await send({type: text ? 'keyDown' : 'rawKeyDown', key, code, windowsVirtualKeyCode: vk, text});
      await send({type: 'keyUp', key, code, windowsVirtualKeyCode: vk});
      return;
    }
    let code;
    let vk;
    if (kFinnishKeys[key]) {
      [code, vk] = kFinnishKeys[key];
    } else if (/^[a-zA-Z]$/.test(key)) {
      code = 'Key' + key.toUpperCase();
      vk = key.toUpperCase().charCodeAt(0);
    } else if (/^[0-9]$/.test(key)) {
      code = 'Digit' + key;
      vk = key.charCodeAt(0);
    } else {
      throw new Error(`no key for ${key}`);
    }
    const shifted = key !== key.toLowerCase();
    const modifiers = shifted ? 8 : 0;
    await send({type: 'keyDown', key, code, windowsVirtualKeyCode: vk, text: key,
                unmodifiedText: key.toLowerCase(), modifiers});
    await send({type: 'keyUp', key, code, windowsVirtualKeyCode: vk, modifiers});
  }

  async type(text) {
    for (const character of text) await this.press(character);
  }
}

// Code page 437 codes of the letters the tests use beyond ASCII.
const kCp437 = {'ü': 129, 'ä': 132, 'å': 134, 'Ä': 142, 'Å': 143, 'ö': 148, 'Ö': 153};
export function cp437(text) {
  return Buffer.from([...text].map((c) => kCp437[c] ?? c.charCodeAt(0)));
}

const kPalette = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];

// The canvas as 640 x 480 palette indices; a pixel of no palette colour is 255.
export async function readScreen(page) {
  const base64 = await page.evaluate((palette) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
    const byColour = new Map(palette.map((rgb, i) => [rgb, i]));
    const indices = new Uint8Array(640 * 480);
    for (let p = 0; p < indices.length; ++p) {
      const rgb = (data[4 * p] << 16) | (data[4 * p + 1] << 8) | data[4 * p + 2];
      indices[p] = byColour.get(rgb) ?? 255;
    }
    let text = '';
    for (let i = 0; i < indices.length; i += 8192) {
      text += String.fromCharCode.apply(null, indices.subarray(i, i + 8192));
    }
    return btoa(text);
  }, kPalette);
  return new Screen(Buffer.from(base64, 'base64'));
}

let glyphs = null;
function glyphTable() {
  if (!glyphs) {
    const source = fs.readFileSync(glyphFile, 'utf8');
    glyphs = [...source.matchAll(/\{\{([0-9, ]+)\}\}/g)].map((m) => m[1].replace(/ /g, ''));
    if (glyphs.length !== 256) throw new Error(`${glyphFile} holds ${glyphs.length} glyphs`);
  }
  return glyphs;
}

export class Screen {
  constructor(pixels) { this.pixels = pixels; }

  at(x, y) { return this.pixels[y * 640 + x]; }

  // The code drawn in a cell (rows and columns from 1) in `colour`, or else in the colour of
  // its first lit pixel (the new entry of the list flickers between colours).
  codeAt(row, col, colour) {
    const rows = [];
    for (let dy = 0; dy < 16; ++dy) {
      let bits = 0;
      for (let dx = 0; dx < 8; ++dx) {
        const pixel = this.at((col - 1) * 8 + dx, (row - 1) * 16 + dy);
        if (pixel !== 0 && colour === undefined) colour = pixel;
        if (pixel !== 0 && pixel !== colour) return null;
        if (pixel !== 0) bits |= 0x80 >> dx;
      }
      rows.push(bits);
    }
    const index = glyphTable().indexOf(rows.join(","), 32);
    return index >= 32 ? index : null;
  }

  readsAt(row, col, text, colour) {
    const codes = cp437(text);
    return codes.every((code, i) => code === 32 || this.codeAt(row, col + i, colour) === code);
  }

  // The row's text, each cell in its own colour; unreadable cells are '?'.
  row(row) {
    const codes = [];
    for (let col = 1; col <= 80; ++col) codes.push(this.codeAt(row, col) ?? 63);
    return Buffer.from(codes);
  }

  contains(code) {
    for (let row = 1; row <= 30; ++row) {
      for (let col = 1; col <= 80; ++col) if (this.codeAt(row, col) === code) return true;
    }
    return false;
  }

  // The ringed home key (1-8, where the fingers rest from the left little finger on) and the
  // progress bar, as a person reads them off the screen: by where the ring stands, whatever the
  // layout's label on it.
  target() {
    let left = -1;
    let right = -1;
    for (let x = 96; x <= 470; ++x) {
      if (this.at(x, 90) !== 14) continue;
      if (left < 0) left = x;
      right = x;
    }
    if (left < 0) return null;
    // The p-th key of the home row spans x 32p + 75 to 32p + 107, its label in column 4p + 12.
    const p = Math.floor(((left + right) / 2 - 75) / 32);
    const key = [1, 2, 3, 4, 7, 8, 9, 10].indexOf(p) + 1;
    const labelled = key > 0 && this.codeAt(7, 4 * p + 12, 14) !== null;
    let bar = 51;
    if (this.at(51, 410) !== 10 || !labelled) return null;
    while (bar < 348 && this.at(bar + 1, 410) === 10) ++bar;
    return {key, correct: Math.floor((bar - 51) / 3)};
  }

  // The language a screen is in ('fi' or 'en'), where `what` is one of kMarks' screens on show.
  shownIn(what) {
    for (const [language, marks] of Object.entries(kMarks)) {
      const [row, col, text, colour] = marks[what];
      if (this.readsAt(row, col, text, colour)) return language;
    }
    return null;
  }

  get menuShown() { return this.shownIn('menu') !== null; }
  get endMessageShown() { return this.shownIn('end') !== null; }
  get nameEntryShown() { return this.shownIn('name') !== null; }
  get instructionsShown() { return this.shownIn('instructions') !== null; }
  get introShown() { return this.shownIn('intro') !== null; }
  get detailsShown() { return this.shownIn('details') !== null; }
}

// What tells each waiting screen in each language: row, column, text and colour (the name
// prompt's colour is whatever the screen before it left).
const kMarks = {
  fi: {
    menu: [23, 5, 'Valitse:', 10],
    end: [20, 5, 'Testi päättyi! Paina enteriä jatkaaksesi...', 10],
    name: [1, 1, 'Ihan ensimmäiseksi', undefined],
    instructions: [28, 19, 'Onnea testiin!!!', 10],
    intro: [1, 4, 'Tervetuloa', 10],
    details: [1, 1, 'Näppäilyjä yhteensä:', 10],
  },
  en: {
    menu: [23, 5, 'Choose:', 10],
    end: [20, 5, 'Test over! Press Enter to continue...', 10],
    name: [1, 1, 'First of all, please enter your name:', undefined],
    instructions: [28, 19, 'Good luck!!!', 10],
    intro: [1, 4, 'Welcome to the typing test!', 10],
    details: [1, 1, 'Correct keys in all:', 10],
  },
};

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function waitForScreen(page, what, timeout_ms = 20000) {
  const until = Date.now() + timeout_ms;
  for (;;) {
    const screen = await readScreen(page);
    if (what(screen)) return screen;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await sleep(20);
  }
}

// The typing test, answered off the screen: each newly ringed key its letter, then Enter.
export async function typeTest(page, keys) {
  let answered = null;
  let count = 0;
  const until = Date.now() + 120000;
  while (Date.now() < until) {
    const screen = await readScreen(page);
    if (screen.endMessageShown) {
      await keys.press('Enter');
      return count;
    }
    const seen = screen.target();
    if (seen && (!answered || seen.key !== answered.key || seen.correct !== answered.correct)) {
      answered = seen;
      await keys.press('asdfjklö'[seen.key - 1]);
      ++count;
    } else {
      await sleep(3);
    }
  }
  throw new Error('the typing test did not end');
}

// From the intro (or the menu's new game) to the menu after one whole game.
export async function playGame(page, keys, name, {fromIntro = true} = {}) {
  if (fromIntro) {
    await waitForScreen(page, (s) => s.introShown);
    await keys.press('x');
  }
  await waitForScreen(page, (s) => s.nameEntryShown);
  await keys.type(name);
  await keys.press('Enter');
  await waitForScreen(page, (s) => s.instructionsShown);
  await keys.press(' ');
  const struck = await typeTest(page, keys);
  return {struck, menu: await waitForScreen(page, (s) => s.menuShown)};
}

// The list's file as the page keeps it in IndexedDB, read in a freshly loaded page.
export async function storedList(page) {
  return page.evaluate(() => {
    try {
      return Array.from(FS.readFile('/sormilot/sormilot.top'));
    } catch (e) {
      return null;
    }
  });
}
