// Without the start's token nothing is served: not the page, not its files,
// not the WebSocket; with it the page loads and connects.

import assert from 'node:assert/strict';
import { Host, launchBrowser, openPage, waitFor, workFolder } from './harness.mjs';

const work = workFolder();
const browser = await launchBrowser(work);
const host = await Host.start(work);
try {
  const root = `http://127.0.0.1:${host.port}`;
  const otherToken = host.token.replace(/^./, (c) => (c === '0' ? '1' : '0'));
  for (const url of [`${root}/`, `${root}/index.html`, `${root}/${otherToken}/`, `${root}/${host.token.slice(0, 31)}/`]) {
    const { page, response } = await openPage(browser, url);
    assert.equal(response.status(), 404, url);
    assert.equal(await page.$('#scene'), null, `${url} serves no page`);
    await page.close();
  }

  const { page, response, wire } = await openPage(browser, host.url);
  assert.equal(response.status(), 200);
  await waitFor('the page to connect', () => wire.received.some((m) => m.type === 'scene'));
  // From the served page itself (the right Origin), a socket under a wrong token is refused.
  const refused = await page.evaluate(
    (url) =>
      new Promise((resolve) => {
        const socket = new WebSocket(url);
        socket.onopen = () => resolve(false);
        socket.onclose = () => resolve(true);
      }),
    `ws://127.0.0.1:${host.port}/${otherToken}/ws`,
  );
  assert.ok(refused, 'a socket without the token is refused');
} catch (e) {
  console.error(host.report());
  throw e;
} finally {
  await browser.close();
  await host.stop();
}
