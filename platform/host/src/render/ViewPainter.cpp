/*
 * Paints a described view in passes, each over the last: background, lines, marked points,
 * overlay. Painter holds what the line and point passes share: the projection, the camera-space
 * points and the range of visible depths. Its prepare must run before any stroking, because it
 * fills the points and the range that decides how far a line fades. Each segment is then cut in
 * depth, projected, cut to a box and filed under a depth level, and the levels are stroked one by
 * one.
 */
#include "render/ViewPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace dvhost::render {
namespace {

struct Rgb {
    double r, g, b;
};

// Linear blend: a at t = 0, b at t = 1, with no clamping of t.
Rgb mix(const Rgb& a, const Rgb& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The palette: a viewport's grey gradient, pale wires that read on it, and the
// selection in white (others) and bright green (the last selected).
constexpr Rgb kBackgroundTop{0.38, 0.41, 0.45};
constexpr Rgb kBackgroundBottom{0.12, 0.125, 0.13};
constexpr Rgb kFog{0.27, 0.29, 0.31};   // what far lines fade towards
constexpr double kFarthestFade = 0.6;  // how far they go
constexpr Rgb kSelected{1.0, 1.0, 1.0};
constexpr Rgb kLead{0.26, 1.0, 0.64};
constexpr Rgb kMarked{1.0, 0.78, 0.18};
// Each level has a single colour, so more levels fade more smoothly but can cost one more stroke
// each for every set.
constexpr int kDepthLevels = 8;
// Objects with more segments than this are stroked with cairo's fast
// antialiasing: three times quicker, and at that density the difference does
// not show.
constexpr size_t kDenseSegments = 20000;

struct Stroke {
    Rgb colour;
    double alpha;
    double width; // times the base line width
};

// Only the kinds that go through wire change colour with the highlight. The axes keep their red,
// green and blue and show a selection by width alone (1.6 * 1.3 = 2.08 against 1.3), and the grid
// ignores the highlight.
Stroke strokeOf(LineKind kind, Highlight highlight)
{
    const double selectedWidth = highlight == Highlight::None ? 1.0 : 1.6;
    auto wire = [&](Rgb colour) {
        if (highlight == Highlight::Lead) colour = kLead;
        if (highlight == Highlight::Selected) colour = kSelected;
        return Stroke{colour, 1.0, selectedWidth};
    };
    switch (kind) {
    case LineKind::Grid: return {{0.50, 0.52, 0.55}, 0.45, 1.0};
    case LineKind::GridMajor: return {{0.58, 0.60, 0.63}, 0.75, 1.0};
    case LineKind::GridAxis: return {{0.08, 0.08, 0.09}, 0.9, 1.4};
    case LineKind::Mesh: return wire({0.72, 0.80, 0.90});
    case LineKind::Surface: return wire({0.66, 0.82, 0.86});
    case LineKind::Curve: return wire({0.55, 0.85, 1.0});
    case LineKind::Lattice: return wire({0.80, 0.62, 0.98});
    case LineKind::Locator: return wire({0.62, 0.72, 1.0});
    case LineKind::AxisX: return {{0.95, 0.30, 0.28}, 1.0, selectedWidth * 1.3};
    case LineKind::AxisY: return {{0.40, 0.88, 0.32}, 1.0, selectedWidth * 1.3};
    case LineKind::AxisZ: return {{0.32, 0.55, 1.0}, 1.0, selectedWidth * 1.3};
    }
    return {{1, 1, 1}, 1, 1};
}

void paintBackground(cairo_t* cr, int width, int height)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, kBackgroundTop.r, kBackgroundTop.g, kBackgroundTop.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, kBackgroundBottom.r, kBackgroundBottom.g, kBackgroundBottom.b);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

// Cuts a camera-space segment to the clip planes' depths; false when nothing is left.
bool clipDepth(MPoint& a, MPoint& b, double nearDepth, double farDepth)
{
    // keepBeyond keeps the side farther than limit, otherwise the nearer side; da and db are
    // signed distances past the plane. A point on the plane counts as inside.
    auto cut = [&](double limit, bool keepBeyond) {
        const double da = -a.z - limit, db = -b.z - limit;
        const bool aIn = keepBeyond ? da >= 0 : da <= 0, bIn = keepBeyond ? db >= 0 : db <= 0;
        if (aIn && bIn) return true;
        if (!aIn && !bIn) return false;
        // One end is in and the other out here, so da and db differ and the division is sound. For
        // depths 0 and 1 with limit 0.1, da = -0.1 and db = 0.9, so t = 0.1.
        const double t = da / (da - db);
        // z is set to -limit, not interpolated, so rounding cannot leave the new end off the
        // plane.
        const MPoint at(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, -limit);
        (aIn ? b : a) = at;
        return true;
    };
    return cut(nearDepth, true) && cut(farDepth, false);
}

// Cuts an image segment to a box around the image (Liang-Barsky), so cairo never
// sees coordinates beyond what its fixed-point numbers hold, nor lines far outside.
bool clipToBox(ImagePoint& a, ImagePoint& b, double x0, double y0, double x1, double y1)
{
    // t0 and t1 bound the part still inside, as fractions of the segment. A level segment from x =
    // -50 to 150 in a box from 0 to 100 enters at 50 / 200 = 0.25 and leaves at 150 / 200 = 0.75.
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge: it is either wholly outside it or not limited by
        // it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // Both new ends are measured from the old start, so it is copied before a is overwritten. The
    // depths stay those of the uncut ends, as they serve only to pick a fade level.
    const ImagePoint from = a;
    a = {from.x + dx * t0, from.y + dy * t0, a.depth};
    b = {from.x + dx * t1, from.y + dy * t1, b.depth};
    return true;
}

class Painter {
public:
    // Lines are one pixel wide up to 1080 rows and grow with the image above that: 2160 rows give
    // a base width of 2.
    Painter(cairo_t* cr, const ViewScene& view, int width, int height)
        : m_cr(cr), m_projection(view.camera, width, height), m_baseWidth(std::max(1.0, height / 1080.0))
    {
        // The box reaches one longer image side past every edge, so a cut end falls well outside
        // the picture. For 640 x 480 it spans -640 to 1280 across and -640 to 1120 down.
        const double margin = std::max(width, height);
        m_box = {-margin, -margin, width + margin, height + margin};
    }

