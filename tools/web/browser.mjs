// Headless Chromium on the web version, for test.mjs and bench.mjs: the browser with the flags the
// machines here need, tabs on the game with their trace lines gathered, and a player's taps and
// strokes on a portrait phone's screen.
import puppeteer from 'puppeteer-core';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

// The portrait phone the game is made for.
export const Width = 540;
export const Height = 960;
// Where the shipped layout puts what a player taps, in fractions of the screen (origin top-left).
export const AcceptButton = [0.5, 0.766];
export const PolicyLink = [0.5, 0.604];
export const ShareButton = [0.13, 0.398];
export const AdCloseButton = [0.902, 0.054];
export const Pitch = [0.5, 0.62];
export const StrokeFrom = [0.5, 0.82];
export const StrokeTo = [0.44, 0.24];
// What the region query is answered with when a tab stands in for the region host: "no consent
// needed". The reply gives no other origin permission to read it, so the browser must refuse it and
// the game must ask for consent.
export const RegionReply = '{"is_request_in_eea_or_unknown":false}';
const RegionHost = JSON.parse(readFileSync(new URL('../../content/Settings/Services.json', import.meta.url))).region.host;

export const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/// Chromium with a fresh profile. `pidFile` receives the browser's process number, so that a shell
/// script can stop it should node die first.
export async function launchBrowser(executablePath, {pidFile = null} = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'goalrush-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    `--window-size=${Width},${Height}`,
    // Nothing leaves the machine, whatever a page or a tab it opens asks for.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'];
  // Chromium's sandbox refuses to start as root; anywhere else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath, headless: true, args, userDataDir: profile,
    defaultViewport: null, protocolTimeout: 60000});
  if (pidFile) writeFileSync(pidFile, String(browser.process().pid));
  const close = async () => {
    await browser.close();
    rmSync(profile, {recursive: true, force: true});
  };
  return {browser, close};
}

/// A tab on the game at `url` (the harness's options in its query), its trace lines gathered as
/// they come. Nothing leaves the machine: the region host gets RegionReply, every other address
/// outside the loopback is refused. `prepare(page)` runs before the page loads; `size` is the
/// window's in CSS pixels (the taps below assume the default).
export async function openGame(browser, url, {deviceScaleFactor = 1, prepare = null, size = [Width, Height]} = {}) {
  const page = await browser.newPage();
  if (prepare) await prepare(page);
  await page.setViewport({width: size[0], height: size[1], deviceScaleFactor, hasTouch: true, isMobile: true});
  const game = {page, trace: [], log: [], errors: [], regionQueries: 0};
  page.on('console', (message) => {
    const text = message.text();
    if (text.startsWith('{"frame"')) {
      try {
        game.trace.push(JSON.parse(text));
        return;
      } catch {
      }
    }
    game.log.push(text);
    if (message.type() === 'error' && text.startsWith('goalrush:')) game.errors.push(text);
  });
  page.on('pageerror', (error) => game.errors.push(String(error)));
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const address = new URL(request.url());
    if (address.hostname === '127.0.0.1' || address.protocol === 'data:') return request.continue();
    if (address.hostname === RegionHost) {
      game.regionQueries++;
      return request.respond({status: 200, contentType: 'application/json', body: RegionReply});
    }
    request.abort('blockedbyclient');
  });
  await page.goto(url);
  return game;
}

/// Waits for a trace line matching `predicate`, from line `from` on; the line, or null on time-out.
export async function waitForTrace(game, predicate, timeoutMs, from = 0) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const line = game.trace.slice(from).find(predicate);
    if (line) return line;
    if (game.errors.length) return null;
    await wait(25);
  }
  return null;
}

export const isWindow = (name, open) => (l) => l.ev === 'window' && l.name === name && l.open === open;
export const isStage = (stage) => (l) => l.ev === 'stage' && l.stage === stage;
const at = ([x, y]) => [Math.round(x * Width), Math.round(y * Height)];

/// Taps `where` until the trace shows `predicate` (a button may not take taps yet).
export async function tapUntil(game, where, predicate, timeoutMs) {
  const from = game.trace.length;
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    await game.page.touchscreen.tap(...at(where));
    if (await waitForTrace(game, predicate, 700, from)) return true;
  }
  return false;
}

/// One finger drawn from `from` to `to` over about a third of a second.
export async function stroke(page, from, to) {
  const [x0, y0] = at(from);
  const [x1, y1] = at(to);
  await page.touchscreen.touchStart(x0, y0);
  for (let i = 1; i <= 20; i++) {
    await page.touchscreen.touchMove(x0 + ((x1 - x0) * i) / 20, y0 + ((y1 - y0) * i) / 20);
    await wait(16);
  }
  await page.touchscreen.touchEnd();
}

/// A new player's way into level 1's kicking view by touch: consent accepted, the first advert
/// closed, a tap on the pitch. `step(ok, what)` hears how each step went; false when one failed.
export async function playToKickingView(game, step) {
  return step(await waitForTrace(game, isWindow('consent', true), 10000), 'the consent window opens') &&
         step(await tapUntil(game, AcceptButton, isWindow('consent', false), 5000), 'a tap on Accept closes it') &&
         step(await waitForTrace(game, isWindow('ad', true), 10000), 'the first advert shows') &&
         step(await tapUntil(game, AdCloseButton, isWindow('ad', false), 10000),
              'a tap on its close button closes it') &&
         step(await tapUntil(game, Pitch, isStage('Dribbling'), 5000), 'a tap on the pitch starts the run') &&
         step(await waitForTrace(game, isStage('Kicking'), 20000), 'the run reaches the kicking view');
}

/// The milliseconds from navigation to the game's first frame on the canvas, or null.
export async function firstFrameTime(game) {
  await game.page.waitForFunction(() => window.goalrushFirstFrame, {timeout: 20000}).catch(() => {});
  return game.page.evaluate(() => window.goalrushFirstFrame || null);
}
