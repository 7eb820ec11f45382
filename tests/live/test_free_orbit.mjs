// "Orbit freely" turns the page's own camera with the mouse and leaves the
// host's camera alone; turned off, the page looks through the view's camera
// again, exactly as before.

import assert from 'node:assert/strict';
import { kCameraStart, viewShot, withLiveView } from './harness.mjs';

await withLiveView(async ({ host, page }) => {
  const through = await viewShot(page);

  await page.click('#camera-toggle');
  assert.equal(await page.$eval('#camera-toggle', (b) => b.getAttribute('aria-pressed')), 'true');
  const start = await viewShot(page);
  const canvas = await page.$eval('#scene', (el) => {
    const r = el.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.mouse.move(canvas.x, canvas.y);
  await page.mouse.down();
  await page.mouse.move(canvas.x + 150, canvas.y + 60, { steps: 6 });
  await page.mouse.up();
  const turned = await viewShot(page);
  assert.ok(!turned.equals(start), 'dragging the view turns the free camera');
  assert.deepEqual(await host.position('persp'), kCameraStart, "the host's camera stays");

  await page.click('#camera-toggle');
  assert.ok((await viewShot(page)).equals(through), "back to the view's camera, the picture is as before");
});
