#include "live/Frame.h"

#include <cmath>
#include <numbers>
#include <unordered_map>

#include "live/JsonText.h"

namespace dvhost::live {
namespace {

using render::LineKind;
using render::LineSet;

const char* kindName(LineKind kind)
{
    switch (kind) {
    case LineKind::Mesh: return "mesh";
    case LineKind::Curve: return "curve";
    case LineKind::Surface: return "surface";
    case LineKind::Lattice: return "lattice";
    case LineKind::Locator: return "locator";
    case LineKind::AxisX:
    case LineKind::AxisY:
    case LineKind::AxisZ: return "axes";
    case LineKind::Grid:
    case LineKind::GridMajor:
    case LineKind::GridAxis: break;
    }
    return nullptr;
}

// Segments that continue one another (a tessellated curve, an isoparm) become
// one polyline; a mesh's edges stay pairs.
void appendLines(FrameObject& object, const LineSet& set, uint32_t firstPoint)
{
    for (const auto& [a, b] : set.segments) {
        const uint32_t from = firstPoint + a, to = firstPoint + b;
        if (set.kind != LineKind::Mesh && !object.lines.empty() && object.lines.back().back() == from)
            object.lines.back().push_back(to);
        else
            object.lines.push_back({from, to});
    }
}

FrameCamera cameraOf(const render::ViewCamera& c)
{
    FrameCamera camera;
    camera.name = c.name;
    camera.world = c.worldMatrix;
    constexpr double kMmPerInch = 25.4;
    camera.fovDeg = 2.0 * std::atan(c.verticalAperture * kMmPerInch / 2.0 / c.focalLength) * 180.0 / std::numbers::pi;
    camera.focalLength = c.focalLength;
    camera.aperture[0] = c.horizontalAperture;
    camera.aperture[1] = c.verticalAperture;
    camera.orthographic = c.orthographic;
    camera.orthoWidth = c.orthographicWidth;
    camera.nearClip = c.nearClip;
    camera.farClip = c.farClip;
    return camera;
}

template <class Number>
void writeNumbers(JsonText& out, const std::vector<Number>& values)
{
    out.open('[');
    for (Number v : values) out.comma().number(static_cast<double>(v));
    out.close(']');
}

void writeObject(JsonText& out, const FrameObject& o)
{
    out.open('{');
    out.key("id").string(o.id);
    out.key("kind").string(o.kind);
    out.key("world").matrix(o.world);
    out.key("points");
    writeNumbers(out, o.points);
    out.key("lines").open('[');
    for (const auto& line : o.lines) writeNumbers(out.comma(), line);
    out.close(']');
    out.key("marked");
    writeNumbers(out, o.marked);
    out.key("selected").boolean(o.selected);
    out.key("lead").boolean(o.lead);
    out.key("highlight").string(o.lead ? "lead" : o.selected ? "selected" : "none");
    out.close('}');
}

void writeCamera(JsonText& out, const FrameCamera& c)
{
    out.open('{');
    out.key("name").string(c.name);
    out.key("world").matrix(c.world);
    out.key("fovDeg").number(c.fovDeg);
    out.key("aspect").number(c.aperture[0] / c.aperture[1]);
    out.key("focalLength").number(c.focalLength);
    out.key("aperture").open('[').comma().number(c.aperture[0]).comma().number(c.aperture[1]).close(']');
    out.key("orthographic").boolean(c.orthographic);
    out.key("orthoWidth").number(c.orthoWidth);
    out.key("near").number(c.nearClip);
    out.key("far").number(c.farClip);
    out.close('}');
}

void writeSelection(JsonText& out, const std::vector<std::string>& ids)
{
    out.open('[');
    for (const std::string& id : ids) out.comma().string(id);
    out.close(']');
}

// Drawn the same way: what a points or matrix update cannot change.
bool sameShape(const FrameObject& a, const FrameObject& b)
{
    return a.kind == b.kind && a.points.size() == b.points.size() && a.lines == b.lines && a.marked == b.marked;
}

} // namespace

render::ViewOptions frameViewOptions()
{
    render::ViewOptions options;
    options.objectSpace = true;
    options.grid = false;
    return options;
}

Frame frameOf(const render::ViewScene& view, const render::ViewOptions& options)
{
    Frame frame;
    frame.camera = cameraOf(view.camera);
    frame.gridSize = options.gridExtent;
    frame.gridSpacing = options.gridSpacing;
    frame.gridMajorEvery = options.gridMajorEvery;
    const FrameObject* lead = nullptr;
    for (const LineSet& set : view.lines) {
        const char* kind = kindName(set.kind);
        if (!kind) continue;
        // A transform's three axes come as three sets of one path: one object.
        if (frame.objects.empty() || frame.objects.back().id != set.path) {
            FrameObject& object = frame.objects.emplace_back();
            object.id = set.path;
            object.kind = kind;
            object.world = set.world;
            object.selected = set.highlight != render::Highlight::None;
            object.lead = set.highlight == render::Highlight::Lead;
        }
        FrameObject& object = frame.objects.back();
        const auto firstPoint = static_cast<uint32_t>(object.points.size() / 3);
        for (const MPoint& p : set.points) object.points.insert(object.points.end(), {p.x, p.y, p.z});
        appendLines(object, set, firstPoint);
        for (uint32_t m : set.marked) object.marked.push_back(firstPoint + m);
    }
    for (const FrameObject& object : frame.objects) {
        if (object.lead) lead = &object;
        else if (object.selected) frame.selection.push_back(object.id);
    }
    if (lead) frame.selection.push_back(lead->id);
    return frame;
}

std::string sceneMessage(const Frame& frame, uint64_t number)
{
    JsonText out;
    out.open('{');
    out.key("type").string("scene");
    out.key("frame").number(static_cast<double>(number));
    out.key("objects").open('[');
    for (const FrameObject& o : frame.objects) writeObject(out.comma(), o);
    out.close(']');
    out.key("camera");
    writeCamera(out, frame.camera);
    out.key("grid").open('{');
    out.key("size").number(frame.gridSize);
    out.key("spacing").number(frame.gridSpacing);
    out.key("majorEvery").number(frame.gridMajorEvery);
    out.close('}');
    out.key("selection");
    writeSelection(out, frame.selection);
    out.close('}');
    return out.take();
}

std::string deltaMessage(const Frame& before, const Frame& after, uint64_t number)
{
    std::vector<const FrameObject*> added;
    std::vector<const FrameObject*> moved;
    std::vector<const FrameObject*> reshaped; // same drawing, other points
    std::vector<const std::string*> removed;

    // Frames of the same scene list their objects in the same order: look
    // objects up by id only where that order breaks.
    std::unordered_map<std::string_view, const FrameObject*> earlier;
    auto findEarlier = [&](size_t i, const std::string& id) -> const FrameObject* {
        if (i < before.objects.size() && before.objects[i].id == id) return &before.objects[i];
        if (earlier.empty())
            for (const FrameObject& o : before.objects) earlier.emplace(o.id, &o);
        auto it = earlier.find(id);
        return it == earlier.end() ? nullptr : it->second;
    };
    size_t matched = 0;
    for (size_t i = 0; i < after.objects.size(); ++i) {
        const FrameObject& now = after.objects[i];
        const FrameObject* was = findEarlier(i, now.id);
        if (!was || !sameShape(*was, now)) {
            added.push_back(&now);
        } else {
            if (!(was->world == now.world)) moved.push_back(&now);
            if (was->points != now.points) reshaped.push_back(&now);
        }
        if (was) ++matched;
    }
    if (matched != before.objects.size()) {
        std::unordered_map<std::string_view, bool> present;
        for (const FrameObject& o : after.objects) present.emplace(o.id, true);
        for (const FrameObject& o : before.objects)
            if (!present.contains(o.id)) removed.push_back(&o.id);
    }
    const bool selectionChanged = before.selection != after.selection;
    const bool cameraChanged = !(before.camera == after.camera);
    if (added.empty() && moved.empty() && reshaped.empty() && removed.empty() && !selectionChanged && !cameraChanged)
        return {};

    JsonText out;
    out.open('{');
    out.key("type").string("delta");
    out.key("frame").number(static_cast<double>(number));
    out.key("added").open('[');
    for (const FrameObject* o : added) writeObject(out.comma(), *o);
    out.close(']');
    out.key("removed").open('[');
    for (const std::string* id : removed) out.comma().string(*id);
    out.close(']');
    out.key("transforms").open('[');
    for (const FrameObject* o : moved) {
        out.comma().open('{');
        out.key("id").string(o->id);
        out.key("world").matrix(o->world);
        out.close('}');
    }
    out.close(']');
    out.key("points").open('[');
    for (const FrameObject* o : reshaped) {
        out.comma().open('{');
        out.key("id").string(o->id);
        out.key("points");
        writeNumbers(out, o->points);
        out.close('}');
    }
    out.close(']');
    if (selectionChanged) {
        out.key("selection");
        writeSelection(out, after.selection);
    }
    if (cameraChanged) {
        out.key("camera");
        writeCamera(out, after.camera);
    }
    out.close('}');
    return out.take();
}

} // namespace dvhost::live
