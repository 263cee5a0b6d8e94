// The browser checks of tools/web/test.sh, in headless Chromium through puppeteer-core:
//   0. the canvas against the window and the device pixel ratio, also when they change;
//   1. level 1 by synthesised touch: consent, the first advert closed, a tap to start, one stroke
//      towards the goal, and a kick; on the way, the region query refused by the browser (consent
//      asked), a privacy policy in a new tab, the invitation shared through the clipboard, and a
//      screenshot of the kicking view that must not be blank;
//   2. three levels with ?bot=win;
//   3. the level reached and the coins kept by a new tab, by a tab closed right after a coin landed,
//      and by a reload.
// Usage: node test.mjs --url URL --chromium PATH --out DIR
import {writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {AcceptButton, AdCloseButton, firstFrameTime, isStage, isWindow, launchBrowser, openGame, Pitch,
  PolicyLink, ShareButton, StrokeFrom, StrokeTo, stroke, tapUntil, wait, waitForTrace, Width, Height}
  from './browser.mjs';

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const name of ['url', 'chromium', 'out']) {
  if (!options[name]) {
    console.error(`test.mjs: --${name} is missing`);
    process.exit(2);
  }
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return Boolean(ok);
}

const {browser, close} = await launchBrowser(options.chromium, {pidFile: join(options.out, 'browser.pid')});
// The test reads back what the game copied.
await browser.defaultBrowserContext().overridePermissions(new URL(options.url).origin,
  ['clipboard-read', 'clipboard-sanitized-write']);
const open = (query, settings) => openGame(browser, new URL(query, options.url).href, settings);
// The autoplayer's levels are about the game and its saved data, not the picture: a small window keeps
// a software renderer on a small machine at a steady frame rate, which the bot's strokes rely on.
const BotSize = [270, 480];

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
const runEnded = (game) => game.log.some((t) => t.startsWith('goalrush: the run ended'));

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

/// A phone's screen has more pixels than CSS pixels: the canvas must draw at the screen's own.
async function pixelRatioCheck() {
  const game = await open('?seed=1', {deviceScaleFactor: 2});
  const firstFrame = await firstFrameTime(game);
  check(firstFrame, `the first frame shows (${firstFrame ? firstFrame.toFixed(0) : '-'} ms after navigation)`);
  const canvas = await game.page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {width: c.width, height: c.height, css: [innerWidth, innerHeight], ratio: devicePixelRatio};
  });
  check(canvas.width === canvas.css[0] * canvas.ratio && canvas.height === canvas.css[1] * canvas.ratio,
        `the canvas follows the window and the pixel ratio (${canvas.width} x ${canvas.height} at ${canvas.ratio})`);
  await game.page.setViewport({width: 600, height: 800, deviceScaleFactor: 1.5, hasTouch: true, isMobile: true});
  // The canvas follows on the game's next frame, which a busy machine may delay.
  await game.page.waitForFunction(() => document.getElementById('canvas').width === 900, {timeout: 5000})
    .catch(() => {});
  const turned = await game.page.evaluate(() => [document.getElementById('canvas').width,
    document.getElementById('canvas').height]);
  check(turned[0] === 900 && turned[1] === 1200, `and follows a new window size and ratio (${turned.join(' x ')})`);
  noErrors(game);
  await game.page.close();
}

async function touchCheck() {
  const game = await open('?trace=console&seed=1');
  if (!check(await waitForTrace(game, isWindow('consent', true), 10000), 'the consent window opens')) return;
  // A policy opens in a new tab; the game's page stays as it was.
  const opened = browser.waitForTarget((t) => t.url().startsWith('https://'), {timeout: 5000}).catch(() => null);
  await game.page.touchscreen.tap(PolicyLink[0] * Width, PolicyLink[1] * Height);
  const tab = await opened;
  check(tab, `a privacy policy opens in a new tab${tab ? ` (${new URL(tab.url()).host})` : ''}`);
  if (tab) await (await tab.page())?.close();
  await game.page.bringToFront();
  if (!check(await tapUntil(game, AcceptButton, isWindow('consent', false), 5000), 'a tap on Accept closes it')) return;
  if (!check(await waitForTrace(game, isWindow('ad', true), 10000), 'the first advert shows')) return;
  if (!check(await tapUntil(game, AdCloseButton, isWindow('ad', false), 10000), 'a tap on its close button closes it'))
    return;
  // Sharing copies the invitation through the browser (headless Chromium has no share sheet).
  await game.page.touchscreen.tap(ShareButton[0] * Width, ShareButton[1] * Height);
  await wait(500);
  const copied = await game.page.evaluate(() => navigator.clipboard.readText().catch((e) => `(${e.name})`));
  check(copied.includes('https://play.google.com/'), `a tap on Share copies the invitation (${copied})`);
  if (!check(await tapUntil(game, Pitch, isStage('Dribbling'), 5000), 'a tap on the pitch starts the run')) return;
  if (!check(await waitForTrace(game, isStage('Kicking'), 20000), 'the run reaches the kicking view')) return;
  check(game.regionQueries > 0, 'the region query was sent, and its reply, not open to other origins, refused');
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

async function botCheck() {
  const game = await open('?bot=win&levels=3&trace=console&seed=2', {size: BotSize});
  await waitForRunEnd(game, 240000);
  const levels = game.trace.filter((l) => l.ev === 'level_completed').map((l) => l.index);
  check(levels.length === 3, `three levels completed with ?bot=win (${levels.join(', ')})`);
  const summary = game.log.filter((t) => /^level \d+: /.test(t));
  check(summary.length === 3 && game.log.includes('goalrush: the run ended with status 0'),
        `the bot reports every level won (${summary.join('; ')})`);
  noErrors(game);
  await game.page.close();
  return standing(game);
}

/// Plays with the bot until the first coin lands: the level the tab started on and the balance it
/// had before that coin.
async function playToFirstCoin(game) {
  const started = await waitForTrace(game, (l) => l.ev === 'level_started', 10000);
  const coin = await waitForTrace(game, (l) => l.ev === 'coins', 90000);
  return {level: started?.index, before: coin ? coin.value - 1 : null, coin: coin?.value};
}

async function keptCheck(saved) {
  const query = '?bot=win&levels=1&trace=console&seed=3';
  let game = await open(query, {size: BotSize});
  const first = await playToFirstCoin(game);
  check(first.level === saved.level && first.before === saved.coins,
        `a new tab starts with the level and coins reached (level ${first.level}, ${first.before} coins; saved ${saved.level}, ${saved.coins})`);
  // Closed as soon as the test sees the coin: the coin, the level's advance the game saves with it,
  // and anything written after them must be kept.
  await game.page.close();
  const savedLevel = Number(game.trace.filter((l) => l.ev === 'pref' && l.key === 'SavedLevel').at(-1)?.value ??
                            first.level);
  noErrors(game);

  game = await open(query, {size: BotSize});
  const second = await playToFirstCoin(game);
  check(second.level >= savedLevel && second.level <= first.level + 1 && second.before >= first.coin &&
          second.before <= first.coin + 25,
        `a tab closed right after a coin landed kept it (level ${second.level}, ${second.before} coins; ` +
          `at least level ${savedLevel} and ${first.coin} coins)`);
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
  await pixelRatioCheck();
  await touchCheck();
  await keptCheck(await botCheck());
} catch (error) {
  check(false, `the browser checks ran to the end (${error.message})`);
} finally {
  await close();
}
if (failures.length) {
  console.error(`web test: ${failures.length} check(s) failed`);
  process.exit(1);
}
console.log('web test: every check passed');
