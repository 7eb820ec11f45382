/*
 * Converts script values between int, float, string, vector and their array forms, and turns them
 * into text. The scalar conversions hold the rules: a string gives its leading number, a vector
 * its length, and a value with no scalar reading throws MelError. The array conversions apply the
 * same rules element by element and fall back on the scalar ones to wrap a lone value. A checked
 * conversion sits on top of both and refuses some pairs that the direct calls accept. Nothing here
 * modifies the value being converted.
 */
#include "mel/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "mel/MelError.h"

namespace dvhost::mel {
namespace {

// Truncates toward zero, so 3.9 gives 3 and -3.9 gives -3. Casting a NaN or an out-of-range double
// to int is undefined behaviour, so those cases are settled before the cast: NaN gives 0 and 1e10
// gives 2147483647.
int clampToInt(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The longest leading number of a text, as strtod reads it; 0 when there is none.
double leadingNumber(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod leaves end at begin when it could read no number, which tells "abc" from a real "0".
    // Trailing text is ignored, so "12abc" gives 12.
    const double v = std::strtod(begin, &end);
    return end == begin ? 0.0 : v;
}

double length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

std::string vectorText(const Vec3& v) { return formatFloat(v.x) + " " + formatFloat(v.y) + " " + formatFloat(v.z); }

// Reached from the default labels of the scalar conversions, so the type is either None or an
// array. Being noreturn, it lets those switches end without a return value.
[[noreturn]] void noScalar(Type type, const char* wanted)
{
    if (type == Type::None) throw MelError(std::string("A command result with no value was used as ") + wanted + ".");
    throw MelError(std::string("Cannot use an array (") + typeName(type) + ") where " + wanted + " is expected.");
}

// Out can't be deduced from the arguments, so callers name it, as in mapped<int>(...). The result
// keeps the order and length of the input.
template <class Out, class In, class Convert>
std::vector<Out> mapped(const std::vector<In>& in, Convert convert)
{
    std::vector<Out> out;
    out.reserve(in.size());
    for (const In& v : in) out.push_back(convert(v));
    return out;
}

} // namespace

const char* typeName(Type type)
{
    switch (type) {
    case Type::None: return "none";
    case Type::Int: return "int";
    case Type::Float: return "float";
    case Type::String: return "string";
    case Type::Vector: return "vector";
    case Type::IntArray: return "int[]";
    case Type::FloatArray: return "float[]";
    case Type::StringArray: return "string[]";
    case Type::VectorArray: return "vector[]";
    }
    return "none";
}

// None has no element type either, so a value without a result counts as not being an array.
bool Value::isArray() const { return elementType(type()) != Type::None; }

Type Value::elementType(Type arrayType)
{
    switch (arrayType) {
    case Type::IntArray: return Type::Int;
    case Type::FloatArray: return Type::Float;
    case Type::StringArray: return Type::String;
    case Type::VectorArray: return Type::Vector;
    default: return Type::None;
    }
}

Type Value::arrayType(Type elementType)
{
    switch (elementType) {
    case Type::Int: return Type::IntArray;
    case Type::Float: return Type::FloatArray;
    case Type::String: return Type::StringArray;
    case Type::Vector: return Type::VectorArray;
    default: return Type::None;
    }
}

// The type of each argument decides the type of the result: 0 makes an int, while 0.0 makes a
// float. Arrays start empty.
Value Value::zero(Type type)
{
    switch (type) {
    case Type::None: return Value();
    case Type::Int: return Value(0);
    case Type::Float: return Value(0.0);
    case Type::String: return Value(std::string());
    case Type::Vector: return Value(Vec3{});
    case Type::IntArray: return Value(std::vector<int>{});
    case Type::FloatArray: return Value(std::vector<double>{});
    case Type::StringArray: return Value(std::vector<std::string>{});
    case Type::VectorArray: return Value(std::vector<Vec3>{});
    }
    return Value();
}

// A string passes through double first, so "3.7abc" gives 3. A vector gives its truncated length:
// (3, 4, 0) gives 5.
int Value::asInt() const
{
    switch (type()) {
    case Type::Int: return get<int>();
    case Type::Float: return clampToInt(get<double>());
    case Type::String: return clampToInt(leadingNumber(get<std::string>()));
    case Type::Vector: return clampToInt(length(get<Vec3>()));
    default: noScalar(type(), "an int");
    }
}

double Value::asFloat() const
{
    switch (type()) {
    case Type::Int: return get<int>();
    case Type::Float: return get<double>();
    case Type::String: return leadingNumber(get<std::string>());
    case Type::Vector: return length(get<Vec3>());
    default: noScalar(type(), "a float");
    }
}

std::string Value::asString() const
{
    switch (type()) {
    case Type::Int: return std::to_string(get<int>());
    case Type::Float: return formatFloat(get<double>());
    case Type::String: return get<std::string>();
    case Type::Vector: return vectorText(get<Vec3>());
    default: noScalar(type(), "a string");
    }
}

Vec3 Value::asVector() const
{
    switch (type()) {
    case Type::Int:
    case Type::Float: {
        const double v = asFloat();
        // A single number fills all three components, so 2 becomes (2, 2, 2).
        return {v, v, v};
    }
    case Type::String: {
        double xyz[3] = {0, 0, 0};
        const char* p = get<std::string>().c_str();
        // Each pass reads on from where the last one stopped, and the first failure leaves the
        // remaining components at 0. Only white space may separate the numbers: "1 2" gives (1, 2,
        // 0), but "1,2,3" gives (1, 0, 0) because reading stops at the comma.
        for (double& component : xyz) {
            char* end = nullptr;
            component = std::strtod(p, &end);
            if (end == p) {
                component = 0;
                break;
            }
            p = end;
        }
        return {xyz[0], xyz[1], xyz[2]};
    }
    case Type::Vector: return get<Vec3>();
    default: noScalar(type(), "a vector");
    }
}

std::vector<int> Value::asIntArray() const
{
    switch (type()) {
    case Type::IntArray: return get<std::vector<int>>();
    case Type::FloatArray: return mapped<int>(get<std::vector<double>>(), clampToInt);
    case Type::StringArray:
        return mapped<int>(get<std::vector<std::string>>(), [](const std::string& s) { return Value(s).asInt(); });
    case Type::VectorArray: return mapped<int>(get<std::vector<Vec3>>(), [](const Vec3& v) { return clampToInt(length(v)); });
    // Only scalars and None get here. The braces build a one-element array holding the number, not
    // an array of that many elements, and None throws inside asInt.
    default: return {asInt()};
    }
}

std::vector<double> Value::asFloatArray() const
{
    switch (type()) {
    case Type::IntArray: return mapped<double>(get<std::vector<int>>(), [](int v) { return double(v); });
    case Type::FloatArray: return get<std::vector<double>>();
    case Type::StringArray: return mapped<double>(get<std::vector<std::string>>(), leadingNumber);
    case Type::VectorArray: return mapped<double>(get<std::vector<Vec3>>(), length);
    default: return {asFloat()};
    }
}

std::vector<std::string> Value::asStringArray() const
{
    switch (type()) {
    case Type::IntArray: return mapped<std::string>(get<std::vector<int>>(), [](int v) { return std::to_string(v); });
    case Type::FloatArray: return mapped<std::string>(get<std::vector<double>>(), formatFloat);
    case Type::StringArray: return get<std::vector<std::string>>();
    case Type::VectorArray: return mapped<std::string>(get<std::vector<Vec3>>(), vectorText);
    default: return {asString()};
    }
}

std::vector<Vec3> Value::asVectorArray() const
{
    switch (type()) {
    // Every number becomes a vector of its own, so {1, 2, 3} gives three vectors, (1, 1, 1) to (3,
    // 3, 3). Reading three numbers as one vector happens only in convertedTo.
    case Type::IntArray: return mapped<Vec3>(get<std::vector<int>>(), [](int v) { return Value(v).asVector(); });
    case Type::FloatArray: return mapped<Vec3>(get<std::vector<double>>(), [](double v) { return Value(v).asVector(); });
    case Type::StringArray:
        return mapped<Vec3>(get<std::vector<std::string>>(), [](const std::string& s) { return Value(s).asVector(); });
    case Type::VectorArray: return get<std::vector<Vec3>>();
    default: return {asVector()};
    }
}

Value Value::convertedTo(Type target) const
{
    // This must come before the check below, which would otherwise reject None to None.
    if (target == type()) return *this;
    // A command's three numbers (xform -q -t, getAttr of a compound) make a vector.
    if (target == Type::Vector && (type() == Type::FloatArray || type() == Type::IntArray) && size() == 3) {
        const std::vector<double> xyz = asFloatArray();
        return Value(Vec3{xyz[0], xyz[1], xyz[2]});
    }
    // Beyond the three-number case, scalars convert only to scalars and arrays only to arrays,
    // although asIntArray and its siblings would wrap a scalar. None needs its own test because it
    // counts as a non-array and would pass the first comparison for a scalar target.
    if (isArray() != (elementType(target) != Type::None) || isNone() || target == Type::None)
        throw MelError(std::string("Cannot convert data of type ") + typeName(type()) + " to type " + typeName(target) + ".");
    switch (target) {
    case Type::Int: return Value(asInt());
    case Type::Float: return Value(asFloat());
    case Type::String: return Value(asString());
    case Type::Vector: return Value(asVector());
    case Type::IntArray: return Value(asIntArray());
    case Type::FloatArray: return Value(asFloatArray());
    case Type::StringArray: return Value(asStringArray());
    case Type::VectorArray: return Value(asVectorArray());
    case Type::None: break;
    }
    return Value();
}

std::string Value::display() const
{
    // asString would throw for None, so it is shown as empty text here.
    if (isNone()) return {};
    if (!isArray()) return asString();
    std::string text;
    for (const std::string& element : asStringArray()) {
        // The separator depends on the text so far, not on the position, so empty strings at the
        // start add no space: {"", "a"} shows as "a".
        if (!text.empty()) text += ' ';
        text += element;
    }
    return text;
}

// For a string this is its length in bytes, not 1. Int, float and vector count as 1, so a vector
// does not report its three components.
size_t Value::size() const
{
    switch (type()) {
    case Type::None: return 0;
    case Type::String: return get<std::string>().size();
    case Type::IntArray: return get<std::vector<int>>().size();
    case Type::FloatArray: return get<std::vector<double>>().size();
    case Type::StringArray: return get<std::vector<std::string>>().size();
    case Type::VectorArray: return get<std::vector<Vec3>>().size();
    default: return 1;
    }
}

std::string formatFloat(double v)
{
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    // Negative zero also compares equal to 0.0, so it loses its sign here.
    if (v == 0.0) return "0";
    char buffer[400];
    const double magnitude = std::fabs(v);
    // Six fixed decimals would cut small numbers short: 0.00001234 would become 0.000012, whereas
    // %.6g gives 1.234e-05. Very large values take the same form, so 1e16 gives 1e+16.
    if (magnitude < 1e-4 || magnitude >= 1e16) {
        std::snprintf(buffer, sizeof buffer, "%.6g", v);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    // The text always contains a decimal point here, so trimming zeros stops there at the latest
    // and never reaches the integer part: 2.500000 becomes 2.5, and 100.000000 becomes "100." and
    // then 100 once the point is dropped.
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

} // namespace dvhost::mel
