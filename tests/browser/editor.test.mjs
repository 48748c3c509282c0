// teqvis edit in a real browser: Debian's chromium, headless, with
// SwiftShader for WebGL2, driven by puppeteer-core. Each test starts its
// own editor; the browser is shared.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const examples = path.resolve(here, '../../examples');
const tool = process.env.TEQVIS_BIN || path.resolve(here, '../../build/release/tools/teqvis/teqvis');
const chromium = ['chromium', 'chromium-browser']
  .map((name) => { try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { return ''; } })
  .find(Boolean);
const skip = !chromium ? 'chromium is not installed' : !fs.existsSync(tool) ? `no teqvis at ${tool}` : false;

// Figures for the timings the tests measure, printed at the end.
const figures = {};

// Scratch directories, removed when the tests are over.
const scratches = [];
function scratch() {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'teqvis-browser-'));
  scratches.push(directory);
  return directory;
}

function copyExamples() {
  const directory = scratch();
  for (const name of ['marker_lights.cgfx', 'interface_lights.cgfx', 'checker.sgi'])
    fs.copyFileSync(path.join(examples, name), path.join(directory, name));
  return directory;
}

// Saves as an editor does: a new file renamed over the old one.
function writeFile(file, text) {
  fs.writeFileSync(file + '.new', text);
  fs.renameSync(file + '.new', file);
}

async function startEditor(args) {
  const child = spawn(tool, ['edit', '--no-open', '--port', '0', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('teqvis edit printed no address:\n' + output)), 20000);
    const read = (chunk) => {
      output += chunk;
      const match = output.match(/http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+/);
      if (match) { clearTimeout(timer); resolve(match[0]); }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('exit', () => { clearTimeout(timer); reject(new Error('teqvis edit ended:\n' + output)); });
  });
  const { port, searchParams } = new URL(url);
  const editor = { child, url, port: Number(port), token: searchParams.get('token') };
  editor.stop = () => new Promise((resolve) => {
    if (child.exitCode !== null) return resolve(child.exitCode);
    child.removeAllListeners('exit');
    child.on('exit', (code) => resolve(code));
    child.kill('SIGINT');
  });
  return editor;
}

// A plain request, with whatever Host header and path the test wants.
function request(editor, { method = 'GET', path: target, host, body }) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: editor.port, method, path: target,
      headers: { Host: host ?? `127.0.0.1:${editor.port}`, 'Content-Type': 'application/json' } }, (res) => {
      let data = '';
      res.on('data', (c) => { data += c; });
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: data }));
    });
    req.on('error', reject);
    if (body !== undefined) req.write(body);
    req.end();
  });
}

async function serverState(editor) {
  const reply = await request(editor, { path: `/api/state?token=${editor.token}` });
  assert.equal(reply.status, 200);
  return JSON.parse(reply.body);
}

const parameter = (state, name) => state.parameters.find((p) => p.name === name);

async function until(what, check, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 25));
  }
}

let browser;

async function openEditor(editor) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport({ width: 1200, height: 800 });
  await page.goto(editor.url);
  await page.waitForSelector('body[data-ready=true]', { timeout: 20000 });
  return page;
}

const previewAvailable = (page) => page.evaluate(() => window.teqvisEditor.state().preview.available);
const pixels = (page) => page.evaluate(() => window.teqvisEditor.preview.pixels());
const generation = (page) => page.evaluate(() => window.teqvisEditor.state().generation);

// What the page says of the preview: the passes, or why there is none.
async function noPreviewReason(page) {
  return page.$eval('#preview-status', (e) => e.textContent);
}

