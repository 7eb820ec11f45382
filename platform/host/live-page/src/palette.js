// The colours of dvhost's own view pictures (platform/host/src/render/
// ViewPainter.cpp), so the page and a snapshot of the same scene look alike.
// Components are 0..1, as the painter gives them.

export const background = { top: [0.38, 0.41, 0.45], bottom: [0.12, 0.125, 0.13] };
// What far lines fade towards, and how far they go at the back of the scene.
export const fog = [0.27, 0.29, 0.31];
export const farthestFade = 0.6;

export const selected = [1.0, 1.0, 1.0];
export const lead = [0.26, 1.0, 0.64];
// Selected components (vertices, CVs, lattice points), drawn as dots.
export const marked = [1.0, 0.78, 0.18];

// Wire colours by object kind; unknown kinds draw as meshes do.
export const wires = {
  mesh: [0.72, 0.8, 0.9],
  surface: [0.66, 0.82, 0.86],
  curve: [0.55, 0.85, 1.0],
  lattice: [0.8, 0.62, 0.98],
  locator: [0.62, 0.72, 1.0],
};

export const grid = {
  minor: { colour: [0.5, 0.52, 0.55], alpha: 0.45 },
  major: { colour: [0.58, 0.6, 0.63], alpha: 0.75 },
  axis: { colour: [0.08, 0.08, 0.09], alpha: 0.9 },
};

// A transform without shapes draws its three axes in these, selected or not.
export const axes = { x: [0.95, 0.3, 0.28], y: [0.4, 0.88, 0.32], z: [0.32, 0.55, 1.0] };

export function css([r, g, b], alpha = 1) {
  const c = (v) => Math.round(v * 255);
  return `rgba(${c(r)}, ${c(g)}, ${c(b)}, ${alpha})`;
}
