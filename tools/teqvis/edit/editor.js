// The editor's page: the panel and the preview, kept in step with the
// server's shader. Values change the preview at once and are posted; the
// server's generation number tells when the effect was rebuilt (a saved
// file, a light model, a technique, a loaded material).
import { Preview } from './preview.js';
import { buildLights, buildParameters, buildTechniques } from './panel.js';

const $ = (id) => document.getElementById(id);
const preview = new Preview($('preview'));
let state = null;
let meshName = '';

// Figures for the browser tests: when a change was made and when the frame
// that shows it was drawn.
const timings = { valueToFrame: [], lastReloadFrameAt: 0, lastStateAt: 0, frames: 0 };
window.teqvisEditor = { preview, timings, state: () => state };

async function api(path, body) {
  const response = await fetch(path, body === undefined ? {} : {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
  const isJson = (response.headers.get('Content-Type') || '').includes('json');
  const data = isJson ? await response.json() : null;
  if (!response.ok) { const error = new Error(data?.error || response.statusText); error.status = response.status; throw error; }
  return data;
}

function say(text) { $('status').textContent = text; }

function showPreviewStatus(text) { $('preview-status').textContent = text; }

// The server's own render, for an effect the browser cannot run.
async function showFallback(reason) {
  const canvas = $('preview'), image = $('fallback');
  canvas.hidden = true;
  showPreviewStatus('no preview: ' + reason);
  try {
    const response = await fetch(`/api/render?width=${canvas.width}&height=${canvas.height}`);
    if (!response.ok) throw new Error((await response.json()).error);
    image.src = URL.createObjectURL(await response.blob());
    image.hidden = false;
    showPreviewStatus('no preview in the browser: ' + reason + '\n(showing the server\'s render)');
  } catch (error) {
    image.hidden = true;
    showPreviewStatus('no preview: ' + reason + '\nno server render either: ' + error.message);
  }
}

function showError(error) {
  $('error').hidden = !error;
  if (!error) return;
  $('error-list').replaceChildren(...(error.errors.length ? error.errors : [{ file: '', line: 0, message: error.message }])
    .map((e) => { const li = document.createElement('li'); li.textContent = `${e.file}${e.line ? '(' + e.line + ')' : ''}: ${e.message}`; return li; }));
  const first = error.errors.find((e) => e.line > 0 && error.sources[e.file] !== undefined);
  const source = first ? error.sources[first.file] : Object.values(error.sources)[0] || '';
  const marked = new Set(error.errors.filter((e) => !first || e.file === first.file).map((e) => e.line));
  const lines = source.split('\n').map((text, i) => {
    const span = document.createElement('span');
    span.dataset.line = String(i + 1);
    span.textContent = text;
    if (marked.has(i + 1)) span.classList.add('marked');
    return span;
  });
  $('error-source').replaceChildren(...lines);
  $('error-source').querySelector('.marked')?.scrollIntoView({ block: 'center' });
}

function applyPreview() {
  const canvas = $('preview');
  if (!preview.available()) return showFallback('this browser has no WebGL2');
  if (!state.preview.available) { preview.clear(); return showFallback(state.preview.reason); }
  try {
    preview.setPrograms(state.preview);
  } catch (error) {
    preview.clear();
    return showFallback(error.message);
  }
  canvas.hidden = false;
  $('fallback').hidden = true;
  showPreviewStatus(state.preview.passes.map((p) => p.name).join(', '));
  preview.draw();
}

// A value, as the widget changes: into the preview now, then to the
// server; only the latest value of a parameter waits while one is posted.
const pending = new Map();
const posting = new Set();
async function postValue(parameter, value) {
  pending.set(parameter.index, value);
  if (posting.has(parameter.index)) return;
  posting.add(parameter.index);
  try {
    while (pending.has(parameter.index)) {
      const next = pending.get(parameter.index);
      pending.delete(parameter.index);
      const reply = await api('/api/value', { index: parameter.index, value: next });
      parameter.value = reply.value;
      if (!pending.has(parameter.index)) { preview.setValues(reply.values); preview.draw(); }
    }
    say('');
  } catch (error) {
    say(`${parameter.name}: ${error.message}`);
  } finally {
    posting.delete(parameter.index);
  }
}

function onValue(parameter, value) {
  const started = performance.now();
  preview.setParameter(parameter.name, value);
  preview.draw();
  // Reading a pixel back waits until the frame is drawn.
  if (preview.available()) preview.gl.readPixels(0, 0, 1, 1, preview.gl.RGBA, preview.gl.UNSIGNED_BYTE, new Uint8Array(4));
  timings.valueToFrame.push(performance.now() - started);
  postValue(parameter, value);
}

function applyState(next) {
  const rebuildPanel = !state || JSON.stringify(next.parameters.map((p) => [p.name, p.kind, p.value])) !==
    JSON.stringify(state.parameters.map((p) => [p.name, p.kind, p.value])) || next.textures.join() !== state.textures.join();
  const lightsChanged = !state || JSON.stringify(next.lights) !== JSON.stringify(state.lights);
  state = next;
  document.title = 'teqvis edit: ' + state.effect;
  $('effect-name').textContent = state.effect;
  if (!$('material-file').value) $('material-file').value = state.effect.replace(/\.[^.]*$/, '') + '.teq';
  buildTechniques($('technique'), state.techniques, state.technique, async (index) => {
    try { await api('/api/technique', { index }); } catch (error) { say(error.message); }
  });
  if (rebuildPanel) buildParameters($('parameters'), state.parameters, state.textures, onValue);
  if (lightsChanged) buildLights($('lights'), state.lights, async (lights) => {
    try { await api('/api/lights', { lights }); } catch (error) { say(error.message); }
  });
  showError(state.error);
  applyPreview();
  timings.lastStateAt = Date.now();
  timings.lastReloadFrameAt = Date.now();
  timings.generation = state.generation;
}

async function refresh() { applyState(await api('/api/state')); }

// Waits for the server's next generation and fetches the new state.
async function follow() {
  for (;;) {
    try {
      const { generation } = await api('/api/events?since=' + (state ? state.generation : -1));
      if (!state || generation !== state.generation) await refresh();
    } catch (error) {
      say('the server is gone: ' + error.message);
      return;
    }
  }
}

async function loadMesh() {
  const mesh = await api('/api/mesh' + (meshName ? '?name=' + meshName : ''));
  preview.setMesh(mesh);
  preview.draw();
}

function orbit(canvas) {
  let dragging = null;
  canvas.addEventListener('pointerdown', (e) => { dragging = [e.clientX, e.clientY]; canvas.setPointerCapture(e.pointerId); });
  canvas.addEventListener('pointerup', () => { dragging = null; });
  canvas.addEventListener('pointermove', (e) => {
    if (!dragging) return;
    preview.camera.yaw -= (e.clientX - dragging[0]) * 0.5;
    preview.camera.pitch = Math.max(-89, Math.min(89, preview.camera.pitch + (e.clientY - dragging[1]) * 0.5));
    dragging = [e.clientX, e.clientY];
    preview.draw();
  });
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    preview.camera.distance = Math.max(1.2, Math.min(20, preview.camera.distance * (e.deltaY > 0 ? 1.1 : 0.9)));
    preview.draw();
  }, { passive: false });
}

async function save() {
  const file = $('material-file').value.trim();
  try {
    await api('/api/save', { file, replace: false });
    say('saved ' + file);
  } catch (error) {
    if (error.status !== 409) return say(error.message);
    if (!window.confirm(`${file} exists. Replace it?`)) return say('not saved');
    try { await api('/api/save', { file, replace: true }); say('saved ' + file); } catch (again) { say(again.message); }
  }
}

async function load() {
  const file = $('material-file').value.trim();
  try { await api('/api/load', { file }); say('loaded ' + file); } catch (error) { say(error.message); }
}

async function start() {
  preview.onDraw = () => { timings.frames += 1; };
  orbit($('preview'));
  $('mesh').addEventListener('change', () => { meshName = $('mesh').value; loadMesh().catch((e) => say(e.message)); });
  $('save').addEventListener('click', save);
  $('load').addEventListener('click', load);
  $('quit').addEventListener('click', async () => { await api('/api/quit', {}); say('the editor has ended'); });
  await loadMesh();
  await refresh();
  document.body.dataset.ready = 'true';
  follow();
}

start().catch((error) => say(error.message));
