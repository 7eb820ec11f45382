/*
 * Stores 4x4 matrices with the identity kept as null storage, and converts attribute values
 * between kinds. Matrix reads go through rows(), which answers the shared identity table when
 * nothing is stored, while a first write gives the matrix numbers of its own. Conversions read a
 * numeric value as a double and narrow it to the kind of a sample value; a string or matrix
 * converts only to its own kind.
 */
#include "scene/values/Data.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dvhost::scene {
namespace {

constexpr Matrix4::Rows kIdentity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

} // namespace

Matrix4::Matrix4(const Rows& rows) : m_storage(std::make_unique<Storage>())
{
    std::copy(&rows[0][0], &rows[0][0] + 16, &m_storage->m[0][0]);
}

Matrix4::Matrix4(const Matrix4& other) : m_storage(other.m_storage ? std::make_unique<Storage>(*other.m_storage) : nullptr) {}

Matrix4& Matrix4::operator=(const Matrix4& other)
{
    // The copy is built before the old storage is released, so a failed allocation leaves this
    // matrix as it was.
    if (this != &other) m_storage = other.m_storage ? std::make_unique<Storage>(*other.m_storage) : nullptr;
    return *this;
}

const Matrix4::Rows& Matrix4::rows() const { return m_storage ? m_storage->m : kIdentity; }

void Matrix4::set(int row, int column, double value)
{
    // kIdentity is shared and constant, so an identity gets its own sixteen numbers before one is
    // changed. Row and column are not checked: both must be 0 to 3.
    if (!m_storage) *this = Matrix4(kIdentity);
    m_storage->m[row][column] = value;
}

bool Matrix4::operator==(const Matrix4& other) const
{
    // Comparing through rows() makes a null matrix equal to one that stores the identity's
    // numbers, which isIdentity() relies on.
    const Rows& a = rows();
    const Rows& b = other.rows();
    return std::equal(&a[0][0], &a[0][0] + 16, &b[0][0]);
}

bool isNumeric(const DataValue& value)
{
    return std::holds_alternative<bool>(value) || std::holds_alternative<short>(value) ||
           std::holds_alternative<int>(value) || std::holds_alternative<float>(value) ||
           std::holds_alternative<double>(value);
}

double toDouble(const DataValue& value)
{
    if (auto* b = std::get_if<bool>(&value)) return *b ? 1.0 : 0.0;
    if (auto* s = std::get_if<short>(&value)) return *s;
    if (auto* i = std::get_if<int>(&value)) return *i;
    if (auto* f = std::get_if<float>(&value)) return *f;
    if (auto* d = std::get_if<double>(&value)) return *d;
    return 0.0;
}

namespace {

// Rounds toward zero and clamps, so an out-of-range or NaN number never becomes undefined behaviour.
template <class T>
T toInteger(double v)
{
    // NaN fails both comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(v)) return 0;
    // For short, 40000.7 gives 32767 here, while 12.9 passes both limits and is cut to 12.
    if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    if (v <= static_cast<double>(std::numeric_limits<T>::lowest())) return std::numeric_limits<T>::lowest();
    return static_cast<T>(v);
}

} // namespace

bool convertLike(const DataValue& like, const DataValue& value, DataValue& out)
{
    // On false, out is left untouched. With a bool as like, 0.25 becomes true.
    if (isNumeric(like)) {
        if (!isNumeric(value)) return false;
        double v = toDouble(value);
        if (std::holds_alternative<bool>(like)) out = v != 0.0;
        else if (std::holds_alternative<short>(like)) out = toInteger<short>(v);
        else if (std::holds_alternative<int>(like)) out = toInteger<int>(v);
        else if (std::holds_alternative<float>(like)) out = static_cast<float>(v);
        else out = v;
        // Keep the exact bits of a value already of the target kind (no round trip through double).
        if (like.index() == value.index()) out = value;
        return true;
    }
    if (like.index() != value.index()) return false;
    out = value;
    return true;
}

const char* kindName(const DataValue& value)
{
    // The cases follow the order of DataValue's alternatives, so reordering the variant means
    // renumbering them.
    switch (value.index()) {
    case 1: return "bool";
    case 2: return "short";
    case 3: return "int";
    case 4: return "float";
    case 5: return "double";
    case 6: return "string";
    case 7: return "matrix";
    default: return "nothing";
    }
}

} // namespace dvhost::scene
