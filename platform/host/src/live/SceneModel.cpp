#include "live/SceneModel.h"

#include <cstdint>
#include <string_view>

#include "live/JsonText.h"

namespace dvhost::live {
namespace {

// What an object owes the pages, as bits.
constexpr uint8_t kAdded = 1; // drawn anew: sent whole
constexpr uint8_t kMoved = 2; // another matrix: sent whole
constexpr uint8_t kReshaped = 4; // other points, the same lines
constexpr uint8_t kTranslated = 8; // only the matrix's translation row changed: sent alone

template <class Number>
void writeNumbers(JsonText& out, const std::vector<Number>& values, Digits digits = Digits::Double)
{
    out.open('[');
    for (Number v : values) out.comma().number(static_cast<double>(v), digits);
    out.close(']');
}

// An object's place and points are only drawn, so they are written with a
// float's digits throughout; the camera, which the page computes with, exactly.

// x, y, z: the translation row alone.
void writeTranslation(JsonText& out, const MMatrix& world)
{
    out.open('[');
    for (int c = 0; c < 3; ++c) out.comma().number(world(3, c), Digits::Float);
    out.close(']');
}

void writeObject(JsonText& out, const FrameObject& o)
{
    out.open('{');
    out.key("id").string(o.id);
    out.key("kind").string(o.kind);
    out.key("world").matrix(o.world, Digits::Float);
    out.key("points");
    writeNumbers(out, o.points, Digits::Float);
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

void writeIds(JsonText& out, const std::vector<std::string>& ids)
{
    out.open('[');
    for (const std::string& id : ids) out.comma().string(id);
    out.close(']');
}

// Drawn the same way: what a points or matrix update cannot change. (The
// highlight follows the delta's "selection".)
bool sameDrawing(const FrameObject& a, const FrameObject& b)
{
    return a.kind == b.kind && a.points.size() == b.points.size() && a.lines == b.lines && a.marked == b.marked;
}

// How a matrix changed: not at all, in its translation row alone (most
// moves: the pages are sent three numbers instead of sixteen), or otherwise.
uint8_t placementChange(const MMatrix& was, const MMatrix& now)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (was(r, c) != now(r, c)) return kMoved;
    if (was(3, 3) != now(3, 3)) return kMoved;
    for (int c = 0; c < 3; ++c)
        if (was(3, c) != now(3, c)) return kTranslated;
    return 0;
}

// What differs between an object as it was and as it is now.
uint8_t differences(const FrameObject& was, const FrameObject& now)
{
    if (!sameDrawing(was, now)) return kAdded;
    return static_cast<uint8_t>(placementChange(was.world, now.world) | (was.points == now.points ? 0 : kReshaped));
}

} // namespace

void SceneModel::mark(uint32_t index, uint8_t what)
{
    if (!what) return;
    if (!m_changed[index]) m_changedList.push_back(index);
    m_changed[index] |= what;
}

void SceneModel::apply(FrameChange change)
{
    if (!(change.camera == m_camera)) {
        m_camera = std::move(change.camera);
        m_cameraChanged = true;
    }
    m_device = std::move(change.device);
    if (change.whole) {
        m_grid = change.grid;
        if (change.selection != m_selection) {
            m_selection = std::move(change.selection);
            m_selectionChanged = true;
        }
        replaceAll(std::move(change.objects));
        m_hasPicture = true;
    } else {
        for (FrameObject& object : change.objects) update(std::move(object));
    }
    for (const FramePlacement& placement : change.placed) place(placement);
}

// A new whole picture: compared with the old by path, the name the pages know
// objects by. What the old picture still owed the pages (changes not yet in a
// delta) stays owed.
void SceneModel::replaceAll(std::vector<FrameObject> objects)
{
    std::unordered_map<std::string_view, uint32_t> earlier;
    constexpr size_t kNone = SIZE_MAX;
    auto findEarlier = [&](size_t i, const std::string& id) -> size_t {
        // Pictures of the same scene list their objects in the same order:
        // look up by path only where that order breaks.
        if (i < m_objects.size() && m_objects[i].id == id) return i;
        if (earlier.empty())
            for (uint32_t k = 0; k < m_objects.size(); ++k) earlier.emplace(m_objects[k].id, k);
        auto it = earlier.find(id);
        return it == earlier.end() ? kNone : it->second;
    };
    std::vector<uint8_t> changed(objects.size(), 0);
    std::vector<bool> kept(m_objects.size(), false);
    for (size_t i = 0; i < objects.size(); ++i) {
        const size_t was = findEarlier(i, objects[i].id);
        if (was == kNone) {
            changed[i] = kAdded;
            continue;
        }
        kept[was] = true;
        changed[i] = static_cast<uint8_t>(m_changed[was] | differences(m_objects[was], objects[i]));
        if (changed[i] & kAdded) changed[i] = kAdded;
    }
    for (size_t k = 0; k < m_objects.size(); ++k)
        if (!kept[k]) m_removed.push_back(std::move(m_objects[k].id));

    m_objects = std::move(objects);
    m_byNode.clear();
    m_byNode.reserve(m_objects.size());
    for (uint32_t i = 0; i < m_objects.size(); ++i) m_byNode[m_objects[i].node] = i;
    m_changed.assign(m_objects.size(), 0);
    m_changedList.clear();
    for (uint32_t i = 0; i < m_objects.size(); ++i) mark(i, changed[i]);
}

void SceneModel::update(FrameObject object)
{
    auto it = m_byNode.find(object.node);
    if (it == m_byNode.end()) {
        const auto index = static_cast<uint32_t>(m_objects.size());
        m_byNode.emplace(object.node, index);
        m_objects.push_back(std::move(object));
        m_changed.push_back(0);
        mark(index, kAdded);
        return;
    }
    FrameObject& old = m_objects[it->second];
    if (old.id != object.id) {
        // Named anew (the pages know it by its old path): it goes and comes again.
        m_removed.push_back(old.id);
        mark(it->second, kAdded);
    } else {
        mark(it->second, differences(old, object));
    }
    old = std::move(object);
}

void SceneModel::place(const FramePlacement& placement)
{
    auto it = m_byNode.find(placement.node);
    if (it == m_byNode.end()) return; // not drawn
    FrameObject& object = m_objects[it->second];
    const uint8_t change = placementChange(object.world, placement.world);
    if (!change) return;
    object.world = placement.world;
    mark(it->second, change);
}

std::string SceneModel::takeDelta()
{
    if (m_changedList.empty() && m_removed.empty() && !m_cameraChanged && !m_selectionChanged) return {};
    JsonText out;
    // A moved object takes about 80 bytes: one allocation for a frame of them.
    out.reserve(256 + 96 * m_changedList.size());
    out.open('{');
    out.key("type").string("delta");
    out.key("frame").number(static_cast<double>(m_frame + 1));
    out.key("base").number(static_cast<double>(m_frame));
    auto each = [&](uint8_t what, auto write) {
        for (uint32_t i : m_changedList) {
            const uint8_t bits = m_changed[i];
            // An object drawn anew carries its matrix and points already.
            if ((bits & what) && (what == kAdded || !(bits & kAdded))) write(m_objects[i], bits);
        }
    };
    out.key("added").open('[');
    each(kAdded, [&](const FrameObject& o, uint8_t) { writeObject(out.comma(), o); });
    out.close(']');
    out.key("removed");
    writeIds(out, m_removed);
    out.key("transforms").open('[');
    each(kMoved | kTranslated, [&](const FrameObject& o, uint8_t bits) {
        out.comma().open('{');
        out.key("id").string(o.id);
        // Moved otherwise since the frame before, too: the translation alone would not say it.
        if (bits & kMoved)
            out.key("world").matrix(o.world, Digits::Float);
        else
            writeTranslation(out.key("t"), o.world);
        out.close('}');
    });
    out.close(']');
    out.key("points").open('[');
    each(kReshaped, [&](const FrameObject& o, uint8_t) {
        out.comma().open('{');
        out.key("id").string(o.id);
        out.key("points");
        writeNumbers(out, o.points, Digits::Float);
        out.close('}');
    });
    out.close(']');
    if (m_selectionChanged) {
        out.key("selection");
        writeIds(out, m_selection);
    }
    if (m_cameraChanged) {
        out.key("camera");
        writeCamera(out, m_camera);
    }
    out.close('}');

    for (uint32_t i : m_changedList) m_changed[i] = 0;
    m_changedList.clear();
    m_removed.clear();
    m_cameraChanged = m_selectionChanged = false;
    ++m_frame;
    return out.take();
}

std::string SceneModel::sceneMessage() const
{
    JsonText out;
    out.open('{');
    out.key("type").string("scene");
    out.key("frame").number(static_cast<double>(m_frame));
    out.key("objects").open('[');
    for (const FrameObject& o : m_objects) writeObject(out.comma(), o);
    out.close(']');
    out.key("camera");
    writeCamera(out, m_camera);
    out.key("grid").open('{');
    out.key("size").number(m_grid.size);
    out.key("spacing").number(m_grid.spacing);
    out.key("majorEvery").number(m_grid.majorEvery);
    out.close('}');
    out.key("selection");
    writeIds(out, m_selection);
    out.close('}');
    return out.take();
}

} // namespace dvhost::live
