// The geometry creators. Each makes a transform with a shape below it, selects
// the transform and returns its name; -n names the transform (the shape takes
// the transform's name with "Shape" before its trailing number: "box3" /
// "boxShape3"). Sizes are checked before anything is made. Undoable: undo
// deletes what was made and restores the selection; redo makes it again under the
// same names. -ch (construction history) is accepted; polyCube and sphere keep a
// history node (PolyCubeNode.h, NurbsSphereNode.h), and -ch 0 leaves it out.
//
//   curve -d DEGREE -p X Y Z [-p X Y Z]... [-n NAME]      curve1 / curveShape1
//     degree 1 to 7 (default 3), at least degree + 1 points; returns the name
//   nurbsPlane [-w WIDTH] [-lr RATIO] [-u PATCHES] [-v PATCHES] [-d DEGREE] [-n NAME]
//     nurbsPlane1 / nurbsPlaneShape1, in the xz plane; returns {name}
//   polyCube [-w W] [-h H] [-d D] [-sx N] [-sy N] [-sz N] [-ch BOOL] [-n NAME]
//     pCube1 / pCubeShape1 and its history polyCube1; returns {name, history}
//     ({name} with -ch 0). Vertex and face order: makeCubeMesh (Primitives.h).
//   sphere [-r RADIUS] [-s SECTIONS] [-nsp SPANS] [-d 1|3] [-ax X Y Z] [-p X Y Z] [-ch BOOL] [-n NAME]
//     nurbsSphere1 / nurbsSphereShape1 and its history makeNurbSphere1; returns
//     {name, history} ({name} with -ch 0). 8 sections (3 or more) around the axis
//     (default 0 1 0), 4 spans (2 or more) pole to pole, about the centre -p. CV
//     layout: makeNurbsSphere (Primitives.h).
//   polySphere [-r RADIUS] [-sx N] [-sy N] [-n NAME]
//     pSphere1 / pSphereShape1: 20 x 20 divisions by default (sx at least 3, sy at
//     least 2); returns {name}
//   polyPlane [-w W] [-h H] [-sx N] [-sy N] [-n NAME]
//     pPlane1 / pPlaneShape1, in the xz plane, 10 x 10 faces by default; returns {name}
//   lattice [-dv S T U] [-n NAME]
//     lattice1 / latticeShape1: S x T x U points (default 2 2 2, each 2 or more)
//     spread over the unit cube about the origin; returns {name}
//   spaceLocator [-p X Y Z] [-n NAME]
//     locator1 / locatorShape1, its cross centred at the point (its
//     localPosition, default the origin); returns {name}
#include <functional>

#include "core/Init.h"
#include "core/ScopeExit.h"
#include "mel/MelError.h"
#include "scene/graph/Graph.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/dag/DagAccess.h"
#include "scene/dagcommands/DagCommandArgs.h"
#include "scene/undo/DagUndo.h"
#include "scene/undo/EditUndo.h"
#include "scene/geometry/NurbsSphereNode.h"
#include "scene/geometry/PolyCubeNode.h"
#include "scene/geometry/Primitives.h"
#include "scene/geometry/ShapeNodes.h"
#include "scene/selection/ActiveSelection.h"

