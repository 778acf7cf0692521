// The web build in headless Chromium, as a phone would run it: the page loads, the built-in player
// plays one level of each kind, the page is reloaded and the progress is still there, a touch
// starts the sound, a still level stops stepping until a new size or a tap, and the page still
// opens with the network gone.
//   node browser_test.js BUILD_DIR OUT_DIR   (screenshots and timings go to OUT_DIR)
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve');

const [buildDir, outDir] = process.argv.slice(2);
if (!buildDir || !outDir) {
  console.error('usage: node browser_test.js BUILD_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

function check(ok, what) {
  if (!ok) throw new Error(what);
  console.log('ok: ' + what);
}

async function main() {
  const server = await serve(path.resolve(buildDir));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    protocolTimeout: 600000,
    args: ['--no-sandbox', '--autoplay-policy=user-gesture-required', '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader'],
  });
  const timings = {};
  try {
    const page = await browser.newPage();
    // A phone in portrait.
    await page.setViewport({ width: 412, height: 846, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    page.on('pageerror', (e) => lines.push('page error: ' + e.message));

    // 1. One level of each kind, by the built-in player through the game's own touches.
    await page.goto(base + 'index.html?autoplay=3', { waitUntil: 'load' });
    await page.waitForFunction(() => window.bexani.status !== null, { timeout: 240000, polling: 250 });
    const played = await page.evaluate(() => ({ status: window.bexani.status, result: window.bexani.result,
      first: window.bexani.firstFrameMs }));
    timings.firstFrameMs = played.first;
    check(played.status === 0, 'the built-in player finished (status ' + played.status + ')');
    check(/^autoplay: played 3 levels; now at general level 3/.test(played.result || ''),
      'the result line: ' + played.result);
    await page.waitForFunction(() => Module.bexaniIdle(), { timeout: 20000 });
    // The second general level is the grid puzzle.
    timings.grid = await page.evaluate(() => ({
      frames: Module.ccall('bexani_frame_times', 'number', ['number', 'number'], [1, 0]),
      meanMs: Module.ccall('bexani_frame_times', 'number', ['number', 'number'], [1, 1]),
      longestMs: Module.ccall('bexani_frame_times', 'number', ['number', 'number'], [1, 2]),
    }));
    await page.screenshot({ path: path.join(outDir, 'played.png') });

    // 2. Reloaded, the game reads the same progress back from IndexedDB.
    await page.goto(base + 'index.html', { waitUntil: 'load' });
    await page.waitForFunction(() => window.bexani.firstFrameMs !== null, { timeout: 60000 });
    const stored = await page.evaluate(() => ['ARABARA', 'ARABA1', 'ARABA2', 'ARABA4', 'SCORA'].map(
      (k) => Module.ccall('bexani_stored', 'number', ['string'], [k])));
    check(stored[0] === 3, 'after a reload the store is at general level ' + stored[0]);
    // The kinds' keys as the native build leaves them after the same three levels.
    check(stored[1] === 1 && stored[2] === 2 && stored[3] === 1,
      'one level of each kind is kept (' + stored.slice(1, 4).join(', ') + ')');
    check(stored[4] > 0, 'the score is kept (' + stored[4] + ')');

    // 3. A touch starts the sound. Headless Chromium lets sound start without one, so the test
    // holds it back first, as a phone's browser does until the first touch.
    const before = await page.evaluate(async () => {
      await Module.SDL2.audioContext.suspend();
      return Module.SDL2.audioContext.state;
    });
    await page.touchscreen.tap(206, 30);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 5000 })
      .catch(() => {});
    const after = await page.evaluate(() => Module.SDL2.audioContext.state);
    check(before !== 'running' && after === 'running', `sound starts on the first touch (${before} -> ${after})`);
    const size = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight };
    });
    check(size.cw === 412 && size.ch === 846 && size.w === 824 && size.h === 1692,
      `the canvas fills the screen at the device's pixels (${size.w} x ${size.h})`);
    await page.screenshot({ path: path.join(outDir, 'menu.png') });

    // 4. A still level asks for no frames but the few its timers need, and a tap wakes it at once
    // and is handled: the hint button spends coins.
    const frames = (what) => page.evaluate((w) => Module.ccall('bexani_frames', 'number', ['number'], [w]), what);
    const storedInt = (key) => page.evaluate((k) => Module.ccall('bexani_stored', 'number', ['string'], [k]), key);
    const sleptOnTheMenu = await frames(2);
    await page.touchscreen.tap(206, 537);  // play
    // The tiles are dealt in, then the level goes to sleep (a slow machine takes longer).
    await new Promise((r) => setTimeout(r, 4000));
    await page.waitForFunction((s) => Module.ccall('bexani_frames', 'number', ['number'], [2]) > s,
      { timeout: 60000, polling: 100 }, sleptOnTheMenu).catch(() => {});
    const still = { steps: await frames(0), at: Date.now() };
    await new Promise((r) => setTimeout(r, 3000));
    const seconds = (Date.now() - still.at) / 1000;
    const stepsPerSecond = (await frames(0) - still.steps) / seconds;
    timings.stillLevelStepsPerSecond = stepsPerSecond;
    check(stepsPerSecond < 5 && await frames(2) > sleptOnTheMenu,
      `a still level sleeps: ${stepsPerSecond.toFixed(1)} steps a second, not one per display frame`);
    await page.screenshot({ path: path.join(outDir, 'still.png') });
    const sound = () => page.evaluate(() => Module.SDL2.audioContext.state);
    check(await sound() === 'suspended', 'the sound is stopped while the level sleeps with nothing playing');
    // A new size wakes it: the canvas takes the new size and the level is drawn again.
    const resize = async (width, height) => {
      const drawnBefore = await frames(1);
      const sleptBefore = await frames(2);
      await page.setViewport({ width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      await page.waitForFunction((d, s, w) => Module.ccall('bexani_frames', 'number', ['number'], [1]) > d &&
        Module.ccall('bexani_frames', 'number', ['number'], [2]) > s && document.getElementById('canvas').width === w,
      { timeout: 5000, polling: 50 }, drawnBefore, sleptBefore, 2 * width).catch(() => {});
      return { drawn: await frames(1) > drawnBefore, slept: await frames(2) > sleptBefore,
        width: await page.evaluate(() => document.getElementById('canvas').width) };
    };
    const resized = await resize(360, 740);
    check(resized.drawn && resized.slept && resized.width === 720,
      `a new size wakes the sleeping level, which draws at ${resized.width} pixels wide and sleeps again`);
    const restored = await resize(412, 846);
    check(restored.drawn && restored.slept && restored.width === 824, 'and so does the size before');
    // The level may sleep again soon after the tap: note every change of the sound's state.
    await page.evaluate(() => {
      const context = Module.SDL2.audioContext;
      window.soundStates = [];
      context.addEventListener('statechange', () => window.soundStates.push(context.state));
    });
    // The balance is written only once it changes.
    const coins = await storedInt('COINS');
    const drawn = await frames(1);
    await page.touchscreen.tap(370, 232);  // the hint
    await page.waitForFunction((c) => Module.ccall('bexani_stored', 'number', ['string'], ['COINS']) !== c,
      { timeout: 5000, polling: 50 }, coins).catch(() => {});
    const coinsAfter = await storedInt('COINS');
    check(coinsAfter !== coins && coinsAfter > 0 && await frames(1) > drawn,
      `a tap on the sleeping level wakes it and is handled (the hint bought: coins stored ${coins} -> ${coinsAfter})`);
    await page.waitForFunction(() => window.soundStates.includes('running'), { timeout: 5000 }).catch(() => {});
    const states = await page.evaluate(() => window.soundStates);
    check(states.includes('running'), 'the sound runs again after the wake (' + states.join(', ') + ')');
    // The hint's word shows for a few seconds; then the level is still again and so is its sound.
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended', { timeout: 20000 })
      .catch(() => {});
    check(await sound() === 'suspended', 'once the level is still again its sound stops again');

    // 5. Installable and offline: the service worker holds every file, so the page opens offline.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload({ waitUntil: 'load' });  // the worker now controls the page
    await page.evaluate(() => navigator.serviceWorker.ready);
    const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    check(manifest.display && manifest.icons.length >= 2 && manifest.orientation === 'portrait',
      'the manifest names the icons, a portrait orientation and a display mode');
    await page.setOfflineMode(true);
    const started = Date.now();
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.bexani.firstFrameMs !== null, { timeout: 60000 });
    timings.offlineFirstFrameMs = await page.evaluate(() => window.bexani.firstFrameMs);
    const offlineLevel = await page.evaluate(() => Module.ccall('bexani_stored', 'number', ['string'], ['ARABARA']));
    check(offlineLevel === 3, `offline, the page opens with the progress (${Date.now() - started} ms)`);
    await page.setOfflineMode(false);
    fs.writeFileSync(path.join(outDir, 'timings.json'), JSON.stringify(timings, null, 2) + '\n');
    console.log('browser: first frame after ' + Math.round(timings.firstFrameMs) + ' ms (first visit), ' +
      Math.round(timings.offlineFirstFrameMs) + ' ms (offline, from the cache); grid frames: ' +
      timings.grid.frames + ', mean ' + timings.grid.meanMs.toFixed(2) + ' ms, longest ' +
      timings.grid.longestMs.toFixed(2) + ' ms');
  } catch (e) {
    console.error('browser test failed: ' + e.message);
    process.exitCode = 1;
  } finally {
    await browser.close();
    server.close();
  }
}

main();
