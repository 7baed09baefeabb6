// Loads an HTML colour sheet in headless Chromium and fails when any script ran,
// any dialog opened, any script element or event attribute exists, or a caption is not
// shown as the literal text it is.
//   node htmlsheet_check.mjs CHECKER_DIR PAGE.htm CAPTION...
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [checkerDir, page, ...captions] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(checkerDir), 'package.json'));
const { chromium } = require('playwright-core');

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
let failures = [];
try {
  const context = await browser.newContext({ javaScriptEnabled: true });
  const tab = await context.newPage();
  tab.on('dialog', async (dialog) => {
    failures.push(`a script opened a dialog: ${dialog.message()}`);
    await dialog.dismiss();
  });
  tab.on('pageerror', (error) => failures.push(`page error: ${error.message}`));
  // Anything that runs sets this first; nothing should.
  await tab.addInitScript(() => { window.__ran = 0; const a = window.alert; window.alert = (m) => { window.__ran++; a(m); }; });
  await tab.goto(pathToFileURL(path.resolve(page)).href, { waitUntil: 'load' });
  await tab.waitForTimeout(300);
  const report = await tab.evaluate(() => ({
    ran: window.__ran,
    scripts: document.querySelectorAll('script').length,
    handlers: [...document.querySelectorAll('*')].flatMap((e) => [...e.attributes].map((a) => a.name))
      .filter((n) => n.startsWith('on')).length,
    names: [...document.querySelectorAll('div.colorbox h2')].map((h) => h.textContent),
    boxes: document.querySelectorAll('div.colorbox').length,
    backgrounds: [...document.querySelectorAll('div.colorbox > div, div.colorbox > img')]
      .map((e) => e.tagName === 'IMG' ? (e.complete && e.naturalWidth > 0 ? 'img' : 'broken') : getComputedStyle(e).backgroundColor),
  }));
  if (report.ran) failures.push(`${report.ran} alert call(s)`);
  if (report.scripts) failures.push(`${report.scripts} script element(s)`);
  if (report.handlers) failures.push(`${report.handlers} event attribute(s)`);
  for (const caption of captions)
    if (!report.names.includes(caption)) failures.push(`caption not shown literally: ${caption} (names: ${JSON.stringify(report.names)})`);
  if (report.backgrounds.includes('broken')) failures.push('a swatch picture did not load');
  console.log(JSON.stringify(report));
} finally {
  await browser.close();
}
if (failures.length) {
  console.error(failures.join('\n'));
  process.exit(1);
}
