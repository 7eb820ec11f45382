// Dragging the virtual controller in 3D mode moves the selected transform by
// what the sent axes give: each report's translation (axes scaled by the
// configuration and the message's period) times the cube's distance from the
// camera, report after report. While the pad is held, the page's gauges show
// the raw axes the device reports; after it, the page draws the cube where it
// went (to the right, as it moved +x); that picture is kept in DV_TEST_WORK.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  dragPad,
  findPixels,
  kBoxStart,
  kCameraStart,
  leadGreen,
  settle,
  setting,
  viewShot,
  waitFor,
  waitForFrame,
  withLiveView,
} from './harness.mjs';
import { distance, motionSettings, movedTransform, reportsOf } from './motion.mjs';

const settings = motionSettings(path.join(setting('DV_TEST_CONFIG'), 'maya-config.toml'));

await withLiveView(async (live) => {
  const before = await findPixels(live.browser, await viewShot(live.page), leadGreen);
  const gauge = (name) =>
    live.page.evaluate((n) => document.querySelector(`#axes [data-name="${n}"] .number`)?.textContent, name);
  const held = async () => {
    const axes = live.wire.sent.at(-1).axes;
    await waitFor('the gauges to show the held axes', async () => {
      const shown = await Promise.all(['tx', 'ty', 'tz', 'rx'].map(gauge));
      return shown.join(' ') === [axes[0], axes[1], axes[2], axes[3]].map((a) => a.toFixed(3)).join(' ');
    });
  };
  // Right and down: +x and +z (towards the viewer), nothing up, no turn. A
  // light push, so that the cube stays in the picture even when a loaded
  // machine stretches the reports' periods to their most.
  await dragPad(live, { dx: 20, dy: 10, reports: 8, whileHeld: held });
  await settle(live.host, live);

  const sent = live.wire.sent.filter((m) => m.type === 'axes');
  const reports = reportsOf(sent, settings);
  assert.ok(reports.length >= 8, `${reports.length} reports`);
  for (const { t, r } of reports) {
    assert.ok(t[0] > 0 && t[1] === 0 && t[2] > 0, `a drag right and down pushes +x and +z only: ${t}`);
    assert.deepEqual(r, [0, 0, 0]);
  }
  const expected = movedTransform(kBoxStart, kCameraStart, reports);
  const actual = await live.host.position('box');
  // The host prints six decimals.
  assert.ok(distance(actual, expected) < 2e-5, `box at ${actual}, expected ${expected}`);
  assert.ok(distance(actual, kBoxStart) > 0.3, `the box moved visibly: ${actual}`);

  // A move alone comes as the translation; the page keeps the rest of the matrix.
  const atHostPlace = (m) => m.id === '|box|boxShape' && distance(m.t ?? m.world.slice(12, 15), actual) < 1e-5;
  await waitForFrame(live, 'the moved cube on the page', (m) => m.type === 'delta' && m.transforms.some(atHostPlace));
  const dragged = await viewShot(live.page);
  fs.writeFileSync(path.join(setting('DV_TEST_WORK'), 'dragged.png'), dragged);
  const after = await findPixels(live.browser, dragged, leadGreen);
  assert.ok(before.count >= 40 && after.count >= 40, `the cube shows before (${before.count}) and after (${after.count})`);
  // Where the host has the cube is checked to 2e-5 above; here only that the
  // page draws it moved right. A cube that stays is drawn over the same
  // columns, and the lightest push this drag can make (8 reports) moves it
  // about 15-25 pixels, so 5 pixels tells a move from none on any machine.
  // The middle of its extent, not the centroid of its green pixels: edges that
  // land between pixels blend with the background and drop out of the colour
  // test, which shifts a centroid by more than that.
  const middle = ({ left, right }) => (left + right) / 2;
  assert.ok(middle(after) > middle(before) + 5,
    `the cube is drawn further right: from columns ${before.left}-${before.right} to ${after.left}-${after.right}`);
});
