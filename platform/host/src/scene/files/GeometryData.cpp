/*
 * Converts curve, surface and mesh geometry to and from the data of setAttr lines. When writing,
 * kindOf decides whether a node holds geometry that can be written, and both geometryLines and
 * isWrittenAsGeometry follow its answer. When reading, GeometryReader::apply walks a line's words
 * through a Values cursor; curves and surfaces are replaced at once, while mesh data gathers per
 * node until flush has build assemble it. The curve and surface readers fill a local geometry and
 * hand it to the shape last, followed by pointsChanged, so malformed data that throws leaves the
 * shape as it was.
 */
#include "scene/files/GeometryData.h"

#include <algorithm>
#include <cmath>

#include "scene/SceneError.h"
#include "scene/geometry/ShapeNodes.h"
#include "scene/files/ValueText.h"

namespace dvhost::scene::files {
namespace {

// ---- the values of a data line, read in order ----

class Values {
public:
    // Reading starts at word 1 because word 0 is the attribute path. The words are held by
    // reference, so the form must outlive this object.
    Values(const Form& form, std::string what) : m_words(form.args), m_next(1), m_what(std::move(what)) {}

    // The whole word must be a finite number: "3x" fails the length test, "nan" fails isfinite,
    // and "abc" or "1e999" make stod throw. These cases meet at the SceneError below, which names
    // the value being sought.
    double number(const char* name)
    {
        const Word& word = take(name);
        try {
            size_t used = 0;
            double value = std::stod(word.text, &used);
            if (used == word.text.size() && std::isfinite(value)) return value;
        } catch (const std::exception&) {
        }
        throw SceneError(m_what + ": \"" + word.text + "\" is not a number (" + name + ")");
    }

    // Goes through number, so "3.0" and "1e2" count as whole. The range is tested before the cast,
    // since converting a double that int cannot hold is undefined.
    int whole(const char* name, int minimum, int maximum)
    {
        double value = number(name);
        if (value != std::floor(value) || value < minimum || value > maximum)
            throw SceneError(m_what + ": " + name + " " + numberText(value) + " is not a whole number from " +
                             std::to_string(minimum) + " to " + std::to_string(maximum));
        return static_cast<int>(value);
    }

    bool yesNo(const char* name)
    {
        const Word& word = take(name);
        if (word.text == "yes") return true;
        if (word.text == "no") return false;
        throw SceneError(m_what + ": \"" + word.text + "\" is not yes or no (" + name + ")");
    }

