#pragma once
// Values as a scene file's setAttr lines: the writer's form, which placeholders
// also keep (they have no attributes to hold values in).

#include <string>
#include <vector>

#include "scene/nodes/Node.h"
#include "scene/values/SavedValues.h"
#include "scene/files/SceneFile.h"

namespace dvhost::scene::files {

// The shortest text that reads back as the same number.
std::string numberText(double value);

// "\tsetAttr ".path" [-type T] values;\n" for each value, angles in degrees.
std::string setAttrLines(const NodePtr& node, const std::vector<SavedValue>& values);

// A parsed statement written back as one line, its words as they were read.
std::string statementLine(const Statement& statement);

} // namespace dvhost::scene::files
