#include "render/Tessellate.h"

#include <algorithm>

namespace dvhost::render {
namespace {

// Knot i of a uniform vector for n CVs of degree p, spans numbered from 0:
// clamped at both ends unless periodic.
double knot(int i, int n, int p, scene::NurbsForm form)
{
    return form == scene::NurbsForm::Periodic ? i - p : std::clamp(i - p, 0, n - p);
}

} // namespace

MPoint splinePoint(const std::vector<MPoint>& cvs, int degree, double t, scene::NurbsForm form)
{
    const int n = static_cast<int>(cvs.size());
    const int p = std::clamp(degree, 1, n - 1);
    const int spans = n - p;
    const double u = std::clamp(t, 0.0, 1.0) * spans;
    const int span = std::min(static_cast<int>(u), spans - 1) + p; // knot interval [span, span + 1)
    // de Boor over the p + 1 CVs that shape this span.
    std::vector<MPoint> d(cvs.begin() + (span - p), cvs.begin() + span + 1);
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const int i = j + span - p;
            const double left = knot(i, n, p, form), right = knot(i + p - r + 1, n, p, form);
            const double a = right > left ? (u - left) / (right - left) : 0.0;
            d[j] = MPoint(d[j - 1].x * (1 - a) + d[j].x * a, d[j - 1].y * (1 - a) + d[j].y * a,
                          d[j - 1].z * (1 - a) + d[j].z * a);
        }
    return d[p];
}

std::vector<MPoint> curvePoints(const scene::CurveGeometry& curve, int perSpan)
{
    const int n = static_cast<int>(curve.cvs.size());
    if (n < 2) return curve.cvs;
    const int p = std::clamp(curve.degree, 1, n - 1);
    if (p == 1) return curve.cvs;
    const int steps = (n - p) * perSpan;
    std::vector<MPoint> points;
    points.reserve(steps + 1);
    for (int s = 0; s <= steps; ++s)
        points.push_back(splinePoint(curve.cvs, p, static_cast<double>(s) / steps, curve.form));
    return points;
}

std::vector<std::vector<MPoint>> surfaceIsoparms(const scene::SurfaceGeometry& s, int perSpan)
{
    std::vector<std::vector<MPoint>> lines;
    if (s.cvsInU < 2 || s.cvsInV < 2 || s.cvs.size() != static_cast<size_t>(s.cvsInU) * s.cvsInV) return lines;
    const int pu = std::clamp(s.degreeU, 1, s.cvsInU - 1), pv = std::clamp(s.degreeV, 1, s.cvsInV - 1);
    const int spansU = s.cvsInU - pu, spansV = s.cvsInV - pv;
    // The column of CVs along u at each v index, evaluated at a u parameter, gives the
    // CVs of the curve along v there (and the other way round).
    auto rowAlongV = [&](double tu) {
        std::vector<MPoint> cvs;
        for (int v = 0; v < s.cvsInV; ++v) {
            std::vector<MPoint> column;
            for (int u = 0; u < s.cvsInU; ++u) column.push_back(s.cvs[u * s.cvsInV + v]);
            cvs.push_back(splinePoint(column, pu, tu, s.formU));
        }
        return cvs;
    };
    auto rowAlongU = [&](double tv) {
        std::vector<MPoint> cvs;
        for (int u = 0; u < s.cvsInU; ++u) {
            std::vector<MPoint> row(s.cvs.begin() + u * s.cvsInV, s.cvs.begin() + (u + 1) * s.cvsInV);
            cvs.push_back(splinePoint(row, pv, tv, s.formV));
        }
        return cvs;
    };
    auto tessellate = [&](const std::vector<MPoint>& cvs, int degree, int spans, scene::NurbsForm form) {
        std::vector<MPoint> line;
        const int steps = degree == 1 ? spans : spans * perSpan;
        for (int i = 0; i <= steps; ++i) line.push_back(splinePoint(cvs, degree, static_cast<double>(i) / steps, form));
        return line;
    };
    for (int i = 0; i <= spansU; ++i)
        lines.push_back(tessellate(rowAlongV(static_cast<double>(i) / spansU), pv, spansV, s.formV));
    for (int i = 0; i <= spansV; ++i)
        lines.push_back(tessellate(rowAlongU(static_cast<double>(i) / spansV), pu, spansU, s.formU));
    return lines;
}

} // namespace dvhost::render
