/*
 * Builds compound and output attributes for node types to add, and converts API matrices to the
 * host's own. The shorter double3 only derives the child names and hands over to the longer one.
 */
#include "scene/dag/BuiltinAttributes.h"

namespace dvhost::scene {

AttributePtr double3(const std::string& longName, const std::string& shortName, double value)
{
    return double3(longName, shortName, {longName + "X", longName + "Y", longName + "Z"},
                   {shortName + "x", shortName + "y", shortName + "z"}, value);
}

AttributePtr double3(const std::string& longName, const std::string& shortName,
                     const std::array<std::string, 3>& childLong, const std::array<std::string, 3>& childShort,
                     double value)
{
    // The children are made first, in X, Y, Z order and with the same default, because the
    // compound takes them over when it is created.
    std::vector<AttributePtr> children;
    for (size_t i = 0; i < 3; ++i)
        children.push_back(Attribute::numeric(childLong[i], childShort[i], MFnNumericData::kDouble, value));
    return Attribute::compound(longName, shortName, std::move(children));
}

AttributePtr outputMatrix(const std::string& longName, const std::string& shortName)
{
    // Created as an ordinary matrix attribute, then closed to writing and storing through its
    // flags.
    AttributePtr a = Attribute::matrix(longName, shortName);
    a->writable = false;
    a->storable = false;
    return a;
}

Matrix4 toMatrix4(const MMatrix& m) { return Matrix4(m.matrix); }

} // namespace dvhost::scene
