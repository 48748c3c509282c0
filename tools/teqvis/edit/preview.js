// The live preview: draws the passes of the current technique with the
// GLSL ES programs the server's runtime made, on a mesh, with an orbit
// camera. The server sends each program's uniform layout with the values
// that the material, the lights and the host put on the effect; the page
// itself sets the transform matrices from its camera.
import * as m4 from './matrix.js';

const clearColour = [0.18, 0.18, 0.2, 1];

// Vertex inputs by semantic: which mesh array feeds them.
const meshArrays = {
  POSITION: ['positions', 3], ATTR0: ['positions', 3],
  NORMAL: ['normals', 3], ATTR2: ['normals', 3],
  TEXCOORD0: ['uvs', 2], ATTR8: ['uvs', 2],
  TANGENT: ['tangents', 3], TEXCOORD6: ['tangents', 3], ATTR14: ['tangents', 3],
  BINORMAL: ['binormals', 3], TEXCOORD7: ['binormals', 3], ATTR15: ['binormals', 3],
};

// "WORLDVIEWINVERSETRANSPOSE" -> base WORLDVIEW, inverse, transpose.
function transformOf(semantic) {
  const s = (semantic || '').toUpperCase();
  const bases = ['WORLDVIEWPROJECTION', 'VIEWPROJECTION', 'WORLDVIEW', 'WORLD', 'VIEW', 'PROJECTION'];
  for (const base of bases) {
    if (!s.startsWith(base)) continue;
    const rest = s.slice(base.length);
    const forms = { '': [false, false], I: [true, false], INVERSE: [true, false], T: [false, true],
      TRANSPOSE: [false, true], IT: [true, true], INVERSETRANSPOSE: [true, true] };
    if (rest in forms) return { base, inverse: forms[rest][0], transpose: forms[rest][1] };
    return null;
  }
  return null;
}

function words(text) {
  return (String(text).match(/[A-Za-z_][A-Za-z_0-9]*/g) || []).filter((w) => !/^(int|bool|float)\d*$/i.test(w));
}

function isTrue(text) {
  return /^\s*(true|1)\s*$/i.test(String(text));
}

export class Preview {
  constructor(canvas) {
    this.canvas = canvas;
    this.gl = canvas.getContext('webgl2', { preserveDrawingBuffer: true, antialias: false });
    this.camera = { yaw: 30, pitch: 20, distance: 3.5, fovY: 40 };
    this.passes = [];
    this.uniforms = new Map();   // glsl name -> layout entry (values, semantic, path, unit, texture)
    this.textures = new Map();   // file name -> WebGLTexture (once loaded)
    this.mesh = null;
    this.programKey = '';
    this.onDraw = null;
    if (this.gl) this.white = this.makeWhiteTexture();
  }

  available() { return !!this.gl; }