// Drags a range input's thumb from where it is to `fraction` of its track.
async function dragSlider(page, selector, fraction) {
  const slider = await page.$(selector);
  const box = await slider.boundingBox();
  const value = await slider.evaluate((e) => (e.value - e.min) / (e.max - e.min));
  const y = box.y + box.height / 2;
  await page.mouse.move(box.x + 8 + value * (box.width - 16), y);
  await page.mouse.down();
  for (let i = 1; i <= 8; ++i) await page.mouse.move(box.x + 8 + (value + ((fraction - value) * i) / 8) * (box.width - 16), y);
  await page.mouse.up();
  return slider.evaluate((e) => Number(e.value));
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

describe('teqvis edit in chromium', { skip }, () => {
  before(async () => {
    const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      `--user-data-dir=${scratch()}`];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  });

  after(async () => {
    await browser?.close();
    for (const directory of scratches) fs.rmSync(directory, { recursive: true, force: true });
    if (Object.keys(figures).length) console.log('timings: ' + JSON.stringify(figures));
  });

  // What the panel must show for the two bundled examples: label, kind and,
  // for sliders, the range and step of the effect's UI annotations.
  const panels = {
    'marker_lights.cgfx': {
      techniques: ['Lit', 'Flat', 'Gouraud'],
      parameters: [
        ['ambientColor', 'Ambient colour', 'color'],
        ['diffuseColor', 'Diffuse colour', 'color'],
        ['specularColor', 'Specular colour', 'color'],
        ['shininess', 'Shininess', 'float', 1, 128, 1],
        ['emissive', 'Glow', 'float', 0, 1, 0.05],
        ['useDiffuseTexture', 'useDiffuseTexture', 'float', 0, 1, 1],
        ['diffuseMap', 'Diffuse map', 'string'],
      ],
    },
    'interface_lights.cgfx': {
      techniques: ['Main'],
      parameters: [
        ['diffuseColor', 'Diffuse colour', 'color'],
        ['specularColor', 'Specular colour', 'color'],
        ['shininess', 'Shininess', 'float', 1, 256, 1],
        ['bumpiness', 'Bumpiness', 'float', 0, 2, 0.1],
        ['baseMap', 'Base map', 'string'],
      ],
    },
  };

  for (const [example, expected] of Object.entries(panels)) {
    test(`the panel of ${example} lists its parameters with the right widgets`, async () => {
      const editor = await startEditor([path.join(examples, example)]);
      const page = await openEditor(editor);
      try {
        const rows = await page.$$eval('#parameters .parameter', (list) => list.map((row) => {
          const range = row.querySelector('input[type=range]');
          return {
            name: row.dataset.name, label: row.querySelector('label').textContent, kind: row.dataset.kind,
            range: range && row.dataset.kind === 'float' ? [Number(range.min), Number(range.max), Number(range.step)] : null,
            colour: !!row.querySelector('input[type=color]'), alpha: !!row.querySelector('input[type=range][aria-label$=alpha]'),
            thumbnails: [...row.querySelectorAll('.thumbs img')].map((img) => [img.alt, img.complete && img.naturalWidth > 0]),
          };
        }));
        assert.deepEqual(rows.map((r) => r.name), expected.parameters.map((p) => p[0]));
        for (const [name, label, kind, min, max, step] of expected.parameters) {
          const row = rows.find((r) => r.name === name);
          assert.equal(row.label, label, name);
          assert.equal(row.kind, kind, name);
          if (kind === 'float') assert.deepEqual(row.range.map((v) => Number(v.toFixed(4))), [min, max, step], name);
          if (kind === 'color') assert.ok(row.colour && row.alpha, `${name}: a colour picker with alpha`);
          if (kind === 'string') {
            await until('the thumbnails', () => page.$$eval(`[data-name=${name}] .thumbs img`,
              (imgs) => imgs.length > 0 && imgs.every((i) => i.complete && i.naturalWidth > 0)));
            assert.ok(row.thumbnails.some(([file]) => file === 'checker.sgi'), `${name}: checker.sgi offered`);
          }
        }
        const techniques = await page.$$eval('#technique option', (options) => options.map((o) => o.textContent));
        assert.deepEqual(techniques, expected.techniques);
        assert.equal(await page.$$eval('#lights .light', (l) => l.length), 8);
        assert.deepEqual(page.errors, []);
      } finally {
        await page.close();
        await editor.stop();
      }
    });
  }

  test('dragging a slider posts the value and redraws the preview', async (t) => {
    // Lit, so that the shininess shows.
    const editor = await startEditor([path.join(examples, 'marker_lights.cgfx'), '--lights', 'spot,point']);
    const page = await openEditor(editor);
    try {
      const selector = '[data-name=shininess] input[type=range]';
      assert.ok(await previewAvailable(page), await noPreviewReason(page));
      const before = await pixels(page);
      const value = await dragSlider(page, selector, 0.9);
      assert.notEqual(value, 32);
      const reported = await until('the server to report the value', async () => {
        const state = await serverState(editor);
        return parameter(state, 'shininess').value === value && state;
      });
      assert.equal(parameter(reported, 'shininess').value, value);
      assert.equal(await page.$eval('[data-name=shininess] input[type=number]', (e) => Number(e.value)), value);
      const after = await pixels(page);
      assert.ok(after.lit > 0, 'the preview shows the mesh');
      assert.notEqual(after.sum, before.sum, 'the preview changed');
      const times = await page.evaluate(() => window.teqvisEditor.timings.valueToFrame);
      figures.valueToFrameMs = { median: Number(median(times).toFixed(2)), max: Number(Math.max(...times).toFixed(2)),
        changes: times.length, canvas: `${after.width}x${after.height}`, renderer: 'SwiftShader' };
      t.diagnostic(`value change to drawn frame: median ${figures.valueToFrameMs.median} ms over ${times.length} changes`);
    } finally {
      await page.close();
      await editor.stop();
    }
  });

  test('switching the technique and the light model regenerates the preview', async () => {
    const editor = await startEditor([path.join(examples, 'marker_lights.cgfx')]);
    const page = await openEditor(editor);
    try {
      assert.ok(await previewAvailable(page), await noPreviewReason(page));
      const first = await pixels(page);
      let seen = await generation(page);
      await page.select('#technique', '2');
      await until('the technique to switch', async () => (await generation(page)) > seen);
      assert.equal((await serverState(editor)).technique, 2);
      const gouraud = await pixels(page);
      assert.notEqual(gouraud.sum, first.sum, 'another technique draws otherwise');

      seen = await generation(page);
      await page.select('[data-slot="0"] select', 'spot');
      await until('the light model to change', async () => (await generation(page)) > seen);
      const state = await serverState(editor);
      assert.equal(state.lightModel, 2);
      assert.equal(state.technique, 2, 'the technique stays');
      assert.equal(await page.$eval('[data-slot="0"] select', (s) => s.value), 'spot');
      assert.ok(await previewAvailable(page), await noPreviewReason(page));
      assert.notEqual((await pixels(page)).sum, gouraud.sum, 'the spot light shows');
    } finally {
      await page.close();
      await editor.stop();
    }
  });

  test('a saved material shows the edited values in teqvis load', async () => {
    const directory = scratch();
    const editor = await startEditor([path.join(examples, 'marker_lights.cgfx')]);
    const page = await openEditor(editor);
    try {
      const material = path.join(directory, 'glowing.teq');
      const number = await page.$('[data-name=emissive] input[type=number]');
      await number.click({ clickCount: 3 });
      await number.type('0.45');
      await number.press('Enter');
      await until('the value to be posted', async () => parameter(await serverState(editor), 'emissive').value > 0.44);
      await page.$eval('#material-file', (e, file) => { e.value = file; }, material);
      await page.click('#save');
      await until('the file', () => fs.existsSync(material));
      const loaded = JSON.parse(execFileSync(tool, ['load', material, '--json']).toString());
      assert.ok(Math.abs(loaded.parameters.find((p) => p.name === 'emissive').value - 0.45) < 1e-6);

      // Saving again asks before it replaces the file.
      const dialogs = [];
      page.on('dialog', async (dialog) => { dialogs.push(dialog.message()); await dialog.accept(); });
      const before = fs.statSync(material).mtimeMs;
      await page.click('#save');
      await until('the replaced file', () => fs.statSync(material).mtimeMs !== before || dialogs.length > 0);
      assert.equal(dialogs.length, 1);
      assert.match(dialogs[0], /exists/);
    } finally {
      await page.close();
      await editor.stop();
    }
  });

  test('editing the effect file reloads the preview, keeps the values and shows errors at their line', async (t) => {
    const directory = copyExamples();
    const effect = path.join(directory, 'marker_lights.cgfx');
    const editor = await startEditor([effect]);
    const page = await openEditor(editor);
    try {
      const value = await dragSlider(page, '[data-name=shininess] input[type=range]', 0.75);
      await until('the value to be posted', async () => parameter(await serverState(editor), 'shininess').value === value);

      // A new parameter appears; the old one keeps its value.
      const source = fs.readFileSync(effect, 'utf8');
      const added = source.replace('float NeedTandB',
        'float rim <\n    string UIName = "Rim light";\n    float UIMin = 0.0;\n    float UIMax = 2.0;\n> = 0.5;\n\nfloat NeedTandB');
      let seen = await generation(page);
      const savedAt = Date.now();
      writeFile(effect, added);
      await until('the reload', async () => (await generation(page)) > seen);
      const reloadedAt = await page.evaluate(() => window.teqvisEditor.timings.lastReloadFrameAt);
      figures.saveToPreviewMs = reloadedAt - savedAt;
      t.diagnostic(`file saved to new preview: ${figures.saveToPreviewMs} ms`);
      assert.equal(await page.$eval('[data-name=rim] label', (l) => l.textContent), 'Rim light');
      assert.equal(await page.$eval('[data-name=shininess] input[type=range]', (e) => Number(e.value)), value);

      // An error: the page shows the source with the author's line marked.
      const lines = added.split('\n');
      const at = lines.findIndex((l) => l.startsWith('float3 blinnPhong'));
      lines.splice(at, 0, 'float3 broken = undefinedName;');
      seen = await generation(page);
      writeFile(effect, lines.join('\n'));
      await until('the error', async () => (await generation(page)) > seen);
      await page.waitForSelector('#error:not([hidden])');
      const marked = await page.$$eval('#error-source .marked', (spans) => spans.map((s) => [Number(s.dataset.line), s.textContent]));
      assert.ok(marked.length >= 1, 'a line is marked');
      assert.deepEqual(marked[0], [at + 1, 'float3 broken = undefinedName;']);
      assert.match(await page.$eval('#error-list', (e) => e.textContent), new RegExp(`marker_lights\\.cgfx\\(${at + 1}\\)`));

      // Mended: the error goes, the values stay.
      seen = await generation(page);
      writeFile(effect, added);
      await until('the mended effect', async () => (await generation(page)) > seen);
      assert.equal(await page.$eval('#error', (e) => e.hidden), true);
      assert.equal(parameter(await serverState(editor), 'shininess').value, value);
    } finally {
      await page.close();
      await editor.stop();
    }
  });

  // Programs as the runtime hands them over, written by hand: the page's
  // side of the preview (attributes by location, matrices as the transpose
  // of the Cg matrix, samplers on their units, values from widgets) is
  // tested apart from the runtime's translation.
  function handWrittenPreview(state) {
    const value = (name) => parameter(state, name).value;
    const vertex = `#version 300 es
in vec4 position;
in vec3 normal;
in vec2 uv;
uniform mat4 wvp;
uniform mat4 worldIT;
out vec3 vNormal;
out vec2 vUv;
void main() {
  // The uniform holds the transpose of the Cg matrix: mul(M, v) is v * M.
  gl_Position = position * wvp;
  vNormal = (vec4(normal, 0.0) * worldIT).xyz;
  vUv = uv;
}`;
    const fragment = `#version 300 es
precision highp float;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 diffuse;
uniform float shininess;
uniform sampler2D tex;
out vec4 colour;
void main() {
  float light = max(dot(normalize(vNormal), normalize(vec3(0.3, 0.5, 0.8))), 0.0);
  colour = vec4(texture(tex, vUv).rgb * diffuse.rgb * light * (shininess / 64.0), 1.0);
}`;
    const uniform = (name, path, type, semantic, values, unit = -1, texture) =>
      ({ name, path, type, size: 1, unit, semantic, values, ...(texture ? { texture } : {}) });
    return {
      available: true, reason: '',
      passes: [{
        name: 'pass P0', states: [{ state: 'DepthTestEnable', value: 'true' }, { state: 'CullFaceEnable', value: 'false' }],
        vertex: { source: vertex, attributes: [
          { name: 'position', semantic: 'POSITION', location: 0 }, { name: 'normal', semantic: 'NORMAL', location: 2 },
          { name: 'uv', semantic: 'TEXCOORD0', location: 8 }],
          uniforms: [uniform('wvp', 'worldViewProjection', 'float4x4', 'WORLDVIEWPROJECTION', []),
            uniform('worldIT', 'worldInverseTranspose', 'float4x4', 'WORLDINVERSETRANSPOSE', [])] },
        fragment: { source: fragment, attributes: [], uniforms: [
          uniform('diffuse', 'diffuseColor', 'float4', '', value('diffuseColor')),
          uniform('shininess', 'shininess', 'float', '', [value('shininess')]),
          uniform('tex', 'diffuseMap', 'sampler2D', '', [], 0, value('diffuseMap'))] },
      }],
    };
  }

  // A page of the editor whose state answers carry the preview that
  // preview(state) makes in place of the server's, so that a test draws
  // programs it wrote itself. Page errors are kept in page.errors.
  async function pageWithPreview(editor, preview) {
    const page = await browser.newPage();
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error.message));
    await page.setRequestInterception(true);
    page.on('request', async (intercepted) => {
      if (new URL(intercepted.url()).pathname !== '/api/state') return intercepted.continue();
      const state = await serverState(editor);
      state.preview = preview(state);
      intercepted.respond({ status: 200, contentType: 'application/json', body: JSON.stringify(state) });
    });
    return page;
  }

  test('the preview draws the programs it is sent, and a slider changes its pixels at once', async (t) => {
    const editor = await startEditor([path.join(examples, 'marker_lights.cgfx')]);
    const page = await pageWithPreview(editor, handWrittenPreview);
    try {
      await page.setViewport({ width: 1200, height: 800 });
      await page.goto(editor.url);
      await page.waitForSelector('body[data-ready=true]', { timeout: 20000 });
      await until('the texture', () => page.evaluate(() => window.teqvisEditor.preview.textures.get('checker.sgi')));
      const first = await pixels(page);
      // The unit sphere seen from 3.5 away: a disc in the middle, lit at its
      // centre, the corners left as background. Matrices the wrong way round
      // draw something else.
      const fraction = first.lit / (first.width * first.height);
      assert.ok(fraction > 0.3 && fraction < 0.7, `the sphere covers ${fraction} of the view`);
      const probe = (x, y) => page.evaluate((px, py) => {
        const gl = window.teqvisEditor.preview.gl, out = new Uint8Array(4);
        gl.readPixels(Math.round(px * (gl.drawingBufferWidth - 1)), Math.round(py * (gl.drawingBufferHeight - 1)), 1, 1,
          gl.RGBA, gl.UNSIGNED_BYTE, out);
        return [...out].slice(0, 3);
      }, x, y);
      const centre = await probe(0.5, 0.5);
      assert.ok(centre[0] + centre[1] + centre[2] > 60, `the centre is lit: ${centre}`);
      for (const [x, y] of [[0, 0], [1, 0], [0, 1], [1, 1]])
        assert.deepEqual(await probe(x, y), [46, 46, 51], `corner ${x},${y} is background`);

      await page.evaluate(() => { window.teqvisEditor.timings.valueToFrame = []; });
      const value = await dragSlider(page, '[data-name=shininess] input[type=range]', 0.15);
      const dimmer = await pixels(page);
      assert.notEqual(dimmer.sum, first.sum, 'the new shininess shows');
      await until('the server to report the value', async () => parameter(await serverState(editor), 'shininess').value === value);

      // Orbiting redraws from another side.
      const canvas = await (await page.$('#preview')).boundingBox();
      await page.mouse.move(canvas.x + canvas.width / 2, canvas.y + canvas.height / 2);
      await page.mouse.down();
      await page.mouse.move(canvas.x + canvas.width / 2 + 120, canvas.y + canvas.height / 2 + 40, { steps: 4 });
      await page.mouse.up();
      assert.notEqual((await pixels(page)).sum, dimmer.sum, 'the camera moved');

      const times = await page.evaluate(() => window.teqvisEditor.timings.valueToFrame);
      figures.valueToDrawnFrameMs = { median: Number(median(times).toFixed(2)), max: Number(Math.max(...times).toFixed(2)),
        changes: times.length, canvas: `${first.width}x${first.height}`, renderer: 'SwiftShader' };
      t.diagnostic(`value change to finished frame on SwiftShader: median ${figures.valueToDrawnFrameMs.median} ms, ` +
        `max ${figures.valueToDrawnFrameMs.max} ms over ${times.length} changes`);
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
      await editor.stop();
    }
  });

  // A 1x1 RGB image in the SGI format, stored verbatim (one byte a channel).
  function sgiPixel(rgb) {
    const header = Buffer.alloc(512);
    header.writeUInt16BE(474, 0);
    header.writeUInt8(0, 2);      // verbatim
    header.writeUInt8(1, 3);      // one byte a channel
    header.writeUInt16BE(3, 4);   // dimensions
    header.writeUInt16BE(1, 6);
    header.writeUInt16BE(1, 8);
    header.writeUInt16BE(3, 10);  // channels
    header.writeUInt32BE(0, 12);
    header.writeUInt32BE(255, 16);
    return Buffer.concat([header, Buffer.from(rgb)]);
  }

  // An array of samplers takes consecutive units from its slot's unit, each
  // element showing its own file; a cube sampler gets a cube texture.
  test('the preview binds each element of a sampler array, and a cube sampler, to its own texture', async () => {
    const directory = copyExamples();
    fs.writeFileSync(path.join(directory, 'red.sgi'), sgiPixel([200, 0, 0]));
    fs.writeFileSync(path.join(directory, 'blue.sgi'), sgiPixel([0, 0, 150]));
    const editor = await startEditor([path.join(directory, 'marker_lights.cgfx')]);
    const vertex = `#version 300 es
in vec4 position;
uniform mat4 wvp;
void main() { gl_Position = position * wvp; }`;
    const fragment = `#version 300 es
precision highp float;
uniform sampler2D maps[2];
uniform samplerCube env;
out vec4 colour;
void main() {
  vec3 sum = texture(maps[0], vec2(0.5)).rgb + texture(maps[1], vec2(0.5)).rgb;
  colour = vec4(sum + vec3(0.0, texture(env, vec3(1.0, 0.0, 0.0)).g * 0.25, 0.0), 1.0);
}`;
    const uniform = (name, path, type, size, unit, semantic, extra = {}) =>
      ({ name, path, type, size, unit, semantic, values: [], ...extra });
    const preview = { available: true, reason: '', passes: [{ name: 'pass P0', states: [],
      vertex: { source: vertex, attributes: [{ name: 'position', semantic: 'POSITION', location: 0 }],
        uniforms: [uniform('wvp', 'worldViewProjection', 'float4x4', 1, -1, 'WORLDVIEWPROJECTION')] },
      fragment: { source: fragment, attributes: [], uniforms: [
        uniform('maps[0]', 'maps', 'sampler2D', 2, 0, '', { texture: 'red.sgi', textures: ['red.sgi', 'blue.sgi'] }),
        uniform('env', 'env', 'samplerCUBE', 1, 2, '', { texture: '' })] } }] };
    const page = await pageWithPreview(editor, () => preview);
    try {
      await page.setViewport({ width: 1200, height: 800 });
      await page.goto(editor.url);
      await page.waitForSelector('body[data-ready=true]', { timeout: 20000 });
      await until('the first texture', () => page.evaluate(() => window.teqvisEditor.preview.textures.get('red.sgi')));
      const probe = () => page.evaluate(() => {
        const preview = window.teqvisEditor.preview, gl = preview.gl, out = new Uint8Array(4);
        preview.draw();
        gl.readPixels(gl.drawingBufferWidth >> 1, gl.drawingBufferHeight >> 1, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, out);
        return { pixel: [...out].slice(0, 3), error: gl.getError() };
      });
      // Red from element 0, blue from element 1, a quarter of the cube's white in green.
      const expected = [200, 64, 150];
      const near = (c) => c.pixel.every((v, i) => Math.abs(v - expected[i]) <= 2);
      let centre = await probe();
      // The second image may still be loading.
      for (const end = Date.now() + 5000; !near(centre) && Date.now() < end; centre = await probe())
        await new Promise((r) => setTimeout(r, 50));
      assert.ok(near(centre), `the centre is ${centre.pixel}, not ${expected}`);
      assert.equal(centre.error, 0, 'no GL error');
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
      await editor.stop();
    }
  });

  test('the server refuses requests without the token, from a foreign Host, and outside its files', async () => {
    const directory = copyExamples();
    const editor = await startEditor([path.join(directory, 'marker_lights.cgfx')]);
    try {
      const token = `token=${editor.token}`;
      const cases = [
        [{ path: '/api/state' }, 403],
        [{ path: '/' }, 403],
        [{ path: `/?${token}`, host: `rebound.example:${editor.port}` }, 403],
        [{ path: `/api/state?${token}`, host: 'localhost:' + editor.port }, 200],
        [{ path: `/api/texture?name=../../../etc/passwd&${token}` }, 404],
        [{ path: `/api/thumbnail?name=${encodeURIComponent(path.join(examples, 'checker.sgi'))}&${token}` }, 404],
        [{ path: `/api/texture?name=checker.sgi&${token}` }, 200],
        [{ method: 'POST', path: `/api/value?${token}`, body: '{"index": 1, "value": ' }, 400],
      ];
      for (const [options, status] of cases)
        assert.equal((await request(editor, options)).status, status, JSON.stringify(options));
      // The browser's own view: the page works with the cookie alone.
      const page = await openEditor(editor);
      const withCookie = await page.evaluate(async () => (await fetch('/api/state')).status);
      assert.equal(withCookie, 200);
      await page.close();
    } finally {
      await editor.stop();
    }
  });
});