    const Word* peek() const { return m_next < m_words.size() ? &m_words[m_next] : nullptr; }
    const Word& take(const char* name)
    {
        if (m_next >= m_words.size()) throw SceneError(m_what + ": the data ends before its " + name);
        return m_words[m_next++];
    }
    void end() const
    {
        if (m_next < m_words.size())
            throw SceneError(m_what + ": " + std::to_string(m_words.size() - m_next) + " values more than the data holds");
    }
    const std::string& what() const { return m_what; }

private:
    const std::vector<Word>& m_words;
    size_t m_next;
    std::string m_what;
};

// Largest sizes a data line may ask for, as the shapes' own setters bound them.
constexpr int kMaxCount = 1 << 24;

// A knot count and its knots, the count checked against what the CVs and degree need.
std::vector<double> readKnots(Values& values, int count, int expected, const char* name)
{
    // The count is compared before a knot is read, so a wrong count is reported as such and not as
    // some later value that fails to parse. A curve of degree 3 with 2 spans needs 2 + 6 - 1 = 7
    // knots.
    if (count != expected)
        throw SceneError(values.what() + ": " + std::to_string(count) + " " + name + " do not fit the CVs and degree (" +
                         std::to_string(expected) + " needed)");
    std::vector<double> knots;
    for (int i = 0; i < count; ++i) knots.push_back(values.number("knot"));
    for (size_t i = 1; i < knots.size(); ++i)
        if (knots[i] < knots[i - 1]) throw SceneError(values.what() + ": the knots decrease");
    return knots;
}

// CVs: `dimension` coordinates and a weight when rational; lengths scaled.
std::vector<MPoint> readCvs(Values& values, int count, int dimension, bool rational, double scale, bool& weighted)
{
    std::vector<MPoint> cvs;
    for (int i = 0; i < count; ++i) {
        MPoint p;
        p.x = values.number("CV") * scale;
        p.y = values.number("CV") * scale;
        p.z = dimension == 3 ? values.number("CV") * scale : 0.0;
        // The weight is read even though it is dropped, to keep the cursor in step. The flag is
        // set just for a weight other than 1, so a rational shape with unit weights loses nothing
        // and gives no warning. It is not reset here, so the caller starts it at false.
        if (rational && values.number("weight") != 1.0) weighted = true;
        cvs.push_back(p);
    }
    return cvs;
}

NurbsForm formOf(int value) { return static_cast<NurbsForm>(value); }

// Uniform knots of an open curve direction: DEGREE zeros ... DEGREE times the span count.
std::vector<double> uniformKnots(int cvs, int degree)
{
    // 6 CVs of degree 3 make 3 spans and the knots 0 0 0 1 2 3 3 3, which is 6 + 3 - 1 = 8 of
    // them. The caller must pass more CVs than the degree, or there is no span to cover.
    std::vector<double> knots;
    const int spans = cvs - degree;
    for (int i = 0; i < degree; ++i) knots.push_back(0);
    for (int i = 1; i < spans; ++i) knots.push_back(i);
    for (int i = 0; i < degree; ++i) knots.push_back(spans);
    return knots;
}

// ---- reading ----

void readCurve(CurveShape& curve, const Form& form, double scale, const GeometryReader::Warn& warn, int line)
{
    Values values(form, "\"" + curve.name() + ".cc\"");
    CurveGeometry g;
    g.degree = values.whole("degree", 1, 7);
    const int spans = values.whole("span count", 1, kMaxCount);
    g.form = formOf(values.whole("form", 0, 2));
    const bool rational = values.yesNo("rational flag");
    const int dimension = values.whole("dimension", 2, 3);
    const int knots = values.whole("knot count", 0, kMaxCount);
    // Worked out from the span count because the CV count comes later in the data. Degree 3 and 1
    // span give 6 knots here and 4 CVs below.
    g.knots = readKnots(values, knots, spans + 2 * g.degree - 1, "knots");
    const int count = values.whole("CV count", 0, kMaxCount);
    if (count != spans + g.degree)
        throw SceneError(values.what() + ": " + std::to_string(count) + " CVs do not fit " + std::to_string(spans) +
                         " spans of degree " + std::to_string(g.degree));
    bool weighted = false;
    g.cvs = readCvs(values, count, dimension, rational, scale, weighted);
    values.end();
    if (weighted) warn(line, values.what() + ": the CVs' weights are not kept (the host's CVs are unweighted)");
    curve.geometry = std::move(g);
    curve.pointsChanged();
}

void readSurface(SurfaceShape& surface, const Form& form, double scale, const GeometryReader::Warn& warn, int line)
{
    Values values(form, "\"" + surface.name() + ".cc\"");
    SurfaceGeometry g;
    g.degreeU = values.whole("degree in u", 1, 7);
    g.degreeV = values.whole("degree in v", 1, 7);
    g.formU = formOf(values.whole("form in u", 0, 2));
    g.formV = formOf(values.whole("form in v", 0, 2));
    const bool rational = values.yesNo("rational flag");
    // The knot counts give the CV counts: knots = CVs + degree - 1.
    auto knotsOf = [&](int degree, const char* name, int& cvs) {
        const int count = values.whole(name, 0, kMaxCount);
        // 6 knots of degree 3 give 4 CVs, the fewest the next test allows for that degree, as they
        // make one span.
        cvs = count - degree + 1;
        // The limit of 4096 also keeps cvsInU * cvsInV within 4096 * 4096 = 16777216, which is
        // kMaxCount and fits an int.
        if (cvs < degree + 1 || cvs > 4096)
            throw SceneError(values.what() + ": " + std::to_string(count) + " " + name + " leave no room for a degree " +
                             std::to_string(degree) + " surface");
        // The count is passed as its own expected value because here it defines the CV count, so
        // readKnots checks the knots' order and not their number.
        return readKnots(values, count, count, name);
    };
    g.knotsU = knotsOf(g.degreeU, "knots in u", g.cvsInU);
    g.knotsV = knotsOf(g.degreeV, "knots in v", g.cvsInV);
    const int count = values.whole("CV count", 0, kMaxCount);
    if (count != g.cvsInU * g.cvsInV)
        throw SceneError(values.what() + ": " + std::to_string(count) + " CVs do not fit the knots (" +
                         std::to_string(g.cvsInU) + " by " + std::to_string(g.cvsInV) + ")");
    bool weighted = false;
    g.cvs = readCvs(values, count, 3, rational, scale, weighted);
    values.end();
    if (weighted) warn(line, values.what() + ": the CVs' weights are not kept (the host's CVs are unweighted)");
    surface.geometry = std::move(g);
    surface.pointsChanged();
}

// "vt[0:7]" -> "vt", 0, 7; "vt[3]" -> "vt", 3, 3.
bool splitRange(const std::string& path, std::string& name, unsigned& first, unsigned& last)
{
    size_t open = path.find('[');
    if (open == std::string::npos || path.back() != ']') return false;
    name = path.substr(0, open);
    std::string inside = path.substr(open + 1, path.size() - open - 2);
    size_t colon = inside.find(':');
    try {
        size_t used = 0;
        first = static_cast<unsigned>(std::stoul(inside.substr(0, colon), &used));
        if (used != (colon == std::string::npos ? inside.size() : colon)) return false;
        last = first;
        if (colon != std::string::npos) {
            std::string rest = inside.substr(colon + 1);
            last = static_cast<unsigned>(std::stoul(rest, &used));
            if (used != rest.size()) return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    // Refuses a backwards range such as [7:0] before the subtraction can wrap, and bounds the size
    // so that last - first + 1 in apply is at most kMaxCount.
    return last >= first && last - first < static_cast<unsigned>(kMaxCount);
}

// ---- writing ----

std::string knotLine(const std::vector<double>& knots)
{
    std::string out = "\t\t" + std::to_string(knots.size());
    for (double k : knots) out += " " + numberText(k);
    return out + "\n";
}

// Writes three coordinates and no weight per point, which is why curveLines puts "no 3" and
// surfaceLines "no" ahead of the data. The two have to change together, or the readers lose their
// place.
std::string cvLines(const std::vector<MPoint>& cvs)
{
    std::string out = "\t\t" + std::to_string(cvs.size()) + "\n";
    for (const MPoint& p : cvs) out += "\t\t" + numberText(p.x) + " " + numberText(p.y) + " " + numberText(p.z) + "\n";
    return out;
}

// Stored knots while they fit, else uniform ones (and the direction written as open).
std::vector<double> knotsToWrite(const std::vector<double>& stored, int cvs, int degree, NurbsForm& form)
{
    // The form changes along with the knots, because uniform knots with repeated ends describe an
    // open direction whatever the shape's own form was.
    if (stored.size() == static_cast<size_t>(cvs + degree - 1)) return stored;
    form = NurbsForm::Open;
    return uniformKnots(cvs, degree);
}

std::string curveLines(const CurveShape& curve)
{
    const CurveGeometry& g = curve.geometry;
    const int cvs = static_cast<int>(g.cvs.size());
    NurbsForm form = g.form;
    std::vector<double> knots = knotsToWrite(g.knots, cvs, g.degree, form);
    return "\tsetAttr \".cc\" -type \"nurbsCurve\"\n\t\t" + std::to_string(g.degree) + " " + std::to_string(cvs - g.degree) +
           " " + std::to_string(static_cast<int>(form)) + " no 3\n" + knotLine(knots) + cvLines(g.cvs) + "\t\t;\n";
}

std::string surfaceLines(const SurfaceShape& surface)
{
    const SurfaceGeometry& g = surface.geometry;
    NurbsForm formU = g.formU, formV = g.formV;
    std::vector<double> knotsU = knotsToWrite(g.knotsU, g.cvsInU, g.degreeU, formU);
    std::vector<double> knotsV = knotsToWrite(g.knotsV, g.cvsInV, g.degreeV, formV);
    return "\tsetAttr \".cc\" -type \"nurbsSurface\"\n\t\t" + std::to_string(g.degreeU) + " " + std::to_string(g.degreeV) +
           " " + std::to_string(static_cast<int>(formU)) + " " + std::to_string(static_cast<int>(formV)) + " no\n" +
           knotLine(knotsU) + knotLine(knotsV) + cvLines(g.cvs) + "\t\t;\n";
}

// The count must not be 0, or the subtraction wraps; meshLines calls this for lists it has found
// non-empty.
std::string rangeText(size_t count) { return "[0:" + std::to_string(count - 1) + "]"; }

std::string meshLines(const MeshShape& mesh)
{
    const MeshGeometry& g = mesh.geometry;
    std::string out;
    if (!g.vertices.empty()) {
        out += "\tsetAttr -s " + std::to_string(g.vertices.size()) + " \".vt" + rangeText(g.vertices.size()) + "\"";
        for (const MPoint& p : g.vertices) out += " " + numberText(p.x) + " " + numberText(p.y) + " " + numberText(p.z);
        out += ";\n";
    }
    // Faces as edge lists: each edge once, numbered as first met, referenced
    // forwards from its first vertex or as -1-E walked backwards.
    std::map<std::pair<int, int>, int> edgeIndex;
    std::vector<std::pair<int, int>> edges;
    std::vector<std::vector<int>> faces;
    size_t next = 0;
    // The position in next is where the current face begins in the flat vertex list. facesAreWhole
    // has to hold first, as it keeps the indices below inside that list.
    for (int count : g.faceCounts) {
        std::vector<int> face;
        for (int i = 0; i < count; ++i) {
            int a = g.faceVertices[next + static_cast<size_t>(i)];
            int b = g.faceVertices[next + static_cast<size_t>((i + 1) % count)];
            // Ordered by size, so 1-2 and 2-1 find the same entry when two faces share an edge
            // from opposite sides. The edges list keeps the direction first met, which the sign
            // below depends on.
            auto key = std::minmax(a, b);
            auto [it, added] = edgeIndex.emplace(key, static_cast<int>(edges.size()));
            if (added) edges.emplace_back(a, b);
            // Take triangles 0 1 2 and 2 1 3. The first adds edges 0 (0 1), 1 (1 2) and 2 (2 0)
            // and becomes 0 1 2. The second meets 2-1 as edge 1 walked backwards, so -1 - 1 = -2,
            // then adds edges 3 (1 3) and 4 (3 2) and becomes -2 3 4. The offset of 1 is needed
            // because edge 0 has no negative of its own.
            face.push_back(edges[static_cast<size_t>(it->second)].first == a ? it->second : -1 - it->second);
        }
        next += static_cast<size_t>(count);
        faces.push_back(std::move(face));
    }
    if (!edges.empty()) {
        out += "\tsetAttr -s " + std::to_string(edges.size()) + " \".ed" + rangeText(edges.size()) + "\"";
        for (const auto& [a, b] : edges) out += " " + std::to_string(a) + " " + std::to_string(b) + " 0";
        out += ";\n";
    }
    if (!faces.empty()) {
        out += "\tsetAttr -s " + std::to_string(faces.size()) + " \".fc" + rangeText(faces.size()) + "\" -type \"polyFaces\"";
        for (const auto& face : faces) {
            out += "\n\t\tf " + std::to_string(face.size());
            for (int e : face) out += " " + std::to_string(e);
        }
        out += ";\n";
    }
    return out;
}

// Faces whose counts and indices agree: what an edge list can describe.
bool facesAreWhole(const MeshGeometry& g)
{
    size_t total = 0;
    // A count of 0 would be written as "f 0", which apply refuses, and a negative one would wrap
    // when added to the total.
    for (int count : g.faceCounts) {
        if (count < 1) return false;
        total += static_cast<size_t>(count);
    }
    return total == g.faceVertices.size();
}

// The kinds of geometry this module writes, when the shape's geometry is sound.
enum class Kind { None, Curve, Surface, Mesh };

Kind kindOf(Node& node)
{
    GeometryShape* shape = asGeometryShape(&node);
    if (auto* curve = dynamic_cast<CurveShape*>(shape))
        return !curve->geometry.cvs.empty() && checkGeometry(curve->geometry).empty() ? Kind::Curve : Kind::None;
    if (auto* surface = dynamic_cast<SurfaceShape*>(shape)) {
        const SurfaceGeometry& g = surface->geometry;
        // More CVs than the degree gives at least one span in each direction, and the grid size
        // must match the CV list. The knots are not tested here, since knotsToWrite can replace
        // them.
        bool sound = g.cvsInU > g.degreeU && g.cvsInV > g.degreeV && g.cvs.size() == static_cast<size_t>(g.cvsInU * g.cvsInV);
        return sound ? Kind::Surface : Kind::None;
    }
    if (auto* mesh = dynamic_cast<MeshShape*>(shape)) return facesAreWhole(mesh->geometry) ? Kind::Mesh : Kind::None;
    return Kind::None;
}

} // namespace

std::string geometryLines(Node& node)
{
    switch (kindOf(node)) {
    case Kind::Curve: return curveLines(static_cast<CurveShape&>(node));
    case Kind::Surface: return surfaceLines(static_cast<SurfaceShape&>(node));
    case Kind::Mesh: return meshLines(static_cast<MeshShape&>(node));
    case Kind::None: break;
    }
    return {};
}

bool isWrittenAsGeometry(Node& node, const SavedValue& value)
{
    static const std::map<Kind, std::vector<std::string>> kAttributes{
        {Kind::Curve, {"d", "cv"}},
        {Kind::Surface, {"du", "dv", "nu", "nv", "cv"}},
        {Kind::Mesh, {"vtx", "fc", "fv"}},
    };
    // The table has no entry for None, so a shape whose geometry is unsound answers false and its
    // values are not held back in favour of lines that geometryLines does not produce.
    auto attributes = kAttributes.find(kindOf(node));
    if (attributes == kAttributes.end()) return false;
    // Cuts an element or child off the path: "cv[3].x" gives "cv". A path with neither stays
    // whole, since find_first_of then returns npos.
    std::string top = value.path.substr(0, value.path.find_first_of(".["));
    return std::find(attributes->second.begin(), attributes->second.end(), top) != attributes->second.end();
}

bool GeometryReader::apply(const NodePtr& node, const std::string& path, const Form& form, int line,
                           double centimetresPerUnit)
{
    GeometryShape* shape = asGeometryShape(node.get());
    if (!shape) return false;
    const Word* type = form.flag("type");
    if (path == "cc") {
        if (auto* curve = dynamic_cast<CurveShape*>(shape); curve && type && type->text == "nurbsCurve") {
            readCurve(*curve, form, centimetresPerUnit, m_warn, line);
            return true;
        }
        if (auto* surface = dynamic_cast<SurfaceShape*>(shape); surface && type && type->text == "nurbsSurface") {
            readSurface(*surface, form, centimetresPerUnit, m_warn, line);
            return true;
        }
        return false;
    }
    if (!dynamic_cast<MeshShape*>(shape)) return false;
    std::string name;
    unsigned first = 0, last = 0;
    // "setAttr -s 8 \".vt\"": a size, which the ranges that follow give again.
    if ((path == "vt" || path == "pt" || path == "ed" || path == "fc") && form.args.size() == 1) return true;
    if (!splitRange(path, name, first, last)) return false;
    const bool isFaces = name == "fc" && type && type->text == "polyFaces";
    if (name != "vt" && name != "pt" && name != "ed" && !isFaces) return false;

    // Several lines may fill one mesh, such as vt[0:99] and then vt[100:150], so they share one
    // entry per node until flush.
    auto pending = std::find_if(m_meshes.begin(), m_meshes.end(), [&](const auto& entry) { return entry.first == node; });
    if (pending == m_meshes.end()) {
        m_meshes.push_back({node, PendingMesh{}});
        pending = std::prev(m_meshes.end());
        pending->second.line = line;
    }
    PendingMesh& mesh = pending->second;
    Values values(form, "\"" + node->name() + "." + path + "\"");
    const unsigned count = last - first + 1;
    if (name == "vt" || name == "pt") {
        auto& target = name == "vt" ? mesh.vertices : mesh.offsets;
        // The braces matter: a braced list evaluates its elements left to right, so x, y and z are
        // taken in file order, which the arguments of a plain function call would not guarantee.
        // An index given twice keeps the later value.
        for (unsigned i = 0; i < count; ++i)
            target[first + i] = {values.number("x") * centimetresPerUnit, values.number("y") * centimetresPerUnit,
                                 values.number("z") * centimetresPerUnit};
    } else if (name == "ed") {
        for (unsigned i = 0; i < count; ++i) {
            int a = values.whole("edge's first vertex", 0, kMaxCount);
            int b = values.whole("edge's second vertex", 0, kMaxCount);
            values.number("edge's smoothing");
            mesh.edges[first + i] = {a, b};
        }
    } else {
        bool droppedCoordinates = false, droppedHoles = false;
        unsigned face = first;
        // A tag word says what follows, and the count after it says how far to read. Data of h, mu
        // and mc is consumed in full although it is dropped, or the next tag would be looked for
        // among its numbers.
        while (values.peek()) {
            std::string what = values.take("face tag").text;
            if (what == "f") {
                if (face > last) throw SceneError(values.what() + ": more faces than the range holds");
                int n = values.whole("face's edge count", 1, kMaxCount);
                std::vector<int> refs;
                for (int i = 0; i < n; ++i) refs.push_back(values.whole("face's edge", -kMaxCount, kMaxCount));
                mesh.faces[face++] = std::move(refs);
            } else if (what == "h") {
                int n = values.whole("hole's edge count", 1, kMaxCount);
                for (int i = 0; i < n; ++i) values.number("hole's edge");
                droppedHoles = true;
            } else if (what == "mu" || what == "mc") {
                values.number("set index");
                int n = values.whole("face's value count", 0, kMaxCount);
                for (int i = 0; i < n; ++i) values.number("face's value");
                droppedCoordinates = true;
            } else {
                throw SceneError(values.what() + ": unknown face data \"" + what + "\"");
            }
        }
        // The counter stands one past the last stored index, so for fc[2:4] it must be 5; a
        // smaller value means too few faces.
        if (face != last + 1)
            throw SceneError(values.what() + ": " + std::to_string(face - first) + " faces where the range holds " +
                             std::to_string(count));
        if (droppedCoordinates) m_warn(line, values.what() + ": texture coordinates and colours of faces are not kept");
        if (droppedHoles) m_warn(line, values.what() + ": holes in faces are not kept");
    }
    values.end();
    return true;
}

void GeometryReader::build(const NodePtr& node, PendingMesh& pending)
{
    auto& mesh = static_cast<MeshShape&>(*node);
    // Starts from the current geometry, so vertices and faces that the lines do not mention keep
    // their values.
    MeshGeometry g = mesh.geometry;
    for (const auto& [index, xyz] : pending.vertices) {
        // A gap is filled with default points: index 7 into an empty list makes 8 vertices.
        if (index >= g.vertices.size()) g.vertices.resize(index + 1);
        g.vertices[index] = MPoint(xyz[0], xyz[1], xyz[2]);
    }
    // Runs after the vertices so that the sums use their new positions, whichever came first in
    // the file.
    for (const auto& [index, xyz] : pending.offsets) {
        if (index >= g.vertices.size()) g.vertices.resize(index + 1);
        g.vertices[index] = MPoint(g.vertices[index].x + xyz[0], g.vertices[index].y + xyz[1], g.vertices[index].z + xyz[2]);
    }
    std::vector<int> counts, vertices;
    bool whole = true;
    for (const auto& [index, refs] : pending.faces) {
        for (int ref : refs) {
            // Undoes the coding of meshLines: -2 gives edge 1. With edge 1 as (1 2), 3 as (1 3)
            // and 4 as (3 2), the references -2 3 4 yield the vertices 2 1 3.
            const unsigned edge = static_cast<unsigned>(ref < 0 ? -1 - ref : ref);
            auto found = pending.edges.find(edge);
            if (found == pending.edges.end()) {
                m_warn(pending.line, "mesh \"" + node->name() + "\": face " + std::to_string(index) + " names edge " +
                                         std::to_string(edge) + ", which the file does not give; the faces are not read");
                whole = false;
                break;
            }
            // A face's vertex is where each of its edges starts, walked its way.
            vertices.push_back(ref < 0 ? found->second[1] : found->second[0]);
        }
        if (!whole) break;
        counts.push_back(static_cast<int>(refs.size()));
    }
    // The two lists are replaced together or not at all, so counts and vertices agree. After a
    // missing edge the old faces stay, while the vertices read are still kept.
    if (whole && !pending.faces.empty()) {
        g.faceCounts = std::move(counts);
        g.faceVertices = std::move(vertices);
    }
    mesh.geometry = std::move(g);
    mesh.pointsChanged();
}

void GeometryReader::flush()
{
    // A node that is no longer alive is skipped, since its entry can outlast it. Clearing the list
    // makes a further flush do nothing until apply queues more.
    for (auto& [node, pending] : m_meshes)
        if (node->alive()) build(node, pending);
    m_meshes.clear();
}

} // namespace dvhost::scene::files
