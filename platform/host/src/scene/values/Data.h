#pragma once
// Values held by attributes. Each leaf of an attribute (a simple numeric, a
// string, a matrix) holds one DataValue; a numeric compound holds its children's
// values, an array attribute one value tree per element.
//
// Numeric leaves hold the C++ type of their MFnNumericData type: kBoolean bool,
// kShort short, kByte / kChar / kInt (kLong) int, kFloat float, kDouble double,
// so MDataHandle can hand out references of the exact type. Matrices are row
// major, row vectors (a point maps as p * M), as in the math classes.

#include <memory>
#include <string>
#include <variant>

namespace dvhost::scene {

// A 4x4 matrix value. Its numbers live out of line so that a value is no bigger
// than a string: most values are numbers, and a matrix inline made every one of
// them 136 bytes. The identity, which every matrix attribute starts as, holds no storage.
class Matrix4 {
public:
    using Rows = double[4][4];

    Matrix4() = default;
    explicit Matrix4(const Rows& rows);
    Matrix4(const Matrix4& other);
    Matrix4& operator=(const Matrix4& other);
    Matrix4(Matrix4&& other) noexcept = default; // leaves the identity behind
    Matrix4& operator=(Matrix4&& other) noexcept = default;

    const Rows& rows() const;
    void set(int row, int column, double value);
    bool operator==(const Matrix4& other) const;
    bool isIdentity() const { return *this == Matrix4{}; }

private:
    struct Storage {
        Rows m;
    };
    std::unique_ptr<Storage> m_storage; // null: the identity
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
