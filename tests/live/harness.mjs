// What the browser tests share: a dvhost with the built plug-in and a live
// view, driven with MEL on its standard input, and a headless Chromium on the
// page it serves.
//
// Settings (the ctest rows pass them): DVHOST (the program), DV_TEST_CONFIG
// (the folder of the device configuration the tests use), DV_TEST_PAGE_DIR
// (the built page), DV_TEST_WORK (a scratch folder of this test), DV_CHROMIUM
// (the browser; else chromium on PATH).

import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import puppeteer from 'puppeteer-core';

export const kSkip = 77; // ctest's SKIP_RETURN_CODE for these tests
const kTimeoutMs = 20000; // the bound of every wait: none of them takes more than a second when it works

export function setting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the browser tests through ctest`);
  return value;
}

// Waits until `condition()` answers something truthy, checking on every
// `everyMs`; fails naming `what` after the bound.
export async function waitFor(what, condition, { timeoutMs = kTimeoutMs, everyMs = 20 } = {}) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, everyMs));
  }
}

// The environment of dvhost: none of the user's device, host or XDG settings,
// only the test's own.
function hostEnvironment(work) {
  const env = {};
  for (const [name, value] of Object.entries(process.env)) {
    if (/^(QUELMAR_|DVHOST_|XDG_|SPNAV_SOCKET$)/.test(name)) continue;
    env[name] = value;
  }
  const folder = (name) => {
    const dir = path.join(work, name);
    fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
    return dir;
  };
  return {
    ...env,
    HOME: folder('home'),
    XDG_CONFIG_HOME: folder('config'),
    XDG_RUNTIME_DIR: folder('run'),
    XDG_DATA_HOME: folder('data'),
    QUELMAR_CONFIG_PATH: setting('DV_TEST_CONFIG'),
    QUELMAR_SOURCE: '',
    QUELMAR_REPLAY_PACE: '',
    QUELMAR_RECORD: '',
    SPNAV_SOCKET: '',
    DVHOST_PLUG_IN_PATH: '',
    DVHOST_SCRIPT_PATH: '',
    DVHOST_FAIL_REGISTRATION: '',
    DVHOST_LIVE_PAGE_DIR: setting('DV_TEST_PAGE_DIR'),
  };
}

const kUrlLine = /(http:\/\/127\.0\.0\.1:(\d+)\/([0-9a-f]{32})\/)/;

// dvhost --live-view 0, reading MEL from the pipe on its standard input.
export class Host {
  static async start(work) {
    const host = new Host(work);
    host.url = await waitFor('dvhost to print the live view URL', () => host.urlSeen);
    return host;
  }

  constructor(work) {
    this.output = []; // every line dvhost wrote, for the failure report
    this.waiters = [];
    this.child = spawn(setting('DVHOST'), ['--live-view', '0'], {
      env: hostEnvironment(work),
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    this.exited = null;
    this.child.on('exit', (code, signal) => {
      this.exited = { code, signal };
    });
    this.child.on('error', (e) => {
      this.exited = { error: e.message };
    });
    for (const stream of [this.child.stdout, this.child.stderr]) {
      readline.createInterface({ input: stream }).on('line', (line) => this.take(line));
    }
    this.sequence = 0;
  }

  take(line) {
    this.output.push(line);
    const url = kUrlLine.exec(line);
    if (url && !this.urlSeen) {
      this.urlSeen = url[1];
      this.port = Number(url[2]);
      this.token = url[3];
    }
  }

  // Runs MEL and gives back the lines it printed. The text must end in a
  // complete statement; a marker printed after it tells where its output ends.
  async mel(text) {
    if (this.exited) throw new Error(`dvhost has ended (${JSON.stringify(this.exited)})`);
    const marker = `--end of mel ${++this.sequence}--`;
    const from = this.output.length;
    this.child.stdin.write(`${text}\nprint "${marker}\\n";\n`);
    const end = await waitFor(`dvhost to run: ${text}`, () => {
      if (this.exited) throw new Error(`dvhost ended while running: ${text}\n${this.report()}`);
      const at = this.output.indexOf(marker, from);
      return at >= 0 ? at + 1 : 0;
    });
    return this.output.slice(from, end - 1);
  }

  // A world position printed by `xform -q -ws -t`, as numbers.
  async position(node) {
    const lines = await this.mel(
      `{ float $p[] = \`xform -q -ws -t ${node}\`; print ("pos " + $p[0] + " " + $p[1] + " " + $p[2] + "\\n"); }`,
    );
    return numbersAfter('pos', lines);
  }

  report() {
    return `dvhost said:\n  ${this.output.join('\n  ')}`;
  }

  async stop() {
    if (this.exited) return;
    this.child.stdin.end('quit;\n');
    try {
      await waitFor('dvhost to quit', () => this.exited, { timeoutMs: 5000 });
    } catch {
      this.child.kill('SIGKILL');
    }
  }
}

