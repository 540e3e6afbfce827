// Figures of the web page in headless Chromium and Firefox: processor use of all the browser's
// processes at the intro, while a ringed key waits and in the menu whose new entry flashes, key
// event to the next frame drawn on the canvas, and the site's gzip'd size. Run by bench/web.sh,
// which builds the site first. SORMILOT_BASELINE_SITE_DIR names another build of the site (say,
// of the main branch), measured in the same run before this one, engine by engine.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {Keys, launchBrowser, readScreen, Screen, serveSite, siteDir, sleep, waitForScreen}
  from '../tests/web/harness.mjs';

const kPalette = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];

// Only the rows a typist looks at (the ring's band, the letters, the progress bar), so that
// reading the canvas keeps the page's main thread free and does not delay the keys measured.
async function readTargetRows(page) {
  const rows = await page.evaluate((palette) => {
    const context = document.getElementById('screen').getContext('2d');
    const byColour = new Map(palette.map((rgb, i) => [rgb, i]));
    const out = [];
    for (const [top, height] of [[90, 1], [96, 16], [410, 1]]) {
      const data = context.getImageData(0, top, 640, height).data;
      const indices = [];
      for (let p = 0; p < data.length; p += 4) {
        indices.push(byColour.get((data[p] << 16) | (data[p + 1] << 8) | data[p + 2]) ?? 255);
      }
      out.push([top, indices]);
    }
    return out;
  }, kPalette);
  const pixels = Buffer.alloc(640 * 480);
  for (const [top, indices] of rows) Buffer.from(indices).copy(pixels, top * 640);
  return new Screen(pixels);
}

// Resolves at the next frame drawn on the canvas, or after `timeout_ms`; the page stays idle
// meanwhile, so that the typist does not delay the keys it measures.
async function nextFrame(page, timeout_ms) {
  await page.evaluate((timeout) => new Promise((resolve) => {
    const page = window.sormilotPage;
    const drawn = page.frameDrawn;
    const timer = setTimeout(finish, timeout);
    function finish() {
      clearTimeout(timer);
      page.frameDrawn = drawn;
      resolve();
    }
    page.frameDrawn = (time) => {
      drawn(time);
      finish();
    };
  }), timeout_ms);
}

// One typing test of 100 ringed keys, each answered as soon as it is seen.
async function typeFastTest(page, keys) {
  let answered = null;
  let struck = 0;
  while (struck < 100) {
    const seen = (await readTargetRows(page)).target();
    if (seen && (!answered || seen.key !== answered.key || seen.correct !== answered.correct)) {
      answered = seen;
      const drawn = nextFrame(page, 200);
      await keys.press('asdfjklö'[seen.key - 1]);
      ++struck;
      await drawn;
    } else {
      await nextFrame(page, 50);
    }
  }
  await waitForScreen(page, (s) => s.endMessageShown);
  await keys.press('Enter');
  await waitForScreen(page, (s) => s.menuShown);
}

const kTicksPerSecond = 100;

// User and system ticks of `root` and all its descendants.
function treeTicks(root) {
  const parents = new Map();
  const ticks = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), Number(fields[1]));
      ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
    } catch {
      // gone meanwhile
    }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p)) if (p === root) return true;
    return false;
  };
  let sum = 0;
  for (const [pid, t] of ticks) if (inTree(pid)) sum += t;
  return sum;
}

