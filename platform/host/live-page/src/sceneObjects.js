import * as THREE from 'three';
import { matrixFromHost } from './matrix.js';
import * as palette from './palette.js';

// The scene's objects as wireframes, as dvhost's view pictures draw them: each
// object's polylines over its object-space points, placed by its world matrix.
// Like the painter, nothing hides anything (no depth test): the grid is drawn
// first, the objects over it and the selection over everything.

const order = { grid: 0, object: 1, selection: 2 };

function colour(rgb) {
  return new THREE.Color().setRGB(rgb[0], rgb[1], rgb[2], THREE.SRGBColorSpace);
}

function checkPoints(points, id) {
  if (!Array.isArray(points) || points.length % 3 !== 0 || !points.every(Number.isFinite)) {
    throw new Error(`${id}: points must be x, y, z triples of finite numbers`);
  }
  return new Float32Array(points);
}

// Segment pairs (i, j) from the host's polylines, or from a mesh's faces when
// it sends no lines (each edge once).
function segmentsOf(obj, pointCount) {
  const pairs = [];
  const check = (i) => {
    if (!Number.isInteger(i) || i < 0 || i >= pointCount) {
      throw new Error(`${obj.id}: index ${i} is not one of its ${pointCount} points`);
    }
    return i;
  };
  if (Array.isArray(obj.lines) && obj.lines.length > 0) {
    for (const line of obj.lines) {
      for (let k = 1; k < line.length; ++k) pairs.push(check(line[k - 1]), check(line[k]));
    }
  } else if (Array.isArray(obj.faces)) {
    const seen = new Set();
    for (const face of obj.faces) {
      for (let k = 0; k < face.length; ++k) {
        const a = check(face[k]);
        const b = check(face[(k + 1) % face.length]);
        const key = a < b ? `${a},${b}` : `${b},${a}`;
        if (seen.has(key)) continue;
        seen.add(key);
        pairs.push(a, b);
      }
    }
  }
  return pairs;
}

export class SceneObjects {
  constructor(scene) {
    this.scene = scene;
    this.objects = new Map(); // id -> { kind, group, lines, material }
    this.selection = [];
    this.grid = null;
  }

  clear() {
    for (const id of [...this.objects.keys()]) this.remove(id);
    this.selection = [];
  }

  add(obj) {
    if (typeof obj?.id !== 'string' || obj.id === '') throw new Error('an object needs an id');
    this.remove(obj.id);
    const positions = checkPoints(obj.points ?? [], obj.id);
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute('position', new THREE.BufferAttribute(positions, 3));
    geometry.setIndex(segmentsOf(obj, positions.length / 3));
    const material = new THREE.LineBasicMaterial({ depthTest: false, depthWrite: false, fog: true });
    const lines = new THREE.LineSegments(geometry, material);
    lines.frustumCulled = false;
    const group = new THREE.Group();
    group.matrixAutoUpdate = false;
    group.add(lines);
    this.scene.add(group);
    const entry = { kind: obj.kind, group, lines, material, highlight: obj.highlight, selected: !!obj.selected };
    this.objects.set(obj.id, entry);
    this.setWorld(obj.id, obj.world);
    this.restyle(obj.id);
  }

  remove(id) {
    const entry = this.objects.get(id);
    if (!entry) return;
    this.scene.remove(entry.group);
    entry.lines.geometry.dispose();
    entry.material.dispose();
    this.objects.delete(id);
  }

  setWorld(id, m16) {
    const entry = this.objects.get(id);
    if (!entry) return;
    matrixFromHost(m16, entry.group.matrix);
    entry.group.matrixWorldNeedsUpdate = true;
  }

  setPoints(id, points) {
    const entry = this.objects.get(id);
    if (!entry) return;
    const positions = checkPoints(points, id);
    const geometry = entry.lines.geometry;
    const current = geometry.getAttribute('position');
    if (current.array.length === positions.length) {
      current.array.set(positions);
      current.needsUpdate = true;
    } else {
      throw new Error(`${id}: ${positions.length / 3} points sent for an object of ${current.count}`);
    }
    geometry.computeBoundingSphere();
  }

  // The selection in the host's order: the last one is the lead.
  setSelection(ids) {
    this.selection = Array.isArray(ids) ? ids.filter((id) => typeof id === 'string') : [];
    const chosen = new Set(this.selection);
    for (const [id, entry] of this.objects) {
      entry.selected = chosen.has(id);
      entry.highlight = undefined;
      this.restyle(id);
    }
  }

  highlightOf(id, entry) {
    if (entry.highlight === 'lead' || entry.highlight === 'selected' || entry.highlight === 'none') {
      return entry.highlight;
    }
    if (!entry.selected) return 'none';
    return this.selection.length > 0 && this.selection[this.selection.length - 1] !== id ? 'selected' : 'lead';
  }

  restyle(id) {
    const entry = this.objects.get(id);
    const highlight = this.highlightOf(id, entry);
    const rgb =
      highlight === 'lead' ? palette.lead : highlight === 'selected' ? palette.selected : palette.wires[entry.kind] ?? palette.wires.mesh;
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
