import * as THREE from 'three';
import * as palette from './palette.js';

// The world axes as the camera sees them, in the lower left corner, as in the
// host's pictures.
export class Triad {
  constructor(svg) {
    const ns = 'http://www.w3.org/2000/svg';
    this.parts = ['x', 'y', 'z'].map((name) => {
      const line = document.createElementNS(ns, 'line');
      line.setAttribute('stroke', palette.css(palette.axes[name]));
      line.setAttribute('stroke-width', '0.12');
      line.setAttribute('stroke-linecap', 'round');
      const label = document.createElementNS(ns, 'text');
      label.setAttribute('fill', palette.css(palette.axes[name]));
      label.setAttribute('font-size', '0.6');
      label.setAttribute('text-anchor', 'middle');
      label.setAttribute('dominant-baseline', 'central');
      label.textContent = name;
      svg.append(line, label);
      return { line, label, axis: new THREE.Vector3(name === 'x', name === 'y', name === 'z') };
    });
  }

  // viewMatrix: world to camera.
  show(viewMatrix) {
    for (const { line, label, axis } of this.parts) {
      const d = axis.clone().transformDirection(viewMatrix);
      const x = d.x,
        y = -d.y;
      line.setAttribute('x1', '0');
      line.setAttribute('y1', '0');
      line.setAttribute('x2', String(x));
      line.setAttribute('y2', String(y));
      label.setAttribute('x', String(x * 1.3));
      label.setAttribute('y', String(y * 1.3));
    }
  }
}
