#pragma once
// Values held by attributes. Each leaf of an attribute (a simple numeric, a
// string, a matrix) holds one DataValue; a numeric compound holds its children's
// values, an array attribute one value tree per element.
//
// Numeric leaves hold the C++ type of their MFnNumericData type: kBoolean bool,
// kShort short, kByte / kChar / kInt (kLong) int, kFloat float, kDouble double,
// so MDataHandle can hand out references of the exact type. Matrices are row
// major, row vectors (a point maps as p * M), as in the math classes.

#include <string>
#include <variant>

namespace dvhost::scene {

struct Matrix4 {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    bool operator==(const Matrix4& other) const;
    bool isIdentity() const { return *this == Matrix4{}; }
};

using DataValue = std::variant<std::monostate, bool, short, int, float, double, std::string, Matrix4>;

bool isNumeric(const DataValue& value);
// Numeric conversion of bool, short, int, float and double; 0 for everything else.
double toDouble(const DataValue& value);
// The value converted to the kind of `like` (numeric kinds convert among themselves,
// rounding toward zero for integers; bool is "nonzero"); false when the kinds do not mix.
bool convertLike(const DataValue& like, const DataValue& value, DataValue& out);
// The kind's name as errors show it: "float", "double", "int", "bool", "string", "matrix".
const char* kindName(const DataValue& value);

} // namespace dvhost::scene