  makeWhiteTexture() {
    const gl = this.gl, texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array([255, 255, 255, 255]));
    // Without mipmaps the default minifying filter leaves it incomplete,
    // and an incomplete texture samples black.
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    return texture;
  }

  // Builds the programs of the passes; throws an Error saying why not.
  setPrograms(preview) {
    const key = JSON.stringify(preview.passes.map((p) => [p.vertex.source, p.fragment.source]));
    this.uniforms.clear();
    for (const pass of preview.passes)
      for (const domain of [pass.vertex, pass.fragment])
        for (const u of domain.uniforms) this.uniforms.set(u.name.replace(/\[0\]$/, ''), u);
    if (key === this.programKey) {
      this.passes.forEach((p, i) => { p.states = preview.passes[i].states; });
      return;
    }
    const gl = this.gl;
    const built = preview.passes.map((pass) => this.buildPass(pass));
    for (const old of this.passes) gl.deleteProgram(old.program);
    this.passes = built;
    this.programKey = key;
    this.bindMesh();
  }

  compile(type, source, label) {
    const gl = this.gl, shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS))
      throw new Error(`${label}: WebGL refuses the program:\n${gl.getShaderInfoLog(shader)}`);
    return shader;
  }

  buildPass(pass) {
    const gl = this.gl, program = gl.createProgram();
    gl.attachShader(program, this.compile(gl.VERTEX_SHADER, pass.vertex.source, `${pass.name}, vertex`));
    gl.attachShader(program, this.compile(gl.FRAGMENT_SHADER, pass.fragment.source, `${pass.name}, fragment`));
    for (const a of pass.vertex.attributes) if (a.location >= 0) gl.bindAttribLocation(program, a.location, a.name);
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS))
      throw new Error(`${pass.name}: the programs do not link:\n${gl.getProgramInfoLog(program)}`);
    const active = [];
    const count = gl.getProgramParameter(program, gl.ACTIVE_UNIFORMS);
    for (let i = 0; i < count; ++i) {
      const info = gl.getActiveUniform(program, i);
      active.push({ name: info.name.replace(/\[0\]$/, ''), type: info.type, size: info.size,
        location: gl.getUniformLocation(program, info.name) });
    }
    const attributes = pass.vertex.attributes.map((a) => ({ ...a, location: gl.getAttribLocation(program, a.name) }));
    return { name: pass.name, program, active, attributes, states: pass.states, vao: null };
  }

  setMesh(mesh) {
    this.mesh = mesh;
    this.meshBuffers = null;
    this.bindMesh();
  }

  bindMesh() {
    const gl = this.gl, mesh = this.mesh;
    if (!gl || !mesh) return;
    if (!this.meshBuffers) {
      const buffers = {};
      for (const key of ['positions', 'normals', 'uvs', 'tangents', 'binormals']) {
        buffers[key] = gl.createBuffer();
        gl.bindBuffer(gl.ARRAY_BUFFER, buffers[key]);
        gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(mesh[key] || []), gl.STATIC_DRAW);
      }
      buffers.indices = gl.createBuffer();
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, buffers.indices);
      gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint32Array(mesh.indices), gl.STATIC_DRAW);
      this.meshBuffers = buffers;
    }
    for (const pass of this.passes) {
      if (pass.vao) gl.deleteVertexArray(pass.vao);
      pass.vao = gl.createVertexArray();
      gl.bindVertexArray(pass.vao);
      for (const a of pass.attributes) {
        if (a.location < 0) continue;
        const feed = meshArrays[(a.semantic || '').toUpperCase()];
        if (feed && (mesh[feed[0]] || []).length) {
          gl.bindBuffer(gl.ARRAY_BUFFER, this.meshBuffers[feed[0]]);
          gl.enableVertexAttribArray(a.location);
          gl.vertexAttribPointer(a.location, feed[1], gl.FLOAT, false, 0, 0);
        } else {
          // COLOR0 and inputs the mesh lacks: a constant.
          gl.disableVertexAttribArray(a.location);
          gl.vertexAttrib4f(a.location, 1, 1, 1, 1);
        }
      }
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, this.meshBuffers.indices);
      gl.bindVertexArray(null);
    }
  }

  // A widget's value, at once, on the uniforms its parameter feeds.
  setParameter(name, value) {
    for (const u of this.uniforms.values()) {
      if (u.path !== name) continue;
      if (typeof value === 'number') u.values = [value];
      else if (Array.isArray(value)) u.values = value.slice(0, Math.max(1, u.values.length || value.length));
      else if (typeof value === 'string') {
        u.texture = value;
        if (u.textures) u.textures[0] = value;
      }
    }
    // An element of a sampler array: "maps[1]".
    const element = /^(.*)\[(\d+)\]$/.exec(name);
    if (element && typeof value === 'string')
      for (const u of this.uniforms.values())
        if (u.path === element[1] && u.textures && Number(element[2]) < u.textures.length) u.textures[Number(element[2])] = value;
  }

  // The server's values after a change: [{vertex: {name: values}, fragment: {...}}].
  setValues(passes) {
    for (const pass of passes || [])
      for (const domain of [pass.vertex || {}, pass.fragment || {}])
        for (const [name, values] of Object.entries(domain)) {
          const u = this.uniforms.get(name.replace(/\[0\]$/, ''));
          if (u) u.values = values;
        }
  }

  transforms() {
    const c = this.camera;
    const world = m4.identity();
    const view = m4.lookAt(m4.orbitEye(c.yaw, c.pitch, c.distance), [0, 0, 0], [0, 1, 0]);
    const projection = m4.perspective(c.fovY, this.canvas.width / this.canvas.height, 0.05, 100);
    const worldView = m4.multiply(view, world);
    return { WORLD: world, VIEW: view, PROJECTION: projection, WORLDVIEW: worldView,
      VIEWPROJECTION: m4.multiply(projection, view), WORLDVIEWPROJECTION: m4.multiply(projection, worldView) };
  }

  matrixFor(semantic, bases) {
    const t = transformOf(semantic);
    if (!t) return null;
    let matrix = bases[t.base];
    if (t.inverse) matrix = m4.invert(matrix);
    if (t.transpose) matrix = m4.transpose(matrix);
    return matrix;
  }

  texture(name) {
    if (!name) return this.white;
    if (this.textures.has(name)) return this.textures.get(name) || this.white;
    this.textures.set(name, null);
    const image = new Image();
    image.onload = () => {
      const gl = this.gl, texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      // The PNG runs top to bottom; texture coordinates start at the bottom.
      gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, image);
      gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
      gl.generateMipmap(gl.TEXTURE_2D);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR_MIPMAP_LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.REPEAT);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.REPEAT);
      this.textures.set(name, texture);
      this.draw();
    };
    image.src = '/api/texture?name=' + encodeURIComponent(name);
    return this.white;
  }

  upload(u, values) {
    const gl = this.gl, loc = u.location, n = u.size;
    const floats = (count) => {
      const out = new Float32Array(count * n);
      for (let i = 0; i < out.length && i < values.length; ++i) out[i] = values[i];
      return out;
    };
    const ints = (count) => Int32Array.from(floats(count), (v) => Math.round(v));
    switch (u.type) {
      case gl.FLOAT: return gl.uniform1fv(loc, floats(1));
      case gl.FLOAT_VEC2: return gl.uniform2fv(loc, floats(2));
      case gl.FLOAT_VEC3: return gl.uniform3fv(loc, floats(3));
      case gl.FLOAT_VEC4: return gl.uniform4fv(loc, floats(4));
      case gl.INT: case gl.BOOL: return gl.uniform1iv(loc, ints(1));
      case gl.INT_VEC2: case gl.BOOL_VEC2: return gl.uniform2iv(loc, ints(2));
      case gl.INT_VEC3: case gl.BOOL_VEC3: return gl.uniform3iv(loc, ints(3));
      case gl.INT_VEC4: case gl.BOOL_VEC4: return gl.uniform4iv(loc, ints(4));
      // The uniform holds the transpose of the Cg matrix: the row-by-row
      // values go in as they are.
      case gl.FLOAT_MAT2: return gl.uniformMatrix2fv(loc, false, floats(4));
      case gl.FLOAT_MAT3: return gl.uniformMatrix3fv(loc, false, floats(9));
      case gl.FLOAT_MAT4: return gl.uniformMatrix4fv(loc, false, floats(16));
      case gl.FLOAT_MAT2x3: return gl.uniformMatrix2x3fv(loc, false, floats(6));
      case gl.FLOAT_MAT2x4: return gl.uniformMatrix2x4fv(loc, false, floats(8));
      case gl.FLOAT_MAT3x2: return gl.uniformMatrix3x2fv(loc, false, floats(6));
      case gl.FLOAT_MAT3x4: return gl.uniformMatrix3x4fv(loc, false, floats(12));
      case gl.FLOAT_MAT4x2: return gl.uniformMatrix4x2fv(loc, false, floats(8));
      case gl.FLOAT_MAT4x3: return gl.uniformMatrix4x3fv(loc, false, floats(12));
      default: return undefined;
    }
  }

  // A matrix of another size than 4x4 takes the upper-left corner, row by row.
  static corner(matrix, rows, columns) {
    const out = [];
    for (let r = 0; r < rows; ++r) for (let c = 0; c < columns; ++c) out.push(matrix[r * 4 + c]);
    return out;
  }

  // A sampler, or an array of them on consecutive units from the slot's
  // unit, each element with its own file. The page loads 2D images only:
  // other targets get a 1x1 white texture of their own kind, so that no
  // unit is left with a texture of the wrong target (which draws black).
  bindSamplers(u, entry) {
    const gl = this.gl, units = [];
    for (let i = 0; i < u.size; ++i) {
      const unit = entry.unit + i;
      units.push(unit);
      gl.activeTexture(gl.TEXTURE0 + unit);
      const file = entry.textures ? entry.textures[i] : i === 0 ? entry.texture : '';
      if (u.type === gl.SAMPLER_2D) gl.bindTexture(gl.TEXTURE_2D, this.texture(file));
      else if (u.type === gl.SAMPLER_CUBE) gl.bindTexture(gl.TEXTURE_CUBE_MAP, this.whiteOf(gl.TEXTURE_CUBE_MAP));
      else if (u.type === gl.SAMPLER_3D) gl.bindTexture(gl.TEXTURE_3D, this.whiteOf(gl.TEXTURE_3D));
      else if (u.type === gl.SAMPLER_2D_ARRAY) gl.bindTexture(gl.TEXTURE_2D_ARRAY, this.whiteOf(gl.TEXTURE_2D_ARRAY));
    }
    gl.uniform1iv(u.location, units);
  }

  // A 1x1 white texture of a target other than TEXTURE_2D, made once.
  whiteOf(target) {
    const gl = this.gl;
    this.whites = this.whites || new Map();
    if (this.whites.has(target)) return this.whites.get(target);
    const texture = gl.createTexture(), white = new Uint8Array([255, 255, 255, 255]);
    gl.bindTexture(target, texture);
    if (target === gl.TEXTURE_CUBE_MAP)
      for (let face = 0; face < 6; ++face)
        gl.texImage2D(gl.TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, white);
    else gl.texImage3D(target, 0, gl.RGBA, 1, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, white);
    gl.texParameteri(target, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    this.whites.set(target, texture);
    return texture;
  }

  setUniforms(pass, bases) {
    const gl = this.gl;
    for (const u of pass.active) {
      const entry = this.uniforms.get(u.name);
      if (!entry) continue;
      if (entry.unit >= 0) {
        this.bindSamplers(u, entry);
        continue;
      }
      const matrix = this.matrixFor(entry.semantic, bases);
      if (matrix) {
        const sizes = { [gl.FLOAT_MAT3]: [3, 3], [gl.FLOAT_MAT4x3]: [4, 3], [gl.FLOAT_MAT3x4]: [3, 4] };
        const [rows, columns] = sizes[u.type] || [4, 4];
        this.upload(u, rows === 4 && columns === 4 ? matrix : Preview.corner(matrix, rows, columns));
      } else {
        this.upload(u, entry.values || []);
      }
    }
  }

  applyStates(states) {
    const gl = this.gl;
    const enumOf = (name) => {
      const map = { LESS: gl.LESS, LEQUAL: gl.LEQUAL, EQUAL: gl.EQUAL, GREATER: gl.GREATER, GEQUAL: gl.GEQUAL,
        NOTEQUAL: gl.NOTEQUAL, ALWAYS: gl.ALWAYS, NEVER: gl.NEVER, FRONT: gl.FRONT, BACK: gl.BACK,
        FRONTANDBACK: gl.FRONT_AND_BACK, CW: gl.CW, CCW: gl.CCW, ZERO: gl.ZERO, ONE: gl.ONE,
        SRCALPHA: gl.SRC_ALPHA, ONEMINUSSRCALPHA: gl.ONE_MINUS_SRC_ALPHA, DSTALPHA: gl.DST_ALPHA,
        ONEMINUSDSTALPHA: gl.ONE_MINUS_DST_ALPHA, SRCCOLOR: gl.SRC_COLOR, ONEMINUSSRCCOLOR: gl.ONE_MINUS_SRC_COLOR,
        DSTCOLOR: gl.DST_COLOR, ONEMINUSDSTCOLOR: gl.ONE_MINUS_DST_COLOR, FUNCADD: gl.FUNC_ADD, ADD: gl.FUNC_ADD };
      return map[name.toUpperCase().replace(/_/g, '')];
    };
    const toggle = (cap, value) => (isTrue(value) ? gl.enable(cap) : gl.disable(cap));
    for (const { state, value } of states || []) {
      const w = words(value).map(enumOf).filter((e) => e !== undefined);
      switch (state.toLowerCase()) {
        case 'depthtestenable': case 'zenable': toggle(gl.DEPTH_TEST, value); break;
        case 'depthmask': case 'zwriteenable': gl.depthMask(isTrue(value)); break;
        case 'depthfunc': case 'zfunc': if (w[0]) gl.depthFunc(w[0]); break;
        case 'cullfaceenable': toggle(gl.CULL_FACE, value); break;
        case 'cullface': if (w[0]) gl.cullFace(w[0]); break;
        case 'frontface': if (w[0]) gl.frontFace(w[0]); break;
        case 'blendenable': case 'alphablendenable': toggle(gl.BLEND, value); break;
        case 'blendfunc': if (w.length >= 2) gl.blendFunc(w[0], w[1]); break;
        case 'blendequation': if (w[0]) gl.blendEquation(w[0]); break;
        default: break;  // states WebGL2 does not have
      }
    }
  }

  resetStates() {
    const gl = this.gl;
    gl.enable(gl.DEPTH_TEST);
    gl.depthFunc(gl.LESS);
    gl.depthMask(true);
    gl.disable(gl.CULL_FACE);
    gl.cullFace(gl.BACK);
    gl.frontFace(gl.CCW);
    gl.disable(gl.BLEND);
    gl.blendFunc(gl.ONE, gl.ZERO);
    gl.blendEquation(gl.FUNC_ADD);
  }

  draw() {
    const gl = this.gl;
    if (!gl) return;
    gl.viewport(0, 0, this.canvas.width, this.canvas.height);
    gl.clearColor(...clearColour);
    this.resetStates();
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    if (this.mesh && this.passes.length) {
      const bases = this.transforms();
      for (const pass of this.passes) {
        gl.useProgram(pass.program);
        this.setUniforms(pass, bases);
        this.applyStates(pass.states);
        gl.bindVertexArray(pass.vao);
        gl.drawElements(gl.TRIANGLES, this.mesh.indices.length, gl.UNSIGNED_INT, 0);
        gl.bindVertexArray(null);
        this.resetStates();
      }
    }
    if (this.onDraw) this.onDraw();
  }

  clear() {
    for (const pass of this.passes) this.gl.deleteProgram(pass.program);
    this.passes = [];
    this.programKey = '';
    this.draw();
  }

  // What the canvas shows: how many pixels differ from the background, and
  // a checksum of all of them (for telling two frames apart).
  pixels() {
    const gl = this.gl, w = this.canvas.width, h = this.canvas.height;
    const data = new Uint8Array(w * h * 4);
    gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, data);
    const background = clearColour.map((c) => Math.round(c * 255));
    let lit = 0, sum = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (Math.abs(data[i] - background[0]) + Math.abs(data[i + 1] - background[1]) + Math.abs(data[i + 2] - background[2]) > 6) ++lit;
      sum = (sum * 31 + data[i] * 7 + data[i + 1] * 13 + data[i + 2]) >>> 0;
    }
    return { lit, sum, width: w, height: h };
  }
}
