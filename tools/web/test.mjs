// The browser checks of tools/web/test.sh, in headless Chromium through puppeteer-core:
//   1. level 1 by synthesised touch: consent, the first advert closed, a tap to start, one stroke
//      towards the goal, and a kick; on the way, the first frame's time, the canvas against the
//      window and the device pixel ratio, the region query refused by the browser (consent asked),
//      and a screenshot of the kicking view that must not be blank;
//   2. three levels with ?bot=win;
//   3. the level reached and the coins kept by a new tab, by a tab closed right after a coin landed,
//      and by a reload.
// Usage: node test.mjs --url URL --chromium PATH --out DIR
import puppeteer from 'puppeteer-core';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const name of ['url', 'chromium', 'out']) {
  if (!options[name]) {
    console.error(`test.mjs: --${name} is missing`);
    process.exit(2);
  }
}

// The portrait phone the game is made for, with touch.
const Width = 540;
const Height = 960;
// Where the shipped layout puts what the test taps, in fractions of the screen (origin top-left).
const AcceptButton = [0.5, 0.766];
const AdCloseButton = [0.902, 0.054];
const Pitch = [0.5, 0.62];
const StrokeFrom = [0.5, 0.82];
const StrokeTo = [0.44, 0.24];
const FirstFrameLimitMs = 3000;
// What the region query is answered with when the test stands in for the region host: "no consent
// needed". The reply has no permission for other origins, so the browser must refuse it and the game
// must ask for consent.
const RegionReply = '{"is_request_in_eea_or_unknown":false}';
const RegionHost = JSON.parse(readFileSync(new URL('../../content/Settings/Services.json', import.meta.url))).region.host;

const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

const profile = mkdtempSync(join(tmpdir(), 'goalrush-chromium-'));
const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  `--window-size=${Width},${Height}`];
// Chromium's sandbox refuses to start as root; anywhere else it stays on.
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: options.chromium, headless: true, args, userDataDir: profile,
  defaultViewport: null, protocolTimeout: 60000});
// test.sh stops the browser by this number should this script die before closing it.
writeFileSync(join(options.out, 'browser.pid'), String(browser.process().pid));

/// A tab on the game with `query`, its trace lines gathered as they come.
async function openGame(query, {deviceScaleFactor = 1} = {}) {
  const page = await browser.newPage();
  await page.setViewport({width: Width, height: Height, deviceScaleFactor, hasTouch: true, isMobile: true});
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
  // Nothing leaves the machine: the region host gets the test's reply (see RegionReply), every
  // other address outside the loopback is refused.
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const url = new URL(request.url());
    if (url.hostname === '127.0.0.1' || url.protocol === 'data:') return request.continue();
    if (url.hostname === RegionHost) {
      game.regionQueries++;
      return request.respond({status: 200, contentType: 'application/json', body: RegionReply});
    }
    request.abort('blockedbyclient');
  });
  await page.goto(new URL(query, options.url).href);
  return game;
}

/// Waits for a trace line matching `predicate`, from line `from` on; the line, or null on time-out.
async function waitForTrace(game, predicate, timeoutMs, from = 0) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const line = game.trace.slice(from).find(predicate);
    if (line) return line;
    if (game.errors.length) return null;
    await wait(25);
  }
  return null;
}

const at = ([x, y]) => [Math.round(x * Width), Math.round(y * Height)];
const isWindow = (name, open) => (l) => l.ev === 'window' && l.name === name && l.open === open;
const isStage = (stage) => (l) => l.ev === 'stage' && l.stage === stage;

/// Taps `where` until the trace shows `predicate` (a button may not take taps yet).
async function tapUntil(game, where, predicate, timeoutMs) {
  const from = game.trace.length;
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    await game.page.touchscreen.tap(...at(where));
    if (await waitForTrace(game, predicate, 700, from)) return true;
  }
  return false;
}

/// One finger drawn from `from` to `to` over about a third of a second.
async function stroke(page, from, to) {
  const [x0, y0] = at(from);
  const [x1, y1] = at(to);
  await page.touchscreen.touchStart(x0, y0);
  for (let i = 1; i <= 20; i++) {
    await page.touchscreen.touchMove(x0 + ((x1 - x0) * i) / 20, y0 + ((y1 - y0) * i) / 20);
    await wait(16);
  }
  await page.touchscreen.touchEnd();
}

/// How much of the picture is one colour, and how many colours it has (coarsely), decoded by the
/// browser itself.
async function pictureStatistics(png) {
  const page = await browser.newPage();
  const stats = await page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
      const key = ((pixels[i] >> 4) << 8) | ((pixels[i + 1] >> 4) << 4) | (pixels[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    return {colours: counts.size, largestShare: Math.max(...counts.values()) / (pixels.length / 4)};
  }, Buffer.from(png).toString('base64'));
  await page.close();
  return stats;
}

const lastOf = (game, ev) => game.trace.filter((l) => l.ev === ev).at(-1);

