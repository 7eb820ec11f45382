// The selection shows on the page as in the host's pictures: the selected
// cube's wires in the lead's green; cleared, the green goes and the cube is
// drawn in the plain mesh colour. The screenshot is kept (DV_TEST_WORK) for
// the README.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { countPixels, setting, waitFor, withLiveView } from './harness.mjs';

// The lead's green (0.26, 1, 0.64) is (66, 255, 163); fading towards the
// background keeps it far greener than red and blue. Nothing else the page
// draws is like it: the wires and the grid are greys and blues, the y axis
// green has less blue than red.
const leadGreen = 'g > 170 && g - r > 70 && g - b > 30 && b - r > 30';
// The unselected mesh (0.72, 0.8, 0.9) is (184, 204, 230): bluish and bright.
const meshBlue = 'b > 150 && b - r > 25 && b > g && g > r';

await withLiveView(async ({ host, browser, page, wire }) => {
  await page.waitForFunction(() => document.getElementById('view').dataset.connected === 'true');
  const view = await page.$('#view');
  const selected = await view.screenshot();
  fs.writeFileSync(path.join(setting('DV_TEST_WORK'), 'live-view.png'), selected);
  const green = await countPixels(browser, selected, leadGreen);
  assert.ok(green >= 40, `the selected cube shows green: ${green} pixels`);

  const frames = wire.received.length;
  await host.mel('select -cl; idle -settle;');
  await waitFor('the cleared selection on the page', () =>
    wire.received.slice(frames).some((m) => m.type === 'delta' && Array.isArray(m.selection) && m.selection.length === 0),
  );
  const cleared = await view.screenshot();
  assert.equal(await countPixels(browser, cleared, leadGreen), 0, 'no green without a selection');
  const blue = await countPixels(browser, cleared, meshBlue);
  assert.ok(blue >= 40, `the unselected cube shows in the mesh colour: ${blue} pixels`);
});
