import * as THREE from 'three';

// The host sends matrices as MMatrix holds them: 16 numbers, row-major, for row
// vectors (p' = p * M). three.js multiplies column vectors and stores its
// matrices column-major, so the same 16 numbers read column-major are exactly
// the transpose three.js needs.
export function matrixFromHost(m16, target = new THREE.Matrix4()) {
  if (!Array.isArray(m16) || m16.length !== 16 || !m16.every(Number.isFinite)) {
    throw new Error('a matrix must be 16 finite numbers');
  }
  return target.fromArray(m16);
}

// A translation alone: the matrix's last row without its final 1 (x, y, z).
export function translationFromHost(t) {
  if (!Array.isArray(t) || t.length !== 3 || !t.every(Number.isFinite)) {
    throw new Error('a translation must be 3 finite numbers');
  }
  return t;
}
