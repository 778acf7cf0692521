// What a still page costs in headless Chromium: the menu and a level left alone, each for a
// stretch of wall time. For each: the page's main-thread task time (Chrome's TaskDuration) and
// the CPU time of every Chromium process, as a share of one core, and the frames the game stepped.
//   node idle_cpu.js BUILD_DIR [SECONDS]   (default 16 s per screen, one round of the menu's car;
//   Linux only: reads /proc)
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve');

const [buildDir, secondsArg] = process.argv.slice(2);
if (!buildDir) {
  console.error('usage: node idle_cpu.js BUILD_DIR [SECONDS]');
  process.exit(2);
}
const seconds = Number(secondsArg || 16);
const ticksPerSecond = 100;  // USER_HZ on Linux
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// User and system time of `root` and all its descendants, in seconds.
function treeCpuSeconds(root) {
  const parent = new Map();
  const ticks = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch (e) {
      continue;  // ended meanwhile
    }
    // The command name may hold spaces: the fields after it are what count.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(name), Number(fields[1]));
    ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  let total = 0;
  for (const [pid, t] of ticks) {
    for (let p = pid; p > 1; p = parent.get(p) || 0) {
      if (p === root) {
        total += t;
        break;
      }
    }
  }
  return total / ticksPerSecond;
}

async function main() {
  const server = await serve(path.resolve(buildDir));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  const rows = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 412, height: 846, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const cdp = await page.target().createCDPSession();
    await cdp.send('Performance.enable');
    const taskSeconds = async () =>
      (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const stepped = () => page.evaluate(() =>
      typeof Module._bexani_frames === 'function' ? Module.ccall('bexani_frames', 'number', ['number'], [0]) : NaN);

    async function measure(name) {
      const steps0 = await stepped();
      const task0 = await taskSeconds();
      const cpu0 = treeCpuSeconds(browser.process().pid);
      const start = Date.now();
      await sleep(seconds * 1000);
      const wall = (Date.now() - start) / 1000;
      const row = {
        screen: name,
        pageCore: (await taskSeconds() - task0) / wall,
        chromiumCore: (treeCpuSeconds(browser.process().pid) - cpu0) / wall,
        stepsPerSecond: (await stepped() - steps0) / wall,
      };
      rows.push(row);
      console.log(`${name}: page main thread ${(100 * row.pageCore).toFixed(2)} % of a core, all of ` +
        `Chromium ${(100 * row.chromiumCore).toFixed(2)} %, ` +
        (Number.isNaN(row.stepsPerSecond) ? 'steps not counted' : `${row.stepsPerSecond.toFixed(1)} steps/s`));
    }

    // A fresh profile: the first level, with its how-to-play card on first meeting.
    await page.goto(base + 'index.html?nosw', { waitUntil: 'load' });
    await page.waitForFunction(() => window.bexani.firstFrameMs !== null, { timeout: 60000 });
    await sleep(5000);  // the menu's entrance settles
    await measure('menu');
    await page.touchscreen.tap(206, 537);  // play
    await sleep(3000);
    await page.touchscreen.tap(206, 637);  // the how-to-play card's button
    await sleep(5000);  // tiles dealt in
    await page.screenshot({ path: path.join(require('os').tmpdir(), 'bexani-idle-level.png') });
    await measure('a level, still');
    // What the sound costs on its own: SDL's audio callback runs on the page's thread, asleep or not.
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    await measure('a level, still, sound suspended');
  } finally {
    await browser.close();
    server.close();
  }
  console.log(JSON.stringify(rows));
}

main().catch((e) => {
  console.error('idle_cpu failed: ' + e.message);
  process.exitCode = 1;
});
