// Takes the README's picture of teqvis edit (docs/teqvis-edit.png): the
// bundled example with a spot and a point light, in headless chromium.
// Usage: node screenshot.mjs [TEQVIS] [OUT.png]
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const tool = process.argv[2] || path.resolve(here, '../../build/release/tools/teqvis/teqvis');
const out = process.argv[3] || path.resolve(here, '../../docs/teqvis-edit.png');
const chromium = execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();

const child = spawn(tool, ['edit', '--no-open', '--lights', 'spot,point', path.resolve(here, '../../examples/marker_lights.cgfx')]);
const url = await new Promise((resolve) => {
  let text = '';
  child.stdout.on('data', (chunk) => {
    text += chunk;
    const match = text.match(/http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+/);
    if (match) resolve(match[0]);
  });
});
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  `--user-data-dir=${fs.mkdtempSync(path.join(os.tmpdir(), 'teqvis-shot-'))}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 720 });
  await page.goto(url);
  await page.waitForSelector('body[data-ready=true]');
  // The page keeps one request open for news: wait for the thumbnails instead.
  await page.waitForFunction(() => [...document.images].every((i) => i.hidden || i.complete));
  await new Promise((r) => setTimeout(r, 500));
  await page.screenshot({ path: out });
  console.log('wrote ' + out);
} finally {
  await browser.close();
  child.kill('SIGINT');
}