async function cpuPercent(root, seconds) {
  const before = treeTicks(root);
  const start = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const elapsed_s = Number(process.hrtime.bigint() - start) / 1e9;
  return (100 * (treeTicks(root) - before)) / kTicksPerSecond / elapsed_s;
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

const games = Number(process.argv[2] ?? 3);
const engines = process.argv.slice(3).length ? process.argv.slice(3) : ['chromium', 'firefox'];

// A new game from the menu, its name typed, up to the start of the test.
async function startGame(page, keys) {
  await keys.type('2');
  await keys.press('Enter');
  await waitForScreen(page, (s) => s.nameEntryShown);
  await keys.type('Mittari');
  await keys.press('Enter');
  await waitForScreen(page, (s) => s.instructionsShown);
  await keys.press(' ');
}

async function measure(engine, server) {
  const browser = await launchBrowser({engine});
  const root = browser.process().pid;
  try {
    const page = await browser.newPage();
    // What the browser costs with nothing to show, beside which the game's figures are read.
    await sleep(5000);
    const blank = await cpuPercent(root, 10);
    await page.goto(server.url);
    const keys = await Keys.of(page);
    await waitForScreen(page, (s) => s.introShown);
    await sleep(5000);  // the browser compiles the WebAssembly again, optimised, after the start
    const intro = await cpuPercent(root, 10);

    await keys.press('x');
    await waitForScreen(page, (s) => s.nameEntryShown);
    await keys.type('Mittari');
    await keys.press('Enter');
    await waitForScreen(page, (s) => s.instructionsShown);
    await keys.press(' ');
    await waitForScreen(page, (s) => s.target() !== null);
    const ringed = await cpuPercent(root, 10);
    await keys.press('Escape');  // abandons the test
    await waitForScreen(page, (s) => s.menuShown);

    await page.evaluate(() => {
      window.benchKeys = [];
      // First of all listeners: when the page got the key, beside when the browser took it.
      window.benchHandled = [];
      window.addEventListener('keydown', (e) => {
        window.benchKeys.push(e.timeStamp);
        window.benchHandled.push(performance.now());
      }, true);
    });
    // The keys typed while a ring was shown, test by test.
    const delays = [];
    const own = [];
    let count = 0;
    for (let game = 0; game < games; ++game) {
      await startGame(page, keys);
      await page.evaluate(() => {
        window.benchKeys = [];
        window.benchHandled = [];
      });
      await typeFastTest(page, keys);
      const measured = await page.evaluate(() => {
        const frames = window.sormilotPage.frames;
        const after = (t) => frames.find((f) => f >= t);
        return {
          delays: window.benchKeys.map((t) => after(t) - t),
          own: window.benchHandled.map((t) => after(t) - t),
        };
      });
      // The 100 ringed keys and the Enter that leaves the end message.
      delays.push(...measured.delays.filter((d) => !Number.isNaN(d)));
      own.push(...measured.own.filter((d) => !Number.isNaN(d)));
      count += measured.delays.length;
    }
    // The last game's entry flashes in the menu now.
    await sleep(1000);
    const flashing = await cpuPercent(root, 10);
    delays.sort((a, b) => a - b);
    own.sort((a, b) => a - b);
    return {blank, intro, ringed, flashing, delays, own, count};
  } finally {
    await browser.close();
  }
}

function report(engine, {blank, intro, ringed, flashing, delays, own, count}) {
  console.log(`${engine}: CPU of all browser processes, 10 s each, % of one core: ` +
              `blank page ${blank.toFixed(2)}, intro ${intro.toFixed(2)}, ` +
              `ringed key waiting ${ringed.toFixed(2)}, flashing menu ${flashing.toFixed(2)}`);
  console.log(`${engine}: key timeStamp -> next canvas frame over ${delays.length} keys of ${count}: ` +
              `median ${percentile(delays, 50).toFixed(2)} ms, p90 ${percentile(delays, 90).toFixed(2)} ms, ` +
              `p99 ${percentile(delays, 99).toFixed(2)} ms, max ${delays[delays.length - 1].toFixed(2)} ms`);
  console.log(`${engine}: key handler -> next canvas frame: median ${percentile(own, 50).toFixed(2)} ms, ` +
              `p99 ${percentile(own, 99).toFixed(2)} ms`);
}

const sites = [['', siteDir]];
if (process.env.SORMILOT_BASELINE_SITE_DIR) {
  sites.unshift([' (baseline)', path.resolve(process.env.SORMILOT_BASELINE_SITE_DIR)]);
}
const servers = await Promise.all(sites.map(([, dir]) => serveSite(dir)));
try {
  for (const engine of engines) {
    for (let i = 0; i < sites.length; ++i) {
      report(engine + sites[i][0], await measure(engine, servers[i]));
    }
  }
  const files = ['sormilot.wasm', 'sormilot.js', 'page.js', 'texts.js', 'index.html',
                 'service_worker.js'];
  const sizes = files.filter((name) => fs.existsSync(path.join(siteDir, name))).map((name) => {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    return [name, bytes.length, zlib.gzipSync(bytes, {level: 9}).length];
  });
  const gz = (name) => sizes.find((s) => s[0] === name)[2];
  for (const [name, raw, zipped] of sizes) console.log(`${name}: ${raw} bytes, ${zipped} gzip'd`);
  console.log(`.wasm + .js gzip'd: ${gz('sormilot.wasm') + gz('sormilot.js')} bytes`);
} finally {
  await Promise.all(servers.map((server) => server.close()));
}
