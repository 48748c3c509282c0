// The widgets of the panel, built from what the library tells of each
// parameter: its kind, label, UI range and widget.

function element(tag, attributes = {}, children = []) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (key === 'text') node.textContent = value;
    else if (value !== undefined && value !== null) node.setAttribute(key, value);
  }
  for (const child of children) node.append(child);
  return node;
}

const toHex = (c) => '#' + c.slice(0, 3).map((v) => Math.round(Math.min(1, Math.max(0, v)) * 255).toString(16).padStart(2, '0')).join('');
const fromHex = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255);

function floatControl(parameter, onChange) {
  const min = parameter.min ?? 0, max = parameter.max ?? 1;
  const step = parameter.step > 0 ? parameter.step : (max - min) / 100 || 0.01;
  const range = element('input', { type: 'range', min, max, step, value: parameter.value, 'aria-label': parameter.label });
  const number = element('input', { type: 'number', min, max, step, value: parameter.value, 'aria-label': parameter.label + ' value' });
  range.addEventListener('input', () => { number.value = range.value; onChange(Number(range.value)); });
  number.addEventListener('change', () => {
    if (number.value === '' || !Number.isFinite(Number(number.value))) return;
    range.value = number.value;
    onChange(Number(number.value));
  });
  return element('div', { class: 'control' }, [range, number]);
}

function colourControl(parameter, onChange) {
  const value = [...parameter.value];
  const picker = element('input', { type: 'color', value: toHex(value), 'aria-label': parameter.label });
  const alpha = element('input', { type: 'range', min: 0, max: 1, step: 0.01, value: value[3], 'aria-label': parameter.label + ' alpha', title: 'alpha' });
  const send = () => onChange([...fromHex(picker.value), Number(alpha.value)]);
  picker.addEventListener('input', send);
  alpha.addEventListener('input', send);
  return element('div', { class: 'control' }, [picker, element('span', { text: 'α' }), alpha]);
}

function textureControl(parameter, textures, onChange) {
  const choices = element('div', { class: 'thumbs', role: 'listbox', 'aria-label': parameter.label });
  const names = textures.includes(parameter.value) || !parameter.value ? textures : [parameter.value, ...textures];
  const buttons = [];
  const choose = (name) => {
    for (const b of buttons) b.classList.toggle('chosen', b.dataset.file === name);
    onChange(name);
  };
  for (const name of ['', ...names]) {
    const button = element('button', { type: 'button', 'data-file': name, title: name || 'no texture', role: 'option' });
    button.append(name ? element('img', { src: '/api/thumbnail?name=' + encodeURIComponent(name), alt: name })
                       : element('span', { text: 'none' }));
    if (name === (parameter.value || '')) button.classList.add('chosen');
    button.addEventListener('click', () => choose(name));
    buttons.push(button);
    choices.append(button);
  }
  return choices;
}

// One row per parameter 1..N; onChange(parameter, value).
export function buildParameters(container, parameters, textures, onChange) {
  container.replaceChildren();
  for (const parameter of parameters) {
    const id = 'parameter-' + parameter.index;
    const change = (value) => onChange(parameter, value);
    let control;
    if (parameter.kind === 'float') control = floatControl(parameter, change);
    else if (parameter.kind === 'color') control = colourControl(parameter, change);
    else if (parameter.kind === 'string') control = textureControl(parameter, textures, change);
    else control = element('span', { text: '(no value)' });
    control.id = id;
    const row = element('div', { class: 'row parameter', 'data-name': parameter.name, 'data-kind': parameter.kind,
      'data-widget': parameter.widget || '' }, [element('label', { for: id, text: parameter.label, title: parameter.name }), control]);
    container.append(row);
  }
}

export function buildTechniques(select, techniques, current, onChange) {
  select.replaceChildren(...techniques.map((name, i) => element('option', { value: i, text: name || `technique ${i}` })));
  select.value = String(current);
  select.onchange = () => onChange(Number(select.value));
}

const kinds = ['none', 'point', 'spot', 'directional'];

// Eight slots: kind, position, colour; onChange(all eight) on any edit.
export function buildLights(container, lights, onChange) {
  container.replaceChildren();
  const rows = lights.map((light, i) => {
    const kind = element('select', { 'aria-label': `light ${i} kind` });
    kind.append(...kinds.map((k) => element('option', { value: k, text: k })));
    kind.value = light.kind;
    const position = light.position.map((v, axis) =>
      element('input', { type: 'number', step: 0.1, value: Number(v.toFixed(3)), 'aria-label': `light ${i} ${'xyz'[axis]}` }));
    const colour = element('input', { type: 'color', value: toHex(light.colour), 'aria-label': `light ${i} colour` });
    const row = element('div', { class: 'light', 'data-slot': i },
      [element('span', { text: String(i) }), kind, element('div', { class: 'position' }, position), colour]);
    container.append(row);
    return { kind, position, colour };
  });
  const collect = () => rows.map((r) => ({ kind: r.kind.value, position: r.position.map((p) => Number(p.value) || 0), colour: fromHex(r.colour.value) }));
  for (const r of rows) {
    r.kind.addEventListener('change', () => onChange(collect()));
    for (const p of r.position) p.addEventListener('change', () => onChange(collect()));
    r.colour.addEventListener('change', () => onChange(collect()));
  }
}
