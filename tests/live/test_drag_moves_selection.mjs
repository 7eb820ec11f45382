// Dragging the virtual controller in 3D mode moves the selected transform by
// what the sent axes give: each report's translation (axes scaled by the
// configuration and the message's period) times the cube's distance from the
// camera, report after report.

import assert from 'node:assert/strict';
import path from 'node:path';
import { dragPad, kBoxStart, kCameraStart, settle, setting, withLiveView } from './harness.mjs';
import { distance, motionSettings, movedTransform, reportsOf } from './motion.mjs';

const settings = motionSettings(path.join(setting('DV_TEST_CONFIG'), 'maya-config.toml'));

await withLiveView(async (live) => {
  // Right and down: +x and +z (towards the viewer), nothing up, no turn.
  await dragPad(live, { dx: 40, dy: 25 });
  await settle(live.host, live);

  const sent = live.wire.sent.filter((m) => m.type === 'axes');
  const reports = reportsOf(sent, settings);
  assert.ok(reports.length >= 12, `${reports.length} reports`);
  for (const { t, r } of reports) {
    assert.ok(t[0] > 0 && t[1] === 0 && t[2] > 0, `a drag right and down pushes +x and +z only: ${t}`);
    assert.deepEqual(r, [0, 0, 0]);
  }
  const expected = movedTransform(kBoxStart, kCameraStart, reports);
  const actual = await live.host.position('box');
  // The host prints six decimals.
  assert.ok(distance(actual, expected) < 2e-5, `box at ${actual}, expected ${expected}`);
  assert.ok(distance(actual, kBoxStart) > 0.5, `the box moved visibly: ${actual}`);
});
