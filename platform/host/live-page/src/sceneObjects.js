import * as THREE from 'three';
import { matrixFromHost, translationFromHost } from './matrix.js';
import * as palette from './palette.js';

// The scene's objects as wireframes, as dvhost's view pictures draw them: each
// object's polylines over its object-space points, placed by its world matrix.
// Like the painter, nothing hides anything (no depth test): the grid is drawn
// first, the objects over it and the selection over everything.

const order = { grid: 0, object: 1, selection: 2, marked: 3 };
const kMarkedPixels = 4.4; // the painter's dots: 2.2 pixels of radius

// Groups are placed by the host's matrices, never recomposed from position,
// rotation and scale: the world matrix is recomputed only when asked.
function place(group, world) {
  group.matrix.copy(world);
  group.matrixWorldNeedsUpdate = true;
}

// Only the translation row changed: the rest of the matrix stays as it is.
function moveTo(group, translation) {
  const e = group.matrix.elements; // column-major: the translation is 12..14
  [e[12], e[13], e[14]] = translation;
  group.matrixWorldNeedsUpdate = true;
}

function colour(rgb) {
  return new THREE.Color().setRGB(rgb[0], rgb[1], rgb[2], THREE.SRGBColorSpace);
}

function checkPoints(points, id) {
  if (!Array.isArray(points) || points.length % 3 !== 0 || !points.every(Number.isFinite)) {
    throw new Error(`${id}: points must be x, y, z triples of finite numbers`);
  }
  return new Float32Array(points);
}

// Segment pairs (i, j) from the host's polylines, with the polyline each pair
// belongs to.
function segmentsOf(obj, pointCount) {
  const pairs = [];
  const lineOf = [];
  const check = (i) => {
    if (!Number.isInteger(i) || i < 0 || i >= pointCount) {
      throw new Error(`${obj.id}: index ${i} is not one of its ${pointCount} points`);
    }
    return i;
  };
  const lines = obj.lines ?? [];
  if (!Array.isArray(lines) || !lines.every(Array.isArray)) throw new Error(`${obj.id}: lines must be lists of point indices`);
  lines.forEach((line, n) => {
    for (let k = 1; k < line.length; ++k) {
      pairs.push(check(line[k - 1]), check(line[k]));
      lineOf.push(n);
    }
  });
  return { pairs, lineOf };
}

// A transform's axes: its three polylines are x, y and z, each in its colour.
// Their lines share the origin, so the geometry is not indexed: each segment
// end carries its own colour.
const axisColours = [palette.axes.x, palette.axes.y, palette.axes.z];

function wireGeometry(positions, { pairs, lineOf }, coloured) {
  const geometry = new THREE.BufferGeometry();
  if (!coloured) {
    geometry.setAttribute('position', new THREE.BufferAttribute(positions, 3));
    geometry.setIndex(pairs);
    return geometry;
  }
  const ends = new Float32Array(pairs.length * 3);
  const colours = new Float32Array(pairs.length * 3);
  pairs.forEach((p, k) => {
    ends.set(positions.subarray(p * 3, p * 3 + 3), k * 3);
    const c = colour(axisColours[lineOf[k >> 1]] ?? palette.wires.locator);
    colours.set([c.r, c.g, c.b], k * 3);
  });
  geometry.setAttribute('position', new THREE.BufferAttribute(ends, 3));
  geometry.setAttribute('color', new THREE.BufferAttribute(colours, 3));
  return geometry;
}

function markedGeometry(positions, marked, id) {
  const count = positions.length / 3;
  const dots = new Float32Array(marked.length * 3);
  marked.forEach((i, k) => {
    if (!Number.isInteger(i) || i < 0 || i >= count) throw new Error(`${id}: marked point ${i} is not one of its ${count}`);
    dots.set(positions.subarray(i * 3, i * 3 + 3), k * 3);
  });
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.BufferAttribute(dots, 3));
  return geometry;
}

export class SceneObjects {
  constructor(scene) {
    this.scene = scene;
    this.objects = new Map(); // id -> what add() made of it
    this.selection = [];
    this.grid = null;
  }

  clear() {
    for (const id of [...this.objects.keys()]) this.remove(id);
    this.selection = [];
  }

  // What an object of the host becomes, checked whole before anything is
  // changed: a bad object throws and leaves the scene as it was.
  static checked(obj) {
    if (typeof obj?.id !== 'string' || obj.id === '') throw new Error('an object needs an id');
    const world = matrixFromHost(obj.world);
    const positions = checkPoints(obj.points ?? [], obj.id);
    const marked = Array.isArray(obj.marked) ? obj.marked : [];
    const coloured = obj.kind === 'axes';
    return {
      id: obj.id,
      kind: obj.kind,
      world,
      positions,
      segments: segmentsOf(obj, positions.length / 3),
      marked,
      coloured,
      dots: marked.length > 0 ? markedGeometry(positions, marked, obj.id) : null,
      selected: !!obj.selected,
    };
  }

  add(checked) {
    const { id, kind, world, positions, segments, marked, coloured, dots: dotGeometry, selected } = checked;
    this.remove(id);
    const material = new THREE.LineBasicMaterial({ depthTest: false, depthWrite: false, fog: true, vertexColors: coloured });
    const lines = new THREE.LineSegments(wireGeometry(positions, segments, coloured), material);
    lines.frustumCulled = false;
    const group = new THREE.Group();
    group.matrixAutoUpdate = false;
    place(group, world);
    group.add(lines);
    let dots = null;
    if (dotGeometry) {
      dots = new THREE.Points(
        dotGeometry,
        new THREE.PointsMaterial({ color: colour(palette.marked), size: kMarkedPixels, sizeAttenuation: false, depthTest: false }),
      );
      dots.renderOrder = order.marked;
      dots.frustumCulled = false;
      group.add(dots);
    }
    this.scene.add(group);
    this.objects.set(id, { kind, group, lines, dots, material, segments, marked, coloured, selected, pointCount: positions.length / 3 });
    this.restyle(id);
  }

