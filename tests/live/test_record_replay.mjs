// Record keeps the page's controller in a session the host names; replayed,
// the session drives the plug-in as the page did: the cube, put back where it
// started, ends where the recording left it, which is where the sent axes
// say it should be.

import assert from 'node:assert/strict';
import path from 'node:path';
import { dragPad, kBoxStart, kCameraStart, settle, setting, waitFor, withLiveView } from './harness.mjs';
import { distance, motionSettings, movedTransform, reportsOf } from './motion.mjs';

const settings = motionSettings(path.join(setting('DV_TEST_CONFIG'), 'maya-config.toml'));

await withLiveView(async (live) => {
  const { host, page, wire } = live;
  const reply = async (what, matches) => {
    const from = wire.received.length;
    return waitFor(what, () => wire.received.slice(from).find(matches));
  };
  const recording = (on) => (m) => m.type === 'recording' && m.on === on;

  let started = reply('the recording to start', recording(true));
  await page.click('#record');
  const { file } = await started;
  await dragPad(live, { dx: 40, dy: 25 });
  await settle(host, live);
  const stopped = reply('the recording to stop', recording(false));
  await page.click('#record');
  assert.equal((await stopped).file, file);
  const recorded = await host.position('box');
  const expected = movedTransform(kBoxStart, kCameraStart, reportsOf(wire.sent, settings));
  assert.ok(distance(recorded, expected) < 2e-5, `box at ${recorded}, expected ${expected}`);

  // The new session is offered for replay.
  await page.waitForFunction((name) => [...document.querySelectorAll('#replay-file option')].some((o) => o.value === name), {}, file);
  await host.mel(`xform -t ${kBoxStart.join(' ')} box; idle -settle;`);
  await page.select('#replay-file', file);
  started = reply('the replay to start', (m) => m.type === 'replaying' && m.file === file);
  await page.click('#replay');
  await started;
  await host.mel('idle -settle;');
  const replayed = await host.position('box');
  assert.ok(distance(replayed, recorded) < 2e-5, `replayed to ${replayed}, recorded at ${recorded}`);
});
