/*
 * Turns typed names into selection items: the text is parsed, then goes one of three ways, as a
 * plain object name, an object pattern or a component of a named object. Each way finishes its
 * lookups before it touches the caller's list, so a failed lookup leaves only the error text
 * behind.
 */
#include "scene/selection/SelectionNames.h"

#include "api/HandleAccess.h"
#include "scene/Scene.h"
#include "scene/dag/DagAccess.h"
#include "scene/geometry/ShapeNodes.h"
#include "scene/selection/NamePattern.h"

namespace dvhost::scene {
namespace {

void addNode(MSelectionList& list, Node& node)
{
    if (node.isDag()) list.add(pathTo(node));
    else list.add(node.object());
}

} // namespace

GeometryShape* componentShape(Node& node, std::string_view componentName)
{
    auto serves = [&](GeometryShape* shape) {
        return shape && componentName == attributeNameOf(shape->componentKind());
    };
    // A geometry shape named directly is judged alone; only for other nodes are the shapes below
    // tried, in order.
    if (GeometryShape* shape = asGeometryShape(&node)) return serves(shape) ? shape : nullptr;
    for (Node* child : shapesBelow(node))
        if (GeometryShape* shape = asGeometryShape(child); serves(shape)) return shape;
    return nullptr;
}

std::string componentOwnerName(Node& shape)
{
    Node* parent = shape.parent();
    // With two shapes below, the transform's name would lead componentShape to the first that
    // serves, perhaps the wrong one, so the shape's own name is used.
    if (parent && !parent->isWorld() && shapesBelow(*parent).size() == 1) return parent->name();
    return shape.name();
}

bool addByName(MSelectionList& list, std::string_view text, std::string& error)
{
    SelectionName name;
    if (!parseSelectionName(text, name, error)) return false;
    Scene& scene = Scene::instance();
    const std::string noMatch = "No object matches name: " + std::string(text);

    if (!name.isComponent()) {
        if (!name.attribute.empty()) {
            error = "\"" + name.text + "\": attributes cannot be selected; name an object or a component";
            return false;
        }
        if (!isPattern(name.object)) {
            Node* node = scene.find(name.object);
            if (!node) {
                error = noMatch;
                return false;
            }
            addNode(list, *node);
            return true;
        }
        // Matches gather in their own list, so that finding none can be told apart from a caller's
        // list that already held items.
        MSelectionList found;
        for (const NodePtr& node : scene.nodes())
            if (node->alive() && matchesPattern(name.object, node->name())) addNode(found, *node);
        if (found.isEmpty()) {
            error = noMatch;
            return false;
        }
        list.merge(found);
        return true;
    }

    if (isPattern(name.object)) {
        error = "\"" + name.text + "\": a component's object must be named without * or ?";
        return false;
    }
    Node* node = scene.find(name.object);
    if (!node) {
        error = noMatch;
        return false;
    }
    // For a component, name.attribute holds the component's name, such as "cv", not an attribute.
    GeometryShape* shape = componentShape(*node, name.attribute);
    if (!shape) {
        error = "\"" + name.text + "\": " + node->name() + " has no shape with \"" + name.attribute + "\" components";
        return false;
    }
    ComponentPtr component = resolveComponent(name, shape->extent(), error);
    if (!component) return false;
    list.merge(pathTo(*shape), dvhost::handleOf(component));
    return true;
}

} // namespace dvhost::scene
