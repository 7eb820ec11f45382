// The virtual 6DOF controller: dragging on the pad pushes and twists the cap,
// sent to the host as raw device axes at a steady rate while the drag lasts,
// and zeros when it ends (the cap springs back), so the device library sees
// what a real controller reports: motion scaled by its period, a rest after it.
//
//   drag                      translate: right = +x, down (towards you) = +z
//   shift + drag              translate: right = +x, up = +y
//   right drag or ctrl + drag turn: down = +x (tilt towards you), right = +y (twist)
//   ... with shift            turn: down = +x, right = -z (roll to the right)

export const kFullScale = 350; // device units of a cap pushed to its stop
export const kStopPixels = 140; // the drag that reaches the stop
export const kSendHz = 60;
const kMaxPeriod = 0.1; // a stalled timer never sends more than this much motion at once

// Squared, as a gamepad's stick: a short drag is a light touch for fine work,
// the stop is still in reach.
function axis(pixels) {
  const t = Math.min(1, Math.abs(pixels) / kStopPixels);
  return Math.sign(pixels) * t * t * kFullScale;
}

// Raw axes tx, ty, tz, rx, ry, rz for a drag of (dx, dy) pixels (y down).
export function axesFromDrag(dx, dy, { turn, shift }) {
  const a = [0, 0, 0, 0, 0, 0];
  if (turn) {
    a[3] = axis(dy);
    if (shift) a[5] = axis(-dx);
    else a[4] = axis(dx);
  } else {
    a[0] = axis(dx);
    if (shift) a[1] = axis(-dy);
    else a[2] = axis(dy);
  }
  return a;
}

export class VirtualController {
  // send(message) hands a message to the connection.
  constructor(pad, knob, send) {
    this.pad = pad;
    this.knob = knob;
    this.send = send;
    this.drag = null;
    this.timer = null;
    pad.addEventListener('pointerdown', (e) => this.begin(e));
    pad.addEventListener('pointermove', (e) => this.move(e));
    pad.addEventListener('pointerup', (e) => this.end(e));
    pad.addEventListener('pointercancel', (e) => this.end(e));
    pad.addEventListener('lostpointercapture', (e) => this.end(e));
    pad.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  begin(e) {
    if (this.drag) return;
    e.preventDefault();
    this.pad.setPointerCapture(e.pointerId);
    this.drag = {
      pointer: e.pointerId,
      x0: e.clientX,
      y0: e.clientY,
      dx: 0,
      dy: 0,
      turn: e.button === 2 || e.ctrlKey,
      shift: e.shiftKey,
      last: performance.now(),
    };
    this.pad.classList.add('dragging');
    this.timer = setInterval(() => this.tick(), 1000 / kSendHz);
  }

  move(e) {
    if (!this.drag || e.pointerId !== this.drag.pointer) return;
    this.drag.dx = e.clientX - this.drag.x0;
    this.drag.dy = e.clientY - this.drag.y0;
    this.drag.shift = e.shiftKey;
    if (!this.drag.turn) this.drag.turn = e.ctrlKey;
    this.knob.style.transform = `translate(${this.drag.dx}px, ${this.drag.dy}px)`;
  }

  // One report of the held cap, covering the time since the last one.
  tick() {
    const now = performance.now();
    const period = Math.min(kMaxPeriod, (now - this.drag.last) / 1000);
    this.drag.last = now;
    if (!(period > 0)) return;
    this.send({ type: 'axes', axes: axesFromDrag(this.drag.dx, this.drag.dy, this.drag), period });
  }

  end(e) {
    if (!this.drag || e.pointerId !== this.drag.pointer) return;
    this.tick();
    clearInterval(this.timer);
    this.timer = null;
    this.drag = null;
    this.pad.classList.remove('dragging');
    this.knob.style.transform = '';
    this.send({ type: 'axes', axes: [0, 0, 0, 0, 0, 0], period: 0 });
  }
}

// Buttons 1-6: on-screen, and the number keys. A button is held while the key
// or the pointer is down, as a physical button is.
export class VirtualButtons {
  constructor(container, send, count = 6) {
    this.send = send;
    this.held = new Set();
    this.elements = [];
    for (let b = 1; b <= count; ++b) {
      const el = document.createElement('button');
      el.type = 'button';
      el.textContent = String(b);
      el.title = `button ${b} (key ${b})`;
      el.addEventListener('pointerdown', (e) => {
        el.setPointerCapture(e.pointerId);
        this.press(b);
      });
      el.addEventListener('pointerup', () => this.release(b));
      el.addEventListener('pointercancel', () => this.release(b));
      container.append(el);
      this.elements[b] = el;
    }
    const typing = (e) => e.target instanceof HTMLInputElement;
    window.addEventListener('keydown', (e) => {
      const b = Number(e.key);
      if (e.repeat || typing(e) || !(Number.isInteger(b) && b >= 1 && b <= count)) return;
      this.press(b);
    });
    window.addEventListener('keyup', (e) => {
      const b = Number(e.key);
      if (Number.isInteger(b) && b >= 1 && b <= count) this.release(b);
    });
    // A key let go while the page had no focus would never report its release.
    window.addEventListener('blur', () => {
      for (const b of [...this.held]) this.release(b);
    });
  }

  press(b) {
    if (this.held.has(b)) return;
    this.held.add(b);
    this.elements[b].classList.add('held');
    this.send({ type: 'button', button: b, pressed: true });
  }

  release(b) {
    if (!this.held.delete(b)) return;
    this.elements[b].classList.remove('held');
    this.send({ type: 'button', button: b, pressed: false });
  }
}
