import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { matrixFromHost } from './matrix.js';

// Two ways to look: through the active view's camera as the host sends it, or
// a free camera the mouse orbits. The view camera fits the film gate to the
// canvas as dvhost's pictures do (fill: the largest region of the canvas's
// shape inside the gate).

const kDefaultGateAspect = 1.41732 / 0.94488;

export class Cameras {
  constructor(canvas) {
    this.host = null; // the last camera the host sent
    this.perspective = new THREE.PerspectiveCamera(54, 1, 0.1, 10000);
    this.orthographic = new THREE.OrthographicCamera(-15, 15, 10, -10, 0.1, 10000);
    for (const camera of [this.perspective, this.orthographic]) camera.matrixAutoUpdate = false;
    this.free = new THREE.PerspectiveCamera(54, 1, 0.1, 10000);
    this.controls = new OrbitControls(this.free, canvas);
    this.controls.enabled = false;
    this.freeOrbit = false;
    this.aspect = 1;
  }

  setHostCamera(cam) {
    matrixFromHost(cam.world); // a bad camera changes nothing
    this.host = cam;
    this.fit();
  }

  setAspect(aspect) {
    this.aspect = aspect;
    this.fit();
    this.free.aspect = aspect;
    this.free.updateProjectionMatrix();
  }

  fit() {
    const cam = this.host;
    if (!cam) return;
    const near = cam.near > 0 ? cam.near : 0.1;
    const far = cam.far > near ? cam.far : near * 1e5;
    if (cam.orthographic) {
      const width = cam.orthoWidth > 0 ? cam.orthoWidth : 30;
      const o = this.orthographic;
      o.left = -width / 2;
      o.right = width / 2;
      o.top = width / 2 / this.aspect;
      o.bottom = -o.top;
      o.near = near;
      o.far = far;
      matrixFromHost(cam.world, o.matrix);
      o.updateProjectionMatrix();
    } else {
      const gateAspect = cam.aspect > 0 ? cam.aspect : kDefaultGateAspect;
      const gateHalf = Math.tan(THREE.MathUtils.degToRad(cam.fovDeg > 0 ? cam.fovDeg : 54) / 2);
      // A canvas wider than the gate shows the gate's full width and less of its height.
      const half = this.aspect >= gateAspect ? (gateHalf * gateAspect) / this.aspect : gateHalf;
      const p = this.perspective;
      p.fov = THREE.MathUtils.radToDeg(2 * Math.atan(half));
      p.aspect = this.aspect;
      p.near = near;
      p.far = far;
      matrixFromHost(cam.world, p.matrix);
      p.updateProjectionMatrix();
    }
  }

  viewCamera() {
    return this.host?.orthographic ? this.orthographic : this.perspective;
  }

  current() {
    return this.freeOrbit ? this.free : this.viewCamera();
  }

  // Free orbit starts where the view camera stands, turning about the middle
  // of what is in front of it.
  setFreeOrbit(on, bounds) {
    this.freeOrbit = on;
    this.controls.enabled = on;
    if (!on) return;
    const view = this.viewCamera();
    view.updateMatrixWorld(true);
    const position = new THREE.Vector3();
    const rotation = new THREE.Quaternion();
    view.matrixWorld.decompose(position, rotation, new THREE.Vector3());
    const forward = new THREE.Vector3(0, 0, -1).applyQuaternion(rotation);
    let distance = bounds ? bounds.center.clone().sub(position).dot(forward) : 0;
    if (!(distance > 1e-3)) distance = 10;
    this.free.position.copy(position);
    this.free.quaternion.copy(rotation);
    // The same lens, so the picture does not jump when the orbit starts.
    this.free.fov = this.perspective.fov;
    this.free.near = this.perspective.near;
    this.free.far = this.perspective.far;
    this.free.updateProjectionMatrix();
    this.controls.target.copy(position).addScaledVector(forward, distance);
    this.controls.update();
  }

  update() {
    if (this.freeOrbit) this.controls.update();
  }
}