  // A whole picture: everything before it goes.
  applyScene(message) {
    const added = (message.objects ?? []).map(SceneObjects.checked);
    this.clear();
    for (const obj of added) this.add(obj);
    this.setGrid(message.grid);
    this.setSelection(message.selection);
  }

  // What changed: checked whole first, so a bad delta changes nothing.
  applyDelta(message) {
    const added = (message.added ?? []).map(SceneObjects.checked);
    const moved = (message.transforms ?? []).map(({ id, world, t }) =>
      t === undefined ? { id, world: matrixFromHost(world) } : { id, translation: translationFromHost(t) },
    );
    const reshaped = (message.points ?? []).map(({ id, points }) => {
      const positions = checkPoints(points, id);
      const entry = this.objects.get(id);
      if (entry && positions.length / 3 !== entry.pointCount) {
        throw new Error(`${id}: ${positions.length / 3} points sent for an object of ${entry.pointCount}`);
      }
      return { id, positions };
    });
    for (const id of message.removed ?? []) this.remove(id);
    for (const obj of added) this.add(obj);
    for (const { id, world, translation } of moved) {
      const entry = this.objects.get(id);
      if (!entry) continue;
      if (world) place(entry.group, world);
      else moveTo(entry.group, translation);
    }
    for (const { id, positions } of reshaped) this.setPoints(id, positions);
    if (message.selection) this.setSelection(message.selection);
  }

  remove(id) {
    const entry = this.objects.get(id);
    if (!entry) return;
    this.scene.remove(entry.group);
    for (const part of [entry.lines, entry.dots]) {
      part?.geometry.dispose();
      part?.material.dispose();
    }
    this.objects.delete(id);
  }

  setPoints(id, positions) {
    const entry = this.objects.get(id);
    if (!entry) return;
    const replace = (part, geometry) => {
      part.geometry.dispose();
      part.geometry = geometry;
    };
    replace(entry.lines, wireGeometry(positions, entry.segments, entry.coloured));
    if (entry.dots) replace(entry.dots, markedGeometry(positions, entry.marked, id));
  }

  // The selection in the host's order: the last one is the lead.
  setSelection(ids) {
    this.selection = Array.isArray(ids) ? ids.filter((id) => typeof id === 'string') : [];
    const chosen = new Set(this.selection);
    for (const [id, entry] of this.objects) {
      entry.selected = chosen.has(id);
      this.restyle(id);
    }
  }

  // As the host's view: the last of the selection is the lead (green), the others white.
  highlightOf(id, entry) {
    if (!entry.selected) return 'none';
    return this.selection.length > 0 && this.selection[this.selection.length - 1] !== id ? 'selected' : 'lead';
  }

  restyle(id) {
    const entry = this.objects.get(id);
    const highlight = this.highlightOf(id, entry);
    // Axes keep their colours when selected; the painter only widens them.
    const rgb = entry.coloured
      ? [1, 1, 1]
      : highlight === 'lead'
        ? palette.lead
        : highlight === 'selected'
          ? palette.selected
          : (palette.wires[entry.kind] ?? palette.wires.mesh);
    entry.material.color = colour(rgb);
    entry.lines.renderOrder = highlight === 'none' ? order.object : order.selection;
  }

  setGrid(grid) {
    if (this.grid) {
      for (const lines of this.grid.children) {
        lines.geometry.dispose();
        lines.material.dispose();
      }
      this.scene.remove(this.grid);
      this.grid = null;
    }
    const extent = Number(grid?.size);
    const spacing = Number(grid?.spacing);
    if (!(extent > 0) || !(spacing > 0)) return;
    const majorEvery = Number.isInteger(grid.majorEvery) && grid.majorEvery > 0 ? grid.majorEvery : 5;
    const kinds = { minor: [], major: [], axis: [] };
    const steps = Math.floor(extent / spacing + 1e-9);
    for (let k = -steps; k <= steps; ++k) {
      const at = k * spacing;
      const into = k === 0 ? kinds.axis : k % majorEvery === 0 ? kinds.major : kinds.minor;
      into.push(at, 0, -extent, at, 0, extent, -extent, 0, at, extent, 0, at);
    }
    this.grid = new THREE.Group();
    for (const [name, points] of Object.entries(kinds)) {
      const geometry = new THREE.BufferGeometry();
      geometry.setAttribute('position', new THREE.Float32BufferAttribute(points, 3));
      const style = palette.grid[name];
      const material = new THREE.LineBasicMaterial({
        color: colour(style.colour),
        transparent: true,
        opacity: style.alpha,
        depthTest: false,
        depthWrite: false,
        fog: true,
      });
      const lines = new THREE.LineSegments(geometry, material);
      lines.renderOrder = order.grid;
      lines.frustumCulled = false;
      this.grid.add(lines);
    }
    this.scene.add(this.grid);
  }

  // The sphere around everything drawn, in world space (for the fog and the free camera).
  bounds() {
    const box = new THREE.Box3();
    this.scene.updateMatrixWorld();
    for (const { group } of this.objects.values()) box.expandByObject(group);
    if (this.grid) box.expandByObject(this.grid);
    return box.isEmpty() ? null : box.getBoundingSphere(new THREE.Sphere());
  }
}
