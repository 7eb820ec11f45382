#pragma once
// A node's values as scene files and undo keep them: attribute paths with the
// leaf values below them, in the order setAttr takes them.
//
// A unit is a leaf (number, string, matrix) or a numeric compound of leaves; an
// array's consecutive elements of one kind share one SavedValue ("pt[0:3]").
// typeFlag is what setAttr's -type names for the unit ("double3", "float3",
// "matrix", "string"; "" for numbers).

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scene/values/Data.h"
#include "scene/nodes/Node.h"

namespace dvhost::scene {

struct SavedValue {
    std::string path;        // short names: "t", "pt[0:3]", "pts[2].px"
    std::string typeFlag;
    std::vector<DataValue> values;
    unsigned elementCount = 0; // elements covered, for ranges (setAttr -s)
};

// Both skip outputs (not writable) and connected inputs (the connection gives their value).
enum class ValueFilter {
    Saved,      // what a scene file keeps: storable (or the node says so), not the default
    Restorable, // what undo restores: not the default
};

// Stored values (no evaluation), top-level attributes in the node's order.
std::vector<SavedValue> collectValues(Node& node, ValueFilter filter);

// setAttr arguments as they come from MEL or a file: numbers and words.
using AttrArg = std::variant<double, std::string>;

// The leaf values of each plug from the arguments, in order: a number leaf takes
// one number (or "on"/"off", "yes"/"no", "true"/"false"), a string leaf one word,
// a matrix leaf sixteen numbers. typeFlag, when given, must describe each plug.
// Angle leaves take degrees when `degrees` (MEL and files), radians otherwise;
// time leaves count the UI time unit (ShownUnits.h).
// Throws SceneError for a wrong count, a wrong kind or a flag that does not fit.
std::vector<std::vector<DataValue>> valuesForPlugs(const std::vector<PlugRef>& plugs, std::string_view typeFlag,
                                                   const std::vector<AttrArg>& args, bool degrees);

// The -type name of a plug's unit ("" for numbers and plugs that are no unit).
std::string typeFlagOf(const PlugRef& plug);

// Applies saved values on a node; a value that no longer fits is reported as a
// warning naming the node and path, and skipped.
void applyValues(const NodePtr& node, const std::vector<SavedValue>& values);

} // namespace dvhost::scene
