// Opens the site in a real browser window on the X display in DISPLAY and keeps it open until
// this process is ended (SIGTERM or SIGINT), so that a probe can play it from outside. Prints
// "ready" once the intro stands on the canvas.
// Usage: node bench/browser_window.mjs chromium|firefox [query]
import {launchBrowser, serveSite, waitForScreen} from '../tests/web/harness.mjs';

const [engine, query = ''] = process.argv.slice(2);
const server = await serveSite();
const browser = await launchBrowser({engine, headless: false});
const page = (await browser.pages())[0] ?? (await browser.newPage());
// The window's own size, as a player has it, not an emulated screen.
await page.setViewport(null);
await page.goto(server.url + query);
await waitForScreen(page, (s) => s.introShown);
await page.bringToFront();
console.log('ready');

let closing = false;
async function close() {
  if (closing) return;
  closing = true;
  await browser.close();
  await server.close();
  process.exit(0);
}
process.on('SIGTERM', close);
process.on('SIGINT', close);
