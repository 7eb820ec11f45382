// The NURBS sphere: its CV layout, checked by evaluating the surface with a
// B-spline evaluator of this file's own (Cox-de Boor over the knots the geometry
// gives), and the `sphere` command with its makeNurbSphere history.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <maya/MPoint.h>
#include <maya/MVector.h>

#include "scene/geometry/Primitives.h"
#include "test_files_support.h"

namespace {

using dvhost::scene::NurbsForm;
using dvhost::scene::SphereSpec;
using dvhost::scene::SurfaceGeometry;
using dvtest::melValue;
using dvtest::runMel;
using graphtest::contains;
using Names = std::vector<std::string>;
constexpr double kPi = std::numbers::pi;

void expectNear(const MPoint& actual, const MPoint& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The full knot vector of a direction: files keep CVs + degree - 1 knots, the
// evaluator wants two more, one beyond each end (repeating the end of an open
// direction, continuing the step of a periodic one).
std::vector<double> fullKnots(const std::vector<double>& kept, NurbsForm form)
{
    std::vector<double> t;
    t.push_back(form == NurbsForm::Periodic ? kept.front() - 1 : kept.front());
    t.insert(t.end(), kept.begin(), kept.end());
    t.push_back(form == NurbsForm::Periodic ? kept.back() + 1 : kept.back());
    return t;
}

double basis(const std::vector<double>& t, int p, size_t i, double u)
{
    if (p == 0) return t[i] <= u && u < t[i + 1] ? 1.0 : 0.0;
    double value = 0.0;
    if (t[i + static_cast<size_t>(p)] > t[i])
        value += (u - t[i]) / (t[i + static_cast<size_t>(p)] - t[i]) * basis(t, p - 1, i, u);
    if (t[i + static_cast<size_t>(p) + 1] > t[i + 1])
        value += (t[i + static_cast<size_t>(p) + 1] - u) / (t[i + static_cast<size_t>(p) + 1] - t[i + 1]) *
                 basis(t, p - 1, i + 1, u);
    return value;
}

// The surface at (u, v); u and v inside the surface's domain (the last knot
// itself is taken just inside it).
MPoint evaluate(const SurfaceGeometry& g, double u, double v)
{
    const std::vector<double> tu = fullKnots(g.knotsU, g.formU), tv = fullKnots(g.knotsV, g.formV);
    const double uEnd = tu[tu.size() - static_cast<size_t>(g.degreeU) - 1];
    const double vEnd = tv[tv.size() - static_cast<size_t>(g.degreeV) - 1];
    if (u >= uEnd) u = uEnd - 1e-12;
    if (v >= vEnd) v = vEnd - 1e-12;
    MVector sum;
    for (int i = 0; i < g.cvsInU; ++i) {
        const double bu = basis(tu, g.degreeU, static_cast<size_t>(i), u);
        if (bu == 0.0) continue;
        for (int j = 0; j < g.cvsInV; ++j)
            sum += bu * basis(tv, g.degreeV, static_cast<size_t>(j), v) *
                   MVector(g.cvs[static_cast<size_t>(i * g.cvsInV + j)]);
    }
    return MPoint(sum);
}

// Where a uniform cubic B-spline of a regular polygon with `corners` corners, made
// to pass through radius 1 at the corners' angles, is lowest: half-way between two
// knots, with basis weights 1/48, 23/48, 23/48, 1/48 on four corners a step d apart
// and the polygon's radius 6 / (4 + 2 cos d):
// (23 cos(d/2) + cos(3d/2)) / 24 * 6 / (4 + 2 cos d).
double dip(int corners)
{
    const double d = 2 * kPi / corners;
    return (23 * std::cos(d / 2) + std::cos(3 * d / 2)) / (4 * (4 + 2 * std::cos(d)));
}

struct SphereCase {
    SphereSpec spec;
    MVector e1, e2; // where longitude 0 and a quarter turn point
};

std::vector<SphereCase> sphereCases()
{
    std::vector<SphereCase> cases;
    cases.push_back({SphereSpec{}, {1, 0, 0}, {0, 0, 1}});
    SphereSpec big;
    big.radius = 2.5;
    big.sections = 5;
    big.spans = 3;
    big.pivot = MPoint(1, -2, 3);
    cases.push_back({big, {1, 0, 0}, {0, 0, 1}});
    // Axis x: y turned onto x by a quarter turn about -z takes x to -y.
    SphereSpec sideways;
    sideways.axis = MVector(3, 0, 0);
    sideways.sections = 12;
    sideways.spans = 2;
    cases.push_back({sideways, {0, -1, 0}, {0, 0, 1}});
    SphereSpec linear;
    linear.degree = 1;
    linear.radius = 3;
    linear.sections = 6;
    linear.spans = 3;
    cases.push_back({linear, {1, 0, 0}, {0, 0, 1}});
    return cases;
}

TEST(NurbsSphere, CountsKnotsPolesAndSeam)
{
    for (const SphereCase& c : sphereCases()) {
        const SphereSpec& s = c.spec;
        SCOPED_TRACE(testing::Message() << "sections " << s.sections << " spans " << s.spans << " degree " << s.degree);
        const SurfaceGeometry g = dvhost::scene::makeNurbsSphere(s);
        ASSERT_EQ(g.cvsInU, s.spans + s.degree);
        ASSERT_EQ(g.cvsInV, s.sections + s.degree);
        ASSERT_EQ(g.cvs.size(), static_cast<size_t>(g.cvsInU * g.cvsInV));
        EXPECT_EQ(g.formU, NurbsForm::Open);
        EXPECT_EQ(g.formV, NurbsForm::Periodic);
        // Open: degree zeros, 1 .. spans - 1, degree times spans; periodic: 1 - degree .. sections + degree - 1.
        std::vector<double> knotsU(static_cast<size_t>(s.degree), 0.0), knotsV;
        for (int i = 1; i < s.spans; ++i) knotsU.push_back(i);
        knotsU.insert(knotsU.end(), static_cast<size_t>(s.degree), s.spans);
        for (int i = 1 - s.degree; i < s.sections + s.degree; ++i) knotsV.push_back(i);
        EXPECT_EQ(g.knotsU, knotsU);
        EXPECT_EQ(g.knotsV, knotsV);
        const MVector axis = s.axis.normal();
        for (int j = 0; j < g.cvsInV; ++j) {
            expectNear(g.cvs[static_cast<size_t>(j)], s.pivot - s.radius * axis, 1e-12);
            expectNear(g.cvs[static_cast<size_t>((g.cvsInU - 1) * g.cvsInV + j)], s.pivot + s.radius * axis, 1e-12);
        }
        for (int i = 0; i < g.cvsInU; ++i)
            for (int j = 0; j < s.degree; ++j)
                EXPECT_EQ(g.cvs[static_cast<size_t>(i * g.cvsInV + s.sections + j)], g.cvs[static_cast<size_t>(i * g.cvsInV + j)]);
    }
}

TEST(NurbsSphere, SurfaceLiesOnTheSphere)
{
    for (const SphereCase& c : sphereCases()) {
        const SphereSpec& s = c.spec;
        SCOPED_TRACE(testing::Message() << "sections " << s.sections << " spans " << s.spans << " degree " << s.degree);
        const SurfaceGeometry g = dvhost::scene::makeNurbsSphere(s);
        const MVector axis = s.axis.normal();
        // At every knot pair: exactly on the sphere, at latitude -90 + 180 i / spans
        // degrees and longitude 360 j / sections.
        for (int i = 0; i <= s.spans; ++i)
            for (int j = 0; j < s.sections; ++j) {
                const double latitude = -kPi / 2 + kPi * i / s.spans, longitude = 2 * kPi * j / s.sections;
                const MPoint expected = s.pivot + s.radius * (std::sin(latitude) * axis +
                                                              std::cos(latitude) * (std::cos(longitude) * c.e1 +
                                                                                    std::sin(longitude) * c.e2));
                expectNear(evaluate(g, i, j), expected, 1e-10);
            }
        // Between knots a cubic stays inside, by no more than both directions' dips
        // together: |S|^2 = m^2 |C|^2 + h^2 with |C| >= dip(sections) and the meridian
        // (m, h) of length >= dip(2 spans), so |S| >= r dip(sections) dip(2 spans).
        // A linear sphere's CVs are surface points, all on the sphere.
        if (s.degree == 1) {
            for (const MPoint& cv : g.cvs) EXPECT_NEAR(cv.distanceTo(s.pivot), s.radius, 1e-12);
            continue;
        }
        const double lowest = s.radius * dip(s.sections) * dip(2 * s.spans);
        for (int a = 0; a <= 16 * s.spans; ++a)
            for (int b = 0; b <= 16 * s.sections; ++b) {
                const double u = a / 16.0, v = b / 16.0;
                const MPoint p = evaluate(g, u, v);
                const double distance = p.distanceTo(s.pivot);
                EXPECT_LE(distance, s.radius + 1e-12) << u << ", " << v;
                EXPECT_GE(distance, lowest - 1e-12) << u << ", " << v;
                // du x dv points outward (central differences inside the domain).
                if (a % 16 == 8 && b % 16 == 8) {
                    const double h = 1e-5;
                    const MVector du = evaluate(g, u + h, v) - evaluate(g, u - h, v);
                    const MVector dv = evaluate(g, u, v + h) - evaluate(g, u, v - h);
                    EXPECT_GT((du ^ dv) * (p - s.pivot), 0.0) << u << ", " << v;
                }
            }
    }
}

class SphereCommand : public filestest::FilesTest {
protected:
    static Names names(const std::string& mel) { return melValue(mel).asStringArray(); }
};

TEST_F(SphereCommand, MakesTheSurfaceAndItsHistory)
{
    EXPECT_EQ(names("sphere"), (Names{"nurbsSphere1", "makeNurbSphere1"}));
    EXPECT_EQ(names("ls -sl"), Names{"nurbsSphere1"});
    EXPECT_EQ(names("listRelatives -s nurbsSphere1"), Names{"nurbsSphereShape1"});
    EXPECT_EQ(melValue("nodeType nurbsSphereShape1").asString(), "nurbsSurface");
    EXPECT_EQ(melValue("getAttr nurbsSphereShape1.nu").asInt(), 4 + 3);
    EXPECT_EQ(melValue("getAttr nurbsSphereShape1.nv").asInt(), 8 + 3);
    EXPECT_EQ(names("listConnections -p 1 -c 1 nurbsSphereShape1"),
              (Names{"nurbsSphereShape1.create", "makeNurbSphere1.outputSurface"}));

    EXPECT_EQ(names("sphere -r 2 -s 6 -nsp 3 -d 1 -ax 1 0 0 -p 1 2 3 -n ball"), (Names{"ball", "makeNurbSphere2"}));
    const std::pair<const char*, double> values[] = {{"radius", 2}, {"s", 6}, {"spans", 3}, {"d", 1},
                                                     {"axx", 1},    {"axy", 0}, {"px", 1},   {"pivotZ", 3}};
    for (const auto& [attribute, value] : values)
        EXPECT_EQ(melValue(std::string("getAttr makeNurbSphere2.") + attribute).asFloat(), value) << attribute;
    EXPECT_EQ(melValue("getAttr ballShape.nu").asInt(), 3 + 1);
    EXPECT_EQ(melValue("getAttr ballShape.nv").asInt(), 6 + 1);
    // The south pole: the centre less the radius along x.
    const std::vector<double> pole = melValue("getAttr ballShape.cv[0]").asFloatArray();
    EXPECT_EQ(pole, (std::vector<double>{-1, 2, 3}));

    EXPECT_EQ(names("sphere -ch 0"), Names{"nurbsSphere2"});
    EXPECT_EQ(names("listConnections nurbsSphereShape2"), Names{});
    EXPECT_EQ(names("ls -type makeNurbSphere"), (Names{"makeNurbSphere1", "makeNurbSphere2"}));
}

TEST_F(SphereCommand, HistoryGoesAndComesBackWithTheSphere)
{
    melValue("sphere -n ball");
    melValue("delete ball");
    EXPECT_EQ(names("ls -type makeNurbSphere"), Names{});
    melValue("undo");
    EXPECT_EQ(names("listConnections -s 1 -d 0 ballShape"), Names{"makeNurbSphere1"});
    melValue("undo"); // the sphere itself
    EXPECT_EQ(names("ls -type makeNurbSphere"), Names{});
    EXPECT_EQ(names("ls -type nurbsSurface"), Names{});
    melValue("redo");
    EXPECT_EQ(names("listConnections -s 1 -d 0 ballShape"), Names{"makeNurbSphere1"});
}

TEST_F(SphereCommand, ScenesSaveAndReopenTheSphere)
{
    const filestest::fs::path saved = folder / "sphere.ma";
    melValue("sphere -r 3 -n ball; file -rename " + filestest::melPath(saved) + "; file -save");
    const std::string text = filestest::readFile(saved);
    // Degrees 3 3, open in u and periodic in v; 9 knots 0 0 0 1 2 3 4 4 4 and 13 from -2 to 10.
    for (const char* line : {"createNode makeNurbSphere -n \"makeNurbSphere1\";\n", "\tsetAttr \".r\" 3;\n",
                             "connectAttr \"makeNurbSphere1.os\" \"ballShape.cr\";\n", "\t\t3 3 0 2 no\n",
                             "\t\t9 0 0 0 1 2 3 4 4 4\n", "\t\t13 -2 -1 0 1 2 3 4 5 6 7 8 9 10\n", "\t\t77\n"})
        EXPECT_TRUE(contains(text, line)) << line << "\n" << text;
    const std::vector<double> before = melValue("getAttr ballShape.cv[20]").asFloatArray();
    melValue("file -f -o " + filestest::melPath(saved));
    EXPECT_EQ(names("listConnections -s 1 -d 0 ballShape"), Names{"makeNurbSphere1"});
    EXPECT_EQ(melValue("getAttr ballShape.cv[20]").asFloatArray(), before);
}

TEST_F(SphereCommand, TheSeamsOverlapCvsFollowTheCvsTheyRepeat)
{
    // 7 rows of 11 (8 sections + 3 repeated): cv[u][v] is cvs[u * 11 + v], and v 8, 9, 10 repeat v 0, 1, 2.
    melValue("sphere -n ball");
    auto cv = [](int u, int v) { return melValue("getAttr ballShape.cv[" + std::to_string(u * 11 + v) + "]").asFloatArray(); };
    const std::vector<double> start = cv(2, 0);
    melValue("move -r 0 0 1 ballShape.cv[2][0]");
    EXPECT_EQ(cv(2, 8), cv(2, 0));
    EXPECT_DOUBLE_EQ(cv(2, 8)[2], start[2] + 1);
    // Moving a repeat moves the CV it repeats.
    const double x31 = cv(3, 1)[0];
    melValue("move -r 1 0 0 ballShape.cv[3][9]");
    EXPECT_EQ(cv(3, 1), cv(3, 9));
    EXPECT_DOUBLE_EQ(cv(3, 1)[0], x31 + 1);
    // Set through its plug, likewise.
    melValue("setAttr ballShape.cv[44] 5 5 5"); // cv[4][0]
    EXPECT_EQ(cv(4, 8), (std::vector<double>{5, 5, 5}));
    // A whole row moved: every twin moved alike and stays in line; undo puts all back.
    melValue("move -r 0 2 0 ballShape.cv[1][0:10]");
    EXPECT_EQ(cv(1, 9), cv(1, 1));
    melValue("undo; undo; undo; undo");
    EXPECT_EQ(cv(2, 8), start);
    EXPECT_EQ(cv(2, 0), start);
}

TEST_F(SphereCommand, BadFlagsAreErrorsAndMakeNothing)
{
    const std::pair<const char*, const char*> cases[] = {
        {"sphere -d 2", "-d must be 1 (linear) or 3 (cubic), not 2"},
        {"sphere -d 5", "-degree must be from 1 to 3"},
        {"sphere -s 2", "-sections must be from 3"},
        {"sphere -nsp 1", "-spans must be from 2"},
        {"sphere -ax 0 0 0", "-ax must give a direction"},
        {"sphere -r 0", "-radius must be greater than 0"},
        {"sphere -r -1", "-radius must be at least 0"},
        {"sphere -n \"1ball\"", "is not a valid name"},
        {"sphere -s 4096 -nsp 4096", "more than the host builds"},
    };
    const Names before = names("ls");
    for (const auto& [mel, message] : cases) {
        const dvtest::MelRun r = runMel(mel);
        EXPECT_FALSE(r.ok) << mel;
        EXPECT_TRUE(contains(r.err, message)) << mel << "\n" << r.err;
    }
    EXPECT_EQ(names("ls"), before);
}

} // namespace