// The numbers on the line that starts with `label`.
export function numbersAfter(label, lines) {
  const line = lines.find((l) => l.startsWith(`${label} `));
  if (!line) throw new Error(`no "${label}" line in:\n  ${lines.join('\n  ')}`);
  return line
    .slice(label.length + 1)
    .trim()
    .split(/\s+/)
    .map(Number);
}

// Debian's chromium (or the one DV_CHROMIUM names), or null.
export function findChromium() {
  if (process.env.DV_CHROMIUM) return process.env.DV_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  return null;
}

export async function launchBrowser(work) {
  const executablePath = findChromium();
  if (!executablePath) {
    console.log('SKIP: no chromium on PATH and DV_CHROMIUM is not set; tools/bootstrap.sh installs it (as root)');
    process.exit(kSkip);
  }
  const profile = fs.mkdtempSync(path.join(work, 'chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
    '--window-size=1200,800',
  ];
  // Chromium will not start its sandbox as root; as any other user it keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  // A browser call that hangs fails the test in bounded time.
  return puppeteer.launch({ executablePath, headless: true, args, protocolTimeout: kTimeoutMs });
}

// Opens the page and records every message it sends and receives on its
// WebSocket, as the browser itself saw them on the wire.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 800 });
  const wire = { sent: [], received: [] };
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  const parse = (text) => {
    try {
      return JSON.parse(text);
    } catch {
      return { unparsed: text };
    }
  };
  cdp.on('Network.webSocketFrameSent', (e) => wire.sent.push(parse(e.response.payloadData)));
  cdp.on('Network.webSocketFrameReceived', (e) => wire.received.push(parse(e.response.payloadData)));
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  const response = await page.goto(url);
  return { page, wire, response, problems };
}

// A test's scratch folder, emptied first.
export function workFolder() {
  const work = setting('DV_TEST_WORK');
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  return work;
}

// The scene every browser test starts from: a cube 10 in front of the view's
// camera (which stands at the origin, unturned, looking down -z), selected,
// 3D mode on.
export const kBoxStart = [0, 0, -10];
export const kCameraStart = [0, 0, 0];
export const kSceneMel = `
loadPlugin dravelinNode;
polyCube -n box;
xform -t ${kBoxStart.join(' ')} box;
xform -t ${kCameraStart.join(' ')} -ro 0 0 0 persp;
select -r box;
dravelin_ON 1;
idle -settle;
`;

// Runs `body` with a dvhost showing kSceneMel and a page connected to it,
// and always cleans up; on failure prints what dvhost said.
export async function withLiveView(body) {
  const work = workFolder();
  const browser = await launchBrowser(work);
  let host = null;
  try {
    host = await Host.start(work);
    await host.mel(kSceneMel);
    const live = await openPage(browser, host.url);
    await waitForFrame(live, 'the first scene on the page', (m) => m.type === 'scene');
    await body({ host, browser, ...live });
    if (live.problems.length) throw new Error(`the page failed: ${live.problems.join('; ')}`);
  } catch (e) {
    if (host) console.error(host.report());
    throw e;
  } finally {
    await browser.close();
    await host?.stop();
  }
}

