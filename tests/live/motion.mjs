// What the plug-in should make of the axes the page sent, worked out here from
// the rules alone (not from the plug-in's code):
//   the device library turns raw axes into one report per message:
//     translation = axis * translation_scale * dt, rotation vector = axis * rotation_scale * dt,
//     dt = the message's period, or the report period when it is 0 or over the maximum;
//     all-zero axes are a rest, no report;
//   3D mode moves a selected transform by the report's translation times its
//   distance from the camera (world space);
//   camera mode turns the camera about the selection's centre by the inverse
//   of the report's rotation.

import fs from 'node:fs';

// The scaling numbers of a device configuration file ([motion] table).
export function motionSettings(configFile) {
  const text = fs.readFileSync(configFile, 'utf8');
  const number = (key) => {
    const m = new RegExp(`^${key}\\s*=\\s*([0-9.eE+-]+)`, 'm').exec(text);
    if (!m) throw new Error(`${configFile}: no ${key}`);
    return Number(m[1]);
  };
  return {
    translationScale: number('translation_scale'),
    rotationScale: number('rotation_scale'),
    reportPeriod: number('report_period'),
    maxReportPeriod: number('max_report_period'),
    deadZone: number('dead_zone'),
  };
}

// The reports the device library makes of the page's axes messages:
// { t: [x, y, z], r: [x, y, z] } (r a rotation vector, radians).
export function reportsOf(messages, s) {
  const reports = [];
  for (const m of messages) {
    if (m.type !== 'axes') continue;
    const v = m.axes.map((a) => (Math.abs(a) <= s.deadZone ? 0 : a));
    if (v.every((a) => a === 0)) continue;
    const dt = m.period > 0 && m.period <= s.maxReportPeriod ? m.period : s.reportPeriod;
    reports.push({
      t: v.slice(0, 3).map((a) => a * s.translationScale * dt),
      r: v.slice(3, 6).map((a) => a * s.rotationScale * dt),
    });
  }
  return reports;
}

const sub = (a, b) => a.map((x, i) => x - b[i]);
const add = (a, b) => a.map((x, i) => x + b[i]);
const length = (a) => Math.hypot(...a);

// Where a transform at `start` ends after the reports, the camera standing at `camera`.
export function movedTransform(start, camera, reports) {
  let p = start;
  for (const { t } of reports) {
    const d = length(sub(p, camera));
    p = add(p, t.map((x) => x * d));
  }
  return p;
}

// Rodrigues: v turned by `angle` about the unit `axis`.
function turn(v, axis, angle) {
  const c = Math.cos(angle);
  const s = Math.sin(angle);
  const dot = axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2];
  const cross = [axis[1] * v[2] - axis[2] * v[1], axis[2] * v[0] - axis[0] * v[2], axis[0] * v[1] - axis[1] * v[0]];
  return v.map((x, i) => x * c + cross[i] * s + axis[i] * dot * (1 - c));
}

// Where the camera ends when the reports only turn (no translation): each
// turns it about `pivot` by the inverse of the report's rotation.
export function orbitedCamera(camera, pivot, reports) {
  let p = camera;
  for (const { t, r } of reports) {
    if (t.some((x) => x !== 0)) throw new Error('orbitedCamera takes turning reports only');
    const angle = length(r);
    if (angle === 0) continue;
    p = add(pivot, turn(sub(p, pivot), r.map((x) => x / angle), -angle));
  }
  return p;
}

export const distance = (a, b) => length(sub(a, b));
