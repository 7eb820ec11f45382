// Holding button 5 (key 5) and turning the virtual controller orbits the
// view's camera about the selected cube by the inverse of each report's
// rotation; the cube itself stays where it is.

import assert from 'node:assert/strict';
import path from 'node:path';
import { dragPad, kBoxStart, kCameraStart, settle, setting, withLiveView } from './harness.mjs';
import { distance, motionSettings, orbitedCamera, reportsOf } from './motion.mjs';

const settings = motionSettings(path.join(setting('DV_TEST_CONFIG'), 'maya-config.toml'));

await withLiveView(async (live) => {
  await live.page.keyboard.down('5');
  // A right drag to the right: a twist about +y.
  await dragPad(live, { dx: 100, dy: 0, button: 'right' });
  await live.page.keyboard.up('5');
  await settle(live.host, live);

  const buttons = live.wire.sent.filter((m) => m.type === 'button');
  assert.deepEqual(buttons, [
    { type: 'button', button: 5, pressed: true },
    { type: 'button', button: 5, pressed: false },
  ]);
  const reports = reportsOf(live.wire.sent, settings);
  assert.ok(reports.length >= 12, `${reports.length} reports`);
  for (const { t, r } of reports) {
    assert.deepEqual(t, [0, 0, 0]);
    assert.ok(r[0] === 0 && r[1] > 0 && r[2] === 0, `a right drag to the right twists about +y only: ${r}`);
  }
  const expected = orbitedCamera(kCameraStart, kBoxStart, reports);
  const camera = await live.host.position('persp');
  assert.ok(distance(camera, expected) < 2e-5, `camera at ${camera}, expected ${expected}`);
  assert.ok(distance(camera, kCameraStart) > 0.5, `the camera moved visibly: ${camera}`);
  assert.deepEqual(await live.host.position('box'), kBoxStart);
});
