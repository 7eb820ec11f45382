/*
 * Turns MEL arguments, node names and the active selection into what the scene commands work on,
 * and text and values back into the form MEL shows. A failed lookup is thrown as SceneError, for
 * guarded to turn into a MEL error. Nothing here changes the scene.
 */
#include "scene/commands/CommandSupport.h"


#include "api/HandleAccess.h"
#include "scene/values/ShownUnits.h"
#include "scene/Scene.h"
#include "scene/selection/ActiveSelection.h"

namespace dvhost::scene {

std::vector<AttrArg> attrArgs(const mel::CommandCall& call, size_t first)
{
    std::vector<AttrArg> out;
    for (size_t i = first; i < call.args.size(); ++i) {
        const mel::Value& v = call.args[i];
        switch (v.type()) {
        // Both kinds go in as the asFloat number, so readers of the arguments cannot tell 1 from
        // 1.0.
        case mel::Type::Int:
        case mel::Type::Float: out.emplace_back(v.asFloat()); break;
        case mel::Type::String: out.emplace_back(v.asString()); break;
        case mel::Type::Vector: {
            mel::Vec3 vec = v.asVector();
            for (double d : {vec.x, vec.y, vec.z}) out.emplace_back(d);
            break;
        }
        case mel::Type::IntArray:
        case mel::Type::FloatArray:
            for (double d : v.asFloatArray()) out.emplace_back(d);
            break;
        case mel::Type::StringArray:
            for (const std::string& s : v.asStringArray()) out.emplace_back(s);
            break;
        case mel::Type::VectorArray:
            for (const mel::Vec3& vec : v.asVectorArray())
                for (double d : {vec.x, vec.y, vec.z}) out.emplace_back(d);
            break;
        case mel::Type::None: break;
        }
    }
    return out;
}

Node& namedNode(const std::string& name)
{
    Node* node = Scene::instance().find(name);
    if (!node) throw SceneError("No object matches name: " + name);
    return *node;
}

std::vector<Node*> selectedNodes()
{
    std::vector<Node*> nodes;
    const MSelectionList& selection = activeSelection();
    for (unsigned i = 0; i < selection.length(); ++i) {
        MObject object;
        selection.getDependNode(i, object);
        // Entries without a live node are passed over, so the list can be shorter than the
        // selection, or empty. Repeats are not filtered.
        if (Node* node = objectAs<Node>(dvhost::objectOf(object)); node && node->alive()) nodes.push_back(node);
    }
    return nodes;
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        // Left single, a backslash followed by the letter n would read back as a line break.
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

DataValue shownValue(const Attribute& leaf, const DataValue& value)
{
    if ((!leaf.isAngle() && !leaf.time) || !isNumeric(value)) return value;
    return shownNumber(leaf, toDouble(value));
}

} // namespace dvhost::scene