async function touchCheck() {
  const game = await openGame('?trace=console&seed=1', {deviceScaleFactor: 2});
  await game.page.waitForFunction(() => window.goalrushFirstFrame, {timeout: 20000}).catch(() => {});
  const firstFrame = await game.page.evaluate(() => window.goalrushFirstFrame);
  console.log(`first frame ${firstFrame ? firstFrame.toFixed(0) : '-'} ms after navigation`);
  check(firstFrame > 0 && firstFrame <= FirstFrameLimitMs, `the first frame shows within ${FirstFrameLimitMs} ms`);
  const canvas = await game.page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {width: c.width, height: c.height, css: [innerWidth, innerHeight], ratio: devicePixelRatio};
  });
  check(canvas.width === canvas.css[0] * canvas.ratio && canvas.height === canvas.css[1] * canvas.ratio,
        `the canvas follows the window and the pixel ratio (${canvas.width} x ${canvas.height} at ${canvas.ratio})`);

  check(await waitForTrace(game, isWindow('consent', true), 10000), 'the consent window opens');
  check(game.regionQueries > 0, 'the region query was sent (and its reply, not allowed cross-origin, refused)');
  check(await tapUntil(game, AcceptButton, isWindow('consent', false), 5000), 'a tap on Accept closes it');
  check(await waitForTrace(game, isWindow('ad', true), 10000), 'the first advert shows');
  check(await tapUntil(game, AdCloseButton, isWindow('ad', false), 10000), 'a tap on its close button closes it');
  check(await tapUntil(game, Pitch, isStage('Dribbling'), 5000), 'a tap on the pitch starts the run');
  const kicking = await waitForTrace(game, isStage('Kicking'), 20000);
  check(kicking, 'the run reaches the kicking view');
  await wait(500);
  const png = await game.page.screenshot({type: 'png'});
  writeFileSync(join(options.out, 'kicking.png'), png);
  const stats = await pictureStatistics(png);
  check(stats.colours >= 50 && stats.largestShare < 0.6,
        `the kicking view is not blank (${stats.colours} colours, the most common on ${(stats.largestShare * 100).toFixed(0)}%)`);
  await stroke(game.page, StrokeFrom, StrokeTo);
  const kick = await waitForTrace(game, (l) => l.ev === 'kick', 5000);
  check(kick, `one stroke towards the goal kicks the ball${kick ? ` (impulse ${kick.impulse.map((v) => v.toFixed(1))})` : ''}`);
  await waitForTrace(game, (l) => l.ev === 'goal_result', 6000);
  noErrors(game);
  await game.page.close();
}

const runEnded = (game) => game.log.some((t) => t.includes('the run ended'));

async function waitForRunEnd(game, timeoutMs) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end && !runEnded(game) && !game.errors.length) await wait(100);
  return runEnded(game);
}

function noErrors(game) {
  check(!game.errors.length, `no errors in the page${game.errors.length ? `: ${game.errors[0]}` : ''}`);
}

/// Where a run stands once it has ended: the level it would play next and the balance.
function standing(game) {
  return {level: lastOf(game, 'level_started')?.index, coins: lastOf(game, 'coins')?.value ?? 0};
}

async function botCheck() {
  const game = await openGame('?bot=win&levels=3&trace=console&seed=2');
  await waitForRunEnd(game, 240000);
  const levels = game.trace.filter((l) => l.ev === 'level_completed').map((l) => l.index);
  check(levels.length === 3, `three levels completed with ?bot=win (${levels.join(', ')})`);
  noErrors(game);
  await game.page.close();
  return standing(game);
}

/// A new tab that plays with the bot until its first coin lands: the level it started on and the
/// balance it had before that coin.
async function playToFirstCoin(game) {
  const started = await waitForTrace(game, (l) => l.ev === 'level_started', 10000);
  const coin = await waitForTrace(game, (l) => l.ev === 'coins', 90000);
  return {level: started?.index, before: coin ? coin.value - 1 : null, coin: coin?.value};
}

async function keptCheck(saved) {
  const query = '?bot=win&levels=1&trace=console&seed=3';
  let game = await openGame(query);
  const first = await playToFirstCoin(game);
  check(first.level === saved.level && first.before === saved.coins,
        `a new tab starts with the level and coins reached (level ${first.level}, ${first.before} coins; saved ${saved.level}, ${saved.coins})`);
  // Closed as soon as the test sees the coin: the coin, and any that landed after it, must be kept.
  await game.page.close();
  noErrors(game);

  game = await openGame(query);
  const second = await playToFirstCoin(game);
  check(second.level === first.level && second.before >= first.coin && second.before <= first.coin + 25,
        `a tab closed right after a coin landed kept it (${second.before} coins, at least ${first.coin})`);
  await waitForRunEnd(game, 30000);
  const reached = standing(game);
  noErrors(game);

  game.trace.length = 0;
  game.log.length = 0;
  await game.page.reload();
  const third = await playToFirstCoin(game);
  check(third.level === reached.level && third.before === reached.coins,
        `a reload keeps the level and the coins (level ${third.level}, ${third.before} coins; saved ${reached.level}, ${reached.coins})`);
  noErrors(game);
  await game.page.close();
}

try {
  await touchCheck();
  const saved = await botCheck();
  await keptCheck(saved);
} catch (error) {
  check(false, `the browser checks ran to the end (${error.message})`);
} finally {
  await browser.close();
  rmSync(profile, {recursive: true, force: true});
}
if (failures.length) {
  console.error(`web test: ${failures.length} check(s) failed`);
  process.exit(1);
}
console.log('web test: every check passed');
