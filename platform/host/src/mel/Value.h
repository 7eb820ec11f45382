#pragma once
// A MEL value: int, float, string, vector, or an array of one of those. Commands
// receive their arguments and return their results as Values; the evaluator
// converts between kinds the way MEL does (see the conversion members).
//
// Conventions:
// - int is 32 bits and wraps on overflow, as MEL's does; float is a double.
// - float -> int truncates toward zero and clamps to the int range (NaN gives 0).
// - string -> number reads the longest leading number ("12abc" -> 12, "abc" -> 0).
// - vector -> number is the vector's length; number -> vector is <<v, v, v>>;
//   string -> vector reads up to three numbers ("1 2 3").
// - A None value (a command that returned nothing) converts to nothing: using it
//   as a value is an error.
// - asXxxArray of a scalar gives a one-element array (handy for commands taking
//   one name or several); convertedTo, which assignment uses, refuses scalar <->
//   array and converts arrays element by element.

#include <string>
#include <variant>
#include <vector>

namespace dvhost::mel {

struct Vec3 {
    double x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

enum class Type { None, Int, Float, String, Vector, IntArray, FloatArray, StringArray, VectorArray };

const char* typeName(Type type); // "int", "float", "string", "vector", "int[]", ...

class Value {
public:
    Value() = default; // None: a command that returns nothing
    Value(int v) : m_data(v) {}
    Value(double v) : m_data(v) {}
    Value(bool v) : m_data(v ? 1 : 0) {}
    Value(const char* v) : m_data(std::string(v)) {}
    Value(std::string v) : m_data(std::move(v)) {}
    Value(Vec3 v) : m_data(v) {}
    Value(std::vector<int> v) : m_data(std::move(v)) {}
    Value(std::vector<double> v) : m_data(std::move(v)) {}
    Value(std::vector<std::string> v) : m_data(std::move(v)) {}
    Value(std::vector<Vec3> v) : m_data(std::move(v)) {}

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isNone() const { return type() == Type::None; }
    bool isArray() const;

    // MEL conversions. Scalars convert among themselves ("3.5" -> 3 as int,
    // 2 -> "2"); an array converts to a scalar as an error (thrown as MelError).
    int asInt() const;
    double asFloat() const;
    std::string asString() const;
    Vec3 asVector() const;
    bool asBool() const { return asInt() != 0 || (type() == Type::Float && asFloat() != 0.0); }
    std::vector<int> asIntArray() const;
    std::vector<double> asFloatArray() const;
    std::vector<std::string> asStringArray() const;
    std::vector<Vec3> asVectorArray() const;

    // Converts to the given type (declared variables keep their type on assignment).
    Value convertedTo(Type type) const;

    // The text `print` writes and "// Result: //" shows: arrays space-separated,
    // floats in the short form of formatFloat, vectors as "x y z". None shows "".
    std::string display() const;

    // Number of elements of an array (size()); a string's length for strings;
    // 1 for other scalars, 0 for None.
    size_t size() const;

    // The element type of an array type (Type::Int for IntArray...), the array
    // type of an element type, or None when there is none.
    static Type elementType(Type arrayType);
    static Type arrayType(Type elementType);
    // The zero of a type: 0, 0.0, "", <<0, 0, 0>> or an empty array.
    static Value zero(Type type);

    template <class T> const T& get() const { return std::get<T>(m_data); }
    template <class T> T& get() { return std::get<T>(m_data); }

private:
    std::variant<std::monostate, int, double, std::string, Vec3, std::vector<int>, std::vector<double>,
                 std::vector<std::string>, std::vector<Vec3>>
        m_data;
};

// The short float form: fixed notation with at most six digits after the point,
// trailing zeros and a bare point dropped (0.5, 3, 1.25, 90.05, -0.333333);
// magnitudes below 1e-4 or from 1e16 up in six significant digits of scientific
// notation (1e-05, 2.5e+20); "inf", "-inf", "nan". Negative zero shows "0".
std::string formatFloat(double v);

} // namespace dvhost::mel