// Presses the mouse in the middle of the pad, drags by (dx, dy) pixels and
// holds there until the page has sent `reports` moving axes messages, then
// runs `whileHeld`, lets go and waits for the page's release (zeros).
// `button`: 'left' or 'right'.
export async function dragPad({ page, wire }, { dx, dy, button = 'left', reports = 12, whileHeld = async () => {} }) {
  const pad = await page.$eval('#pad', (el) => {
    const r = el.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  const moving = () => wire.sent.filter((m) => m.type === 'axes' && m.axes.some((a) => a !== 0)).length;
  const before = moving();
  await page.mouse.move(pad.x, pad.y);
  await page.mouse.down({ button });
  await page.mouse.move(pad.x + dx, pad.y + dy, { steps: 4 });
  await waitFor(`${reports} axes messages from the held pad`, () => moving() - before >= reports);
  await whileHeld();
  await page.mouse.up({ button });
  const last = () => wire.sent.at(-1);
  await waitFor('the zeros of the release', () => last()?.type === 'axes' && last().axes.every((a) => a === 0));
}

// Waits until the host has handed every axes and button message the page sent
// to the device library, then until the plug-in has handled them all.
export async function settle(host, { wire }) {
  const sent = () => wire.sent.filter((m) => m.type === 'axes' || m.type === 'button').length;
  const applied = () => {
    const device = wire.received.filter((m) => m.type === 'device').at(-1);
    return device ? device.applied : -1;
  };
  await waitFor(`the host to apply the page's ${sent()} messages`, () => applied() === sent());
  await host.mel('idle -settle;');
}

// The pixels of a PNG that `match` (an expression of r, g, b): how many and
// where they are on average. Decoded by the browser itself, on a blank page.
export async function findPixels(browser, png, match) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(
      async (base64, test) => {
        const image = new Image();
        image.src = `data:image/png;base64,${base64}`;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const { data } = context.getImageData(0, 0, image.width, image.height);
        const matches = new Function('r', 'g', 'b', `return (${test});`);
        let count = 0;
        let x = 0;
        let y = 0;
        let left = Infinity;
        let right = -Infinity;
        for (let i = 0; i < data.length; i += 4) {
          if (!matches(data[i], data[i + 1], data[i + 2])) continue;
          ++count;
          const column = (i / 4) % image.width;
          x += column;
          y += Math.floor(i / 4 / image.width);
          left = Math.min(left, column);
          right = Math.max(right, column);
        }
        return { count, x: x / count, y: y / count, left, right };
      },
      Buffer.from(png).toString('base64'),
      match,
    );
  } finally {
    await page.close();
  }
}

// Waits for a message from the host that `matches`, then until the page has
// applied it (the page notes the number of the last frame it applied).
export async function waitForFrame({ page, wire }, what, matches) {
  const message = await waitFor(what, () => wire.received.find((m) => m.frame !== undefined && matches(m)));
  await page.waitForFunction((f) => Number(document.getElementById('view').dataset.frame) >= f, {}, message.frame);
  return message;
}

// The lead's green (0.26, 1, 0.64) is (66, 255, 163). A line that falls
// between two rows or columns of pixels is drawn in both at half strength,
// blended with the grey background (about (102, 141, 129) over its top), and
// where the cube stands decides whether its edges do: so the test is on the
// hue, not the brightness. Green above both red and blue, blue above red:
// nothing else of the scene is like it (the wires and the grid are greys and
// blues, the marked points orange).
export const leadGreen = 'g - r > 25 && g - b > 8 && b - r > 10';

// A screenshot of the view once the page has drawn what it has been given.
// The corner's axes are left out: where the y and z axes cross they blend to
// the lead's green, and they are the page's, not the scene's.
export async function viewShot(page) {
  const showAxes = (shown) => {
    document.getElementById('triad').style.visibility = shown ? '' : 'hidden';
  };
  await page.evaluate(showAxes, false);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  try {
    return await (await page.$('#view')).screenshot();
  } finally {
    await page.evaluate(showAxes, true);
  }
}
