// Bars for a set of named values: the dravelin node's outputs, the raw axes.
// Each bar fills from the middle, scaled to the largest magnitude seen so far
// (at least `floor`), so small outputs still show and large ones do not clip.

export class Gauges {
  constructor(container, floor = 1) {
    this.container = container;
    this.floor = floor;
    this.rows = new Map(); // name -> { bar, number, scale }
  }

  row(name) {
    let row = this.rows.get(name);
    if (row) return row;
    const el = document.createElement('div');
    el.className = 'gauge';
    el.dataset.name = name;
    const label = document.createElement('span');
    label.className = 'label';
    label.textContent = name;
    const track = document.createElement('span');
    track.className = 'track';
    const bar = document.createElement('span');
    bar.className = 'bar';
    track.append(bar);
    const number = document.createElement('span');
    number.className = 'number';
    el.append(label, track, number);
    this.container.append(el);
    row = { bar, number, scale: this.floor };
    this.rows.set(name, row);
    return row;
  }

  set(name, value) {
    const row = this.row(name);
    if (typeof value !== 'number' || !Number.isFinite(value)) {
      row.number.textContent = String(value);
      return;
    }
    row.scale = Math.max(row.scale, Math.abs(value));
    const t = value / row.scale; // -1..1
    row.bar.style.left = `${50 + Math.min(0, t) * 50}%`;
    row.bar.style.width = `${Math.abs(t) * 50}%`;
    row.number.textContent = value.toFixed(Math.abs(value) >= 100 ? 0 : 3);
  }
}

// Lamps for the device's buttons as the host reports them.
export function showLamps(container, states) {
  if (!Array.isArray(states)) return;
  while (container.children.length < states.length) {
    const lamp = document.createElement('span');
    lamp.className = 'lamp';
    lamp.textContent = String(container.children.length + 1);
    container.append(lamp);
  }
  states.forEach((on, i) => container.children[i].classList.toggle('on', on === true));
}