    // Camera-space points of every set, and the depth range of what is in front.
    void prepare(const std::vector<LineSet>& sets)
    {
        m_cameraPoints.resize(sets.size());
        for (size_t s = 0; s < sets.size(); ++s) {
            auto& points = m_cameraPoints[s];
            points.resize(sets[s].points.size());
            for (size_t i = 0; i < points.size(); ++i) {
                points[i] = m_projection.toCamera(sets[s].points[i]);
                const double depth = -points[i].z;
                // A point outside the clip range does not widen the depths, but it is still
                // transformed, since its segment may cross into view.
                if (!m_projection.inDepthRange(depth)) continue;
                m_nearest = std::min(m_nearest, depth);
                m_farthest = std::max(m_farthest, depth);
            }
        }
    }

    // The points must be the ones prepare made for this same set, because the segments index into
    // them.
    void strokeSet(const LineSet& set, const std::vector<MPoint>& points)
    {
        // The segments are sorted into depth levels first, then each level is one
        // path and one stroke: a handful of strokes per object, not one per segment.
        for (auto& level : m_levels) level.clear();
        const ViewCamera& camera = m_projection.camera();
        for (const auto& [ia, ib] : set.segments) {
            MPoint a = points[ia], b = points[ib];
            // Depth is cut before projecting: in perspective a point behind the camera has a
            // negative depth and would land mirrored through the image centre.
            if (!clipDepth(a, b, camera.nearClip, camera.farClip)) continue;
            ImagePoint pa = m_projection.fromCamera(a), pb = m_projection.fromCamera(b);
            if (!clipToBox(pa, pb, m_box[0], m_box[1], m_box[2], m_box[3])) continue;
            // The middle depth picks the level, so a long segment has one shade from end to end.
            m_levels[levelOf((pa.depth + pb.depth) * 0.5)].push_back({pa.x, pa.y, pb.x, pb.y});
        }
        const Stroke stroke = strokeOf(set.kind, set.highlight);
        cairo_set_antialias(m_cr, set.segments.size() > kDenseSegments ? CAIRO_ANTIALIAS_FAST : CAIRO_ANTIALIAS_DEFAULT);
        for (int level = 0; level < kDepthLevels; ++level) {
            if (m_levels[level].empty()) continue;
            for (const auto& [x0, y0, x1, y1] : m_levels[level]) {
                cairo_move_to(m_cr, x0, y0);
                cairo_line_to(m_cr, x1, y1);
            }
            finishStroke(stroke, level);
        }
    }

    void markPoints(const LineSet& set, const std::vector<MPoint>& points)
    {
        if (set.marked.empty()) return;
        const double radius = 2.2 * m_baseWidth;
        for (uint32_t i : set.marked) {
            const MPoint& p = points[i];
            if (!m_projection.inDepthRange(-p.z)) continue;
            const ImagePoint at = m_projection.fromCamera(p);
            // A dot is dropped only when its whole circle lies off the image, so dots on the
            // border are still drawn in part.
            if (at.x < -radius || at.y < -radius || at.x > m_projection.width() + radius ||
                at.y > m_projection.height() + radius)
                continue;
            // Without a new sub-path, cairo_arc would join each dot to the one before with a
            // straight line. All the dots are then filled at once.
            cairo_new_sub_path(m_cr);
            cairo_arc(m_cr, at.x, at.y, radius, 0, 2 * M_PI);
        }
        cairo_set_source_rgb(m_cr, kMarked.r, kMarked.g, kMarked.b);
        cairo_fill(m_cr);
    }

