// The web version's figures, in headless Chromium with software WebGL (SwiftShader) at 540 x 960:
//   - the time from navigation to the first frame on the canvas, for a first visit (fresh browser
//     and profile each time, nothing cached);
//   - the frame rate of level 1's kicking view (the display paces the page at 60 frames a second)
//     and the main thread's time per frame.
// Usage: node bench.mjs --url URL --chromium PATH [--seconds S] [--visits N]
import {firstFrameTime, launchBrowser, openGame, playToKickingView, wait} from './browser.mjs';

const options = {seconds: '5', visits: '3'};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const name of ['url', 'chromium']) {
  if (!options[name]) {
    console.error(`bench.mjs: --${name} is missing`);
    process.exit(2);
  }
}
const FirstFrameTargetMs = 3000;
const FrameRateTarget = 60;
const url = new URL('?seed=1', options.url).href;
// The way to the kicking view is found by the trace; in that view it is quiet.
const tracedUrl = new URL('?seed=1&trace=console', options.url).href;
const quiet = (ok, what) => {
  if (!ok) console.error(`bench: not so: ${what}`);
  return Boolean(ok);
};

const firstFrames = [];
for (let i = 0; i < Number(options.visits); i++) {
  const {browser, close} = await launchBrowser(options.chromium);
  try {
    firstFrames.push(await firstFrameTime(await openGame(browser, url)));
  } finally {
    await close();
  }
}

/// The kicking view's frames: how many the game drew per second over the measuring time, and how
/// long the page's main thread was busy with each (the game's frame and its WebGL calls; the
/// drawing itself happens in the browser's GPU process, which would show as dropped frames).
async function kickingView() {
  const {browser, close} = await launchBrowser(options.chromium);
  try {
    // Every animation-frame callback of the page timed, the game's main loop among them.
    const timeFrames = (page) => page.evaluateOnNewDocument(() => {
      const request = window.requestAnimationFrame.bind(window);
      window.benchFrames = [];
      window.requestAnimationFrame = (callback) => request((time) => {
        const start = performance.now();
        callback(time);
        if (window.benchMeasuring) window.benchFrames.push([start, performance.now() - start]);
      });
    });
    const game = await openGame(browser, tracedUrl, {prepare: timeFrames});
    if (!(await playToKickingView(game, quiet))) throw new Error('the kicking view was not reached');
    await wait(1000);
    await game.page.evaluate(() => {
      window.benchFrames = [];
      window.benchMeasuring = true;
    });
    await wait(Number(options.seconds) * 1000);
    const frames = await game.page.evaluate(() => {
      window.benchMeasuring = false;
      return window.benchFrames;
    });
    const stage = game.trace.filter((l) => l.ev === 'stage').at(-1)?.stage;
    if (stage !== 'Kicking') throw new Error(`the view left the kicking stage (${stage})`);
    const span = (frames.at(-1)[0] - frames[0][0]) / 1000;
    const work = frames.map(([, ms]) => ms).sort((a, b) => a - b);
    // A frame that came more than half a refresh late missed its refresh.
    const late = frames.slice(1).filter(([start], i) => start - frames[i][0] > 1000 / 60 * 1.5).length;
    return {rate: (frames.length - 1) / span, median: work[Math.floor(work.length / 2)],
      p95: work[Math.floor(work.length * 0.95)], late, count: frames.length - 1};
  } finally {
    await close();
  }
}

const view = await kickingView();
const sorted = [...firstFrames].sort((a, b) => a - b);
const median = sorted[Math.floor(sorted.length / 2)];
const verdict = (ok) => (ok ? 'target met' : 'TARGET MISSED');
console.log(`first frame after navigation: median ${median.toFixed(0)} ms, worst ${sorted.at(-1).toFixed(0)} ms ` +
            `over ${sorted.length} first visits (target ${FirstFrameTargetMs} ms: ${verdict(sorted.at(-1) <= FirstFrameTargetMs)})`);
// The display paces the page at 60 frames a second: a frame rate within a frame of that is 60.
console.log(`kicking view at 540 x 960: ${view.rate.toFixed(1)} frames/s (target ${FrameRateTarget}: ` +
            `${verdict(view.rate >= FrameRateTarget - 1)}); main thread busy ${view.median.toFixed(2)} ms per frame ` +
            `(median), ${view.p95.toFixed(2)} ms (95th percentile); ${view.late} of ${view.count} frames missed a refresh`);
