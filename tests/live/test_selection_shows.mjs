// The selection shows on the page as in the host's pictures: the selected
// cube's wires in the lead's green; cleared, the green goes and the cube is
// drawn in the plain mesh colour. The first screenshot is kept in DV_TEST_WORK.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { findPixels, leadGreen, setting, viewShot, waitForFrame, withLiveView } from './harness.mjs';

// The unselected mesh (0.72, 0.8, 0.9) is (184, 204, 230): bluish and bright.
const meshBlue = 'b > 150 && b - r > 25 && b > g && g > r';

await withLiveView(async (live) => {
  const { host, browser, page } = live;
  const selected = await viewShot(page);
  fs.writeFileSync(path.join(setting('DV_TEST_WORK'), 'live-view.png'), selected);
  const { count: green } = await findPixels(browser, selected, leadGreen);
  assert.ok(green >= 40, `the selected cube shows green: ${green} pixels`);

  await host.mel('select -cl; idle -settle;');
  await waitForFrame(live, 'the cleared selection on the page', (m) => m.type === 'delta' && m.selection?.length === 0);
  const cleared = await viewShot(page);
  assert.equal((await findPixels(browser, cleared, leadGreen)).count, 0, 'no green without a selection');
  const { count: blue } = await findPixels(browser, cleared, meshBlue);
  assert.ok(blue >= 40, `the unselected cube shows in the mesh colour: ${blue} pixels`);
});