    const std::vector<MPoint>& cameraPoints(size_t set) const { return m_cameraPoints[set]; }
    const Projection& projection() const { return m_projection; }
    double baseWidth() const { return m_baseWidth; }

private:
    int levelOf(double depth) const
    {
        // Level 0 also covers two cases that have no range to divide by: a single depth, and no
        // point in range, where m_nearest is still the largest double and m_farthest is 0.
        if (!(m_farthest > m_nearest)) return 0;
        const double t = (depth - m_nearest) / (m_farthest - m_nearest);
        // Depths from 10 to 50 put a middle of 30 at t = 0.5, level 4. The clamp is needed because
        // t reaches 1 at the farthest point, and because a cut segment can lie outside the depths
        // that prepare measured.
        return std::clamp(static_cast<int>(t * kDepthLevels), 0, kDepthLevels - 1);
    }

    void finishStroke(const Stroke& stroke, int level)
    {
        // The fade is taken at the middle of the level: 0.6 * 0.5 / 8 = 0.0375 for the nearest and
        // 0.6 * 7.5 / 8 = 0.5625 for the farthest.
        const double fade = kFarthestFade * (level + 0.5) / kDepthLevels;
        const Rgb c = mix(stroke.colour, kFog, fade);
        cairo_set_source_rgba(m_cr, c.r, c.g, c.b, stroke.alpha);
        cairo_set_line_width(m_cr, stroke.width * m_baseWidth);
        // cairo_stroke also clears the path, so the next level starts from an empty one.
        cairo_stroke(m_cr);
    }

    cairo_t* m_cr;
    Projection m_projection;
    double m_baseWidth;
    std::array<double, 4> m_box{};
    std::vector<std::vector<MPoint>> m_cameraPoints;
    // Image segments as x0, y0, x1, y1 for each level. It is a member so that the vectors keep
    // their storage from one set to the next.
    std::array<std::vector<std::array<double, 4>>, kDepthLevels> m_levels;
    double m_nearest = std::numeric_limits<double>::max();
    double m_farthest = 0.0;
};

void paintOverlay(cairo_t* cr, const ViewScene& view, int width, int height)
{
    // The world axes as the camera sees them, in the lower left corner.
    const double length = std::clamp(height * 0.045, 14.0, 40.0);
    const double ox = length * 1.6, oy = height - length * 1.6;
    const MVector axes[] = {MVector(1, 0, 0), MVector(0, 1, 0), MVector(0, 0, 1)};
    const LineKind kinds[] = {LineKind::AxisX, LineKind::AxisY, LineKind::AxisZ};
    const char* labels[] = {"x", "y", "z"};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, length * 0.55);
    for (int i = 0; i < 3; ++i) {
        // A vector times a matrix ignores the translation, so the triad turns with the camera but
        // does not move with it.
        const MVector d = axes[i] * view.camera.viewMatrix;
        // The length is taken in three dimensions, not on the image, so an axis pointing towards
        // the camera is drawn short.
        const double norm = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (norm == 0.0) continue;
        const double dx = d.x / norm * length, dy = -d.y / norm * length;
        const Stroke s = strokeOf(kinds[i], Highlight::None);
        cairo_set_source_rgb(cr, s.colour.r, s.colour.g, s.colour.b);
        cairo_set_line_width(cr, std::max(1.5, height / 400.0));
        cairo_move_to(cr, ox, oy);
        cairo_line_to(cr, ox + dx, oy + dy);
        cairo_stroke(cr);
        cairo_move_to(cr, ox + dx * 1.3 - length * 0.15, oy + dy * 1.3 + length * 0.2);
        cairo_show_text(cr, labels[i]);
    }
    // The camera's name, bottom centre.
    cairo_set_font_size(cr, std::clamp(height * 0.028, 10.0, 22.0));
    cairo_text_extents_t extents;
    cairo_text_extents(cr, view.camera.name.c_str(), &extents);
    cairo_set_source_rgba(cr, 0.85, 0.86, 0.88, 0.9);
    // The ink starts x_bearing away from the pen, so that is taken off to centre what is seen.
    cairo_move_to(cr, (width - extents.width) / 2 - extents.x_bearing, height - extents.height);
    cairo_show_text(cr, view.camera.name.c_str());
}

} // namespace

void paintView(cairo_t* cr, const ViewScene& view, int width, int height, const PaintOptions& options)
{
    // Paired with the restore at the end, so the caller's source, line width, cap, font and
    // antialiasing come back unchanged.
    cairo_save(cr);
    paintBackground(cr, width, height);
    // Butt ends: round caps cost three times the stroking and do not show on
    // one-pixel wires that meet at their vertices.
    Painter painter(cr, view, width, height);
    // All sets are measured together, so an object fades by its place in the whole view, not
    // within itself.
    painter.prepare(view.lines);
    // Everything unselected first, the selection over it, the dots on top.
    for (const bool selected : {false, true})
        for (size_t s = 0; s < view.lines.size(); ++s)
            if ((view.lines[s].highlight != Highlight::None) == selected)
                painter.strokeSet(view.lines[s], painter.cameraPoints(s));
    for (size_t s = 0; s < view.lines.size(); ++s) painter.markPoints(view.lines[s], painter.cameraPoints(s));
    if (options.overlay && height >= 160 && width >= 160) paintOverlay(cr, view, width, height);
    cairo_restore(cr);
}

} // namespace dvhost::render