namespace dvhost::scene {
namespace {

using mel::ArgType;
using mel::CommandCall;
using mel::MelError;

// Bounds on what one command may build.
constexpr int kMaxDivisions = 4096;

struct Names {
    std::string transform;
    std::string shape;
};

// "pCube1" / "pCubeShape1" (the next free number), or NAME and its shape name ("box3" / "boxShape3").
Names namesFor(const CommandCall& call, const std::string& stem, const std::string& shapeStem)
{
    Scene& scene = Scene::instance();
    if (call.has("name")) {
        const std::string wanted = call.flag("name")[0].asString();
        if (!Scene::isValidName(wanted))
            throw MelError(call.name + ": \"" + wanted +
                           "\" is not a valid name (letters, digits and underscores, not starting with a digit)");
        const std::string transform = scene.uniqueName(wanted, "transform");
        return {transform, scene.uniqueName(Scene::shapeNameFor(transform), "shape")};
    }
    const std::string transform = scene.uniqueName(stem + "1", "transform");
    const std::string number = transform.substr(stem.size());
    return {transform, scene.uniqueName(shapeStem + number, "shape")};
}

using Fill = std::function<void(Node& shape)>;

// Makes the transform and its shape; the transform.
NodePtr build(const Names& names, const char* shapeType, const Fill& fill)
{
    Scene& scene = Scene::instance();
    NodePtr transform = scene.createNode("transform", names.transform);
    const ScopeFailure unmake([&] { scene.deleteNode(*transform); }); // nothing half made stays behind
    fill(*scene.createNode(shapeType, names.shape, transform.get()));
    return transform;
}

std::string create(CommandCall& call, const std::string& stem, const std::string& shapeStem, const char* shapeType,
                   Fill fill)
{
    const Names names = namesFor(call, stem, shapeStem);
    const NodePtr made = build(names, shapeType, fill);
    call.recordUndo(creationUndo({made}, "create " + made->name()));
    const MSelectionList before = activeSelection();
    MSelectionList after;
    after.add(pathTo(*made));
    if (setActiveSelection(after)) call.recordUndo(std::make_unique<SelectionUndo>(before, after));
    return made->name();
}

double flagNumber(const CommandCall& call, const char* flag, double fallback, double minimum)
{
    if (!call.has(flag)) return fallback;
    const double v = call.flag(flag)[0].asFloat();
    if (!(v >= minimum) || !std::isfinite(v))
        throw MelError(call.name + ": -" + flag + " must be at least " + mel::formatFloat(minimum) + ", not " +
                       mel::formatFloat(v));
    return v;
}

double flagSize(const CommandCall& call, const char* flag, double fallback)
{
    const double v = flagNumber(call, flag, fallback, 0.0);
    if (v <= 0.0) throw MelError(call.name + ": -" + flag + " must be greater than 0");
    return v;
}

int flagCount(const CommandCall& call, const char* flag, int fallback, int minimum, int maximum)
{
    if (!call.has(flag)) return fallback;
    const int v = call.flag(flag)[0].asInt();
    if (v < minimum || v > maximum)
        throw MelError(call.name + ": -" + flag + " must be from " + std::to_string(minimum) + " to " +
                       std::to_string(maximum) + ", not " + std::to_string(v));
    return v;
}

void checkPointCount(const CommandCall& call, long long points)
{
    if (points > kMostPointsInAShape)
        throw MelError(call.name + ": " + std::to_string(points) + " points are more than the host builds in one shape (" +
                       std::to_string(kMostPointsInAShape) + ")");
}

bool keepsHistory(const CommandCall& call)
{
    return !call.has("constructionHistory") || call.flag("constructionHistory")[0].asBool();
}

// {transform, its shape's history nodes...}
mel::Value withHistory(const std::string& made)
{
    std::vector<std::string> result{made};
    for (const Node* shape : Scene::instance().find(made)->children())
        for (const Node* node : historyOf(*shape)) result.push_back(node->name());
    return mel::Value(result);
}

void curveCommand(CommandCall& call)
{
    CurveGeometry g;
    g.degree = flagCount(call, "degree", 3, 1, 7);
    for (int i = 0; i < call.count("point"); ++i) {
        const auto& p = call.flag("point", i);
        g.cvs.emplace_back(p[0].asFloat(), p[1].asFloat(), p[2].asFloat());
        if (!std::isfinite(g.cvs.back().x) || !std::isfinite(g.cvs.back().y) || !std::isfinite(g.cvs.back().z))
            throw MelError("curve: point " + std::to_string(i + 1) + " is not finite");
    }
    if (const std::string problem = checkGeometry(g); !problem.empty()) throw MelError("curve: " + problem);
    call.result = create(call, "curve", "curveShape", "nurbsCurve",
                         [g](Node& shape) { static_cast<CurveShape&>(shape).geometry = g; });
}

void nurbsPlaneCommand(CommandCall& call)
{
    const double width = flagSize(call, "width", 1.0);
    const double ratio = flagSize(call, "lengthRatio", 1.0);
    const int degree = flagCount(call, "degree", 3, 1, 7);
    const int u = flagCount(call, "patchesU", 1, 1, kMaxDivisions - degree);
    const int v = flagCount(call, "patchesV", 1, 1, kMaxDivisions - degree);
    checkPointCount(call, static_cast<long long>(u + degree) * (v + degree));
    const SurfaceGeometry g = makeNurbsPlane(width, ratio, u, v, degree);
    call.result = mel::Value(std::vector<std::string>{create(
        call, "nurbsPlane", "nurbsPlaneShape", "nurbsSurface",
        [g](Node& shape) { static_cast<SurfaceShape&>(shape).geometry = g; })});
}

void polyCubeCommand(CommandCall& call)
{
    const double w = flagSize(call, "width", 1.0), h = flagSize(call, "height", 1.0), d = flagSize(call, "depth", 1.0);
    const int sx = flagCount(call, "subdivisionsX", 1, 1, kMaxDivisions);
    const int sy = flagCount(call, "subdivisionsY", 1, 1, kMaxDivisions);
    const int sz = flagCount(call, "subdivisionsZ", 1, 1, kMaxDivisions);
    checkPointCount(call, static_cast<long long>(sx + 1) * (sy + 1) * (sz + 1));
    const MeshGeometry g = makeCubeMesh(w, h, d, sx, sy, sz);
    const bool history = keepsHistory(call);
    const CubeSizes sizes{w, h, d, sx, sy, sz};
    call.result = withHistory(create(call, "pCube", "pCubeShape", "mesh", [g, history, sizes](Node& shape) {
        static_cast<MeshShape&>(shape).geometry = g;
        if (history) addCubeHistory(shape, sizes);
    }));
}

void sphereCommand(CommandCall& call)
{
    SphereSpec spec;
    spec.radius = flagSize(call, "radius", 1.0);
    spec.sections = flagCount(call, "sections", 8, 3, kMaxDivisions);
    spec.spans = flagCount(call, "spans", 4, 2, kMaxDivisions);
    spec.degree = flagCount(call, "degree", 3, 1, 3);
    if (spec.degree == 2) throw MelError("sphere: -d must be 1 (linear) or 3 (cubic), not 2");
    if (call.has("axis")) spec.axis = flagVector(call, "axis");
    if (!(spec.axis.length() > 0.0)) throw MelError("sphere: -ax must give a direction, not 0 0 0");
    if (call.has("pivot")) spec.pivot = MPoint(flagVector(call, "pivot"));
    checkPointCount(call, static_cast<long long>(spec.spans + spec.degree) * (spec.sections + spec.degree));
    const SurfaceGeometry g = makeNurbsSphere(spec);
    const bool history = keepsHistory(call);
    call.result = withHistory(create(call, "nurbsSphere", "nurbsSphereShape", "nurbsSurface", [g, history, spec](Node& shape) {
        auto& surface = static_cast<SurfaceShape&>(shape);
        surface.geometry = g;
        surface.pointsChanged(); // from here its seam's overlap CVs follow the CVs they repeat
        if (history) addSphereHistory(shape, spec);
    }));
}

void polySphereCommand(CommandCall& call)
{
    const double r = flagSize(call, "radius", 1.0);
    const int sx = flagCount(call, "subdivisionsAxis", 20, 3, kMaxDivisions);
    const int sy = flagCount(call, "subdivisionsHeight", 20, 2, kMaxDivisions);
    checkPointCount(call, static_cast<long long>(sx) * (sy - 1) + 2);
    const MeshGeometry g = makeSphereMesh(r, sx, sy);
    call.result = mel::Value(std::vector<std::string>{
        create(call, "pSphere", "pSphereShape", "mesh", [g](Node& shape) { static_cast<MeshShape&>(shape).geometry = g; })});
}

void polyPlaneCommand(CommandCall& call)
{
    const double w = flagSize(call, "width", 1.0), h = flagSize(call, "height", 1.0);
    const int sx = flagCount(call, "subdivisionsX", 10, 1, kMaxDivisions);
    const int sy = flagCount(call, "subdivisionsY", 10, 1, kMaxDivisions);
    checkPointCount(call, static_cast<long long>(sx + 1) * (sy + 1));
    const MeshGeometry g = makePlaneMesh(w, h, sx, sy);
    call.result = mel::Value(std::vector<std::string>{
        create(call, "pPlane", "pPlaneShape", "mesh", [g](Node& shape) { static_cast<MeshShape&>(shape).geometry = g; })});
}

void latticeCommand(CommandCall& call)
{
    int s = 2, t = 2, u = 2;
    if (call.has("divisions")) {
        const auto& dv = call.flag("divisions");
        s = dv[0].asInt();
        t = dv[1].asInt();
        u = dv[2].asInt();
        for (int n : {s, t, u})
            if (n < 2 || n > kMaxDivisions)
                throw MelError("lattice: -dv needs three divisions from 2 to " + std::to_string(kMaxDivisions) +
                               ", got " + std::to_string(s) + " " + std::to_string(t) + " " + std::to_string(u));
    }
    checkPointCount(call, static_cast<long long>(s) * t * u);
    const LatticeGeometry g = makeLattice(s, t, u);
    call.result = mel::Value(std::vector<std::string>{create(
        call, "lattice", "latticeShape", "lattice", [g](Node& shape) { static_cast<LatticeShape&>(shape).geometry = g; })});
}

void spaceLocatorCommand(CommandCall& call)
{
    const MVector at = call.has("position") ? flagVector(call, "position") : MVector();
    call.result = mel::Value(std::vector<std::string>{create(call, "locator", "locatorShape", "locator", [at](Node& shape) {
        setValues(shape.plug(*shape.findAttribute("localPosition")), std::vector<DataValue>{at.x, at.y, at.z});
    })});
}

const mel::FlagSpec kName{"n", "name", {ArgType::String}};
const mel::FlagSpec kHistory{"ch", "constructionHistory", {ArgType::Bool}};

const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    table.add({.name = "curve",
               .usage = "curve [-d DEGREE] -p X Y Z [-p X Y Z]... [-n NAME]",
               .flags = {{"d", "degree", {ArgType::Int}},
                         {"p", "point", {ArgType::Float, ArgType::Float, ArgType::Float}, true},
                         kName,
                         kHistory},
               .maxArgs = 0,
               .handler = curveCommand,
               .undoable = true});
    table.add({.name = "nurbsPlane",
               .usage = "nurbsPlane [-w WIDTH] [-lr RATIO] [-u PATCHES] [-v PATCHES] [-d DEGREE] [-n NAME]",
               .flags = {{"w", "width", {ArgType::Float}},
                         {"lr", "lengthRatio", {ArgType::Float}},
                         {"u", "patchesU", {ArgType::Int}},
                         {"v", "patchesV", {ArgType::Int}},
                         {"d", "degree", {ArgType::Int}},
                         kName,
                         kHistory},
               .maxArgs = 0,
               .handler = nurbsPlaneCommand,
               .undoable = true});
    table.add({.name = "polyCube",
               .usage = "polyCube [-w W] [-h H] [-d D] [-sx N] [-sy N] [-sz N] [-ch BOOL] [-n NAME]",
               .flags = {{"w", "width", {ArgType::Float}},
                         {"h", "height", {ArgType::Float}},
                         {"d", "depth", {ArgType::Float}},
                         {"sx", "subdivisionsX", {ArgType::Int}},
                         {"sy", "subdivisionsY", {ArgType::Int}},
                         {"sz", "subdivisionsZ", {ArgType::Int}},
                         kName,
                         kHistory},
               .maxArgs = 0,
               .handler = polyCubeCommand,
               .undoable = true});
    table.add({.name = "sphere",
               .usage = "sphere [-r RADIUS] [-s SECTIONS] [-nsp SPANS] [-d 1|3] [-ax X Y Z] [-p X Y Z] [-ch BOOL] [-n NAME]",
               .flags = {{"r", "radius", {ArgType::Float}},
                         {"s", "sections", {ArgType::Int}},
                         {"nsp", "spans", {ArgType::Int}},
                         {"d", "degree", {ArgType::Int}},
                         {"ax", "axis", {ArgType::Float, ArgType::Float, ArgType::Float}},
                         {"p", "pivot", {ArgType::Float, ArgType::Float, ArgType::Float}},
                         kName,
                         kHistory},
               .maxArgs = 0,
               .handler = sphereCommand,
               .undoable = true});
    table.add({.name = "polySphere",
               .usage = "polySphere [-r RADIUS] [-sx N] [-sy N] [-n NAME]",
               .flags = {{"r", "radius", {ArgType::Float}},
                         {"sx", "subdivisionsAxis", {ArgType::Int}},
                         {"sy", "subdivisionsHeight", {ArgType::Int}},
                         kName,
                         kHistory},
               .maxArgs = 0,
               .handler = polySphereCommand,
               .undoable = true});
    table.add({.name = "polyPlane",
               .usage = "polyPlane [-w W] [-h H] [-sx N] [-sy N] [-n NAME]",
               .flags = {{"w", "width", {ArgType::Float}},
                         {"h", "height", {ArgType::Float}},
                         {"sx", "subdivisionsX", {ArgType::Int}},
                         {"sy", "subdivisionsY", {ArgType::Int}},
                         kName,
                         kHistory},
               .maxArgs = 0,
               .handler = polyPlaneCommand,
               .undoable = true});
    table.add({.name = "lattice",
               .usage = "lattice [-dv S T U] [-n NAME]",
               .flags = {{"dv", "divisions", {ArgType::Int, ArgType::Int, ArgType::Int}}, kName},
               .maxArgs = 0,
               .handler = latticeCommand,
               .undoable = true});
    table.add({.name = "spaceLocator",
               .usage = "spaceLocator [-p X Y Z] [-n NAME]",
               .flags = {{"p", "position", {ArgType::Float, ArgType::Float, ArgType::Float}}, kName},
               .maxArgs = 0,
               .handler = spaceLocatorCommand,
               .undoable = true});
});

} // namespace
} // namespace dvhost::scene
