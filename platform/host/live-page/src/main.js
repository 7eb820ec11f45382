import * as THREE from 'three';
import { Cameras } from './cameras.js';
import { Connection, socketUrl } from './connection.js';
import { Gauges, showLamps } from './gauges.js';
import { matrixFromHost } from './matrix.js';
import * as palette from './palette.js';
import { SceneObjects } from './sceneObjects.js';
import { Sessions } from './sessions.js';
import { Triad } from './triad.js';
import { VirtualButtons, VirtualController, kFullScale } from './virtualController.js';

const kProtocolVersion = 1;
const kAxisNames = ['tx', 'ty', 'tz', 'rx', 'ry', 'rz'];

const $ = (id) => document.getElementById(id);
const view = $('view');
const canvas = $('scene');
const status = $('status');

const renderer = new THREE.WebGLRenderer({ canvas, antialias: true, alpha: true });
renderer.setPixelRatio(window.devicePixelRatio);
renderer.setClearColor(0x000000, 0); // the page's gradient shows through, as in the host's pictures
view.style.background = `linear-gradient(${palette.css(palette.background.top)}, ${palette.css(palette.background.bottom)})`;

const scene = new THREE.Scene();
scene.fog = new THREE.Fog(new THREE.Color().setRGB(...palette.fog, THREE.SRGBColorSpace), 1, 1000);
const objects = new SceneObjects(scene);
const cameras = new Cameras(canvas);
const triad = new Triad($('triad'));
const axisGauges = new Gauges($('axes'), kFullScale);
const outputGauges = new Gauges($('outputs'), 1);

let pending = false;
function redraw() {
  if (pending) return;
  pending = true;
  requestAnimationFrame(() => {
    pending = false;
    draw();
  });
}

// Far lines fade towards the fog colour, the farthest by 60 %, as the painter
// fades them over the depth of what is in front of the camera.
function fitFog(camera) {
  const bounds = objects.bounds();
  if (!bounds) return;
  const eye = new THREE.Vector3().setFromMatrixPosition(camera.matrixWorld);
  const distance = eye.distanceTo(bounds.center);
  const nearest = Math.max(camera.near, distance - bounds.radius);
  const farthest = Math.max(nearest + 1e-6, distance + bounds.radius);
  scene.fog.near = nearest;
  scene.fog.far = nearest + (farthest - nearest) / palette.farthestFade;
}

function draw() {
  cameras.update();
  const camera = cameras.current();
  camera.updateMatrixWorld(true);
  fitFog(camera);
  renderer.render(scene, camera);
  triad.show(camera.matrixWorldInverse);
}

function resize() {
  const { clientWidth: w, clientHeight: h } = view;
  if (w === 0 || h === 0) return;
  renderer.setSize(w, h, false);
  cameras.setAspect(w / h);
  redraw();
}
new ResizeObserver(resize).observe(view);
cameras.controls.addEventListener('change', redraw);

function showCamera(cam) {
  cameras.setHostCamera(cam);
  $('camera-name').textContent = cameras.freeOrbit ? 'free orbit' : (cam.name ?? '');
}

// The frame the page shows: a delta changes the frame it follows ("base"),
// and no other, or the picture would be a mix of two.
let shownFrame = null;

function applyScene(message) {
  if (message.camera) matrixFromHost(message.camera.world);
  objects.applyScene(message);
  if (message.camera) showCamera(message.camera);
  shownFrame = message.frame;
}

function applyDelta(message) {
  if (message.base !== shownFrame) {
    throw new Error(`it follows frame ${message.base}, the page shows frame ${shownFrame}: not applied`);
  }
  if (message.camera) matrixFromHost(message.camera.world);
  objects.applyDelta(message);
  if (message.camera) showCamera(message.camera);
  shownFrame = message.frame;
}

function applyDevice(message) {
  (message.axes ?? []).forEach((value, i) => axisGauges.set(kAxisNames[i] ?? `axis ${i + 1}`, value));
  for (const [name, value] of Object.entries(message.outputs ?? {})) outputGauges.set(name, value);
  showLamps($('device-buttons'), message.buttons);
  const state = [message.mode && `mode ${message.mode}`, message.filter && `filter ${message.filter}`].filter(Boolean);
  $('mode').textContent = state.length ? `(${state.join(', ')})` : '';
  if (Number.isInteger(message.applied)) view.dataset.applied = String(message.applied);
}

const handlers = {
  hello(message) {
    if (message.version !== kProtocolVersion) {
      throw new Error(`the host speaks version ${message.version} of the live protocol; this page speaks ${kProtocolVersion}`);
    }
  },
  scene: applyScene,
  delta: applyDelta,
  device: applyDevice,
  error(message) {
    showStatus(`host: ${message.message}`);
  },
};

function showStatus(text) {
  status.textContent = text;
}

function onMessage(message) {
  const handler = handlers[message?.type];
  if (!handler) {
    showStatus(`ignored a message of unknown type ${JSON.stringify(message?.type)}`);
    return;
  }
  try {
    handler(message);
  } catch (e) {
    showStatus(`${message.type}: ${e.message}`);
    return;
  }
  if (Number.isInteger(message.frame)) view.dataset.frame = String(message.frame);
  redraw();
}

// The connection's send, once it exists (the panels are made first, so the
// first messages find their handlers).
let send = () => false;
const sessions = new Sessions(
  { record: $('record'), list: $('replay-file'), replay: $('replay'), status: $('session-status') },
  (message) => send(message),
);
Object.assign(handlers, sessions.handlers());

const connection = new Connection(socketUrl(window.location), {
  onMessage,
  onStatus(text, connected) {
    showStatus(text);
    view.dataset.connected = String(connected);
    if (connected) sessions.connected();
  },
});
send = (message) => connection.send(message);

new VirtualController($('pad'), $('pad-knob'), send);
new VirtualButtons($('buttons'), send);

const toggle = $('camera-toggle');
toggle.addEventListener('click', () => {
  const on = !cameras.freeOrbit;
  cameras.setFreeOrbit(on, objects.bounds());
  toggle.setAttribute('aria-pressed', String(on));
  toggle.textContent = on ? 'Look through the view' : 'Orbit freely';
  $('camera-name').textContent = on ? 'free orbit' : (cameras.host?.name ?? '');
  redraw();
});

