// Built-in math commands (numbers in radians where angles are meant) and sort.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Init.h"
#include "math/Angles.h"
#include "mel/Builtins.h"
#include "mel/MelError.h"

namespace dvhost::mel {
namespace {

// Strings pass this check and are left to asFloat() in the callers. The index is not checked here,
// so it must stay below the minimum argument count of the command's row.
const Value& number(const CommandCall& call, size_t index)
{
    const Value& v = call.args[index];
    if (v.isArray() || v.isNone() || v.type() == Type::Vector)
        throw MelError(call.name + ": argument " + std::to_string(index + 1) + " must be a number, not " +
                       typeName(v.type()) + ".");
    return v;
}

void absCommand(CommandCall& call)
{
    const Value& v = call.args[0];
    // Vectors are handled first because number() refuses them.
    if (v.type() == Type::Vector) {
        const Vec3 a = v.get<Vec3>();
        call.result = Value(Vec3{std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)});
    } else if (number(call, 0).type() == Type::Int) {
        // The absolute value of -2147483648 does not fit in an int. It is taken as a long long,
        // 2147483648, and then capped at 2147483647.
        const long long i = v.get<int>();
        call.result = Value(static_cast<int>(std::min(std::llabs(i), 2147483647LL)));
    } else {
        call.result = Value(std::fabs(v.asFloat()));
    }
}

// Wraps a function of one double as a handler. The result is a float even for an int argument:
// floor 7 gives 7 as a float.
template <double (*F)(double)>
void unaryFloat(CommandCall& call)
{
    call.result = Value(F(number(call, 0).asFloat()));
}

void sqrtCommand(CommandCall& call)
{
    const double v = number(call, 0).asFloat();
    // Only values below 0 are refused; a NaN fails this comparison and comes out as NaN.
    if (v < 0) throw MelError("sqrt: the argument must not be negative (" + formatFloat(v) + ").");
    call.result = Value(std::sqrt(v));
}

void powCommand(CommandCall& call)
{
    // The power is computed in floats even for two ints, so pow 2 3 gives 8 as a float. A negative
    // base with a fractional exponent gives NaN, not an error.
    call.result = Value(std::pow(number(call, 0).asFloat(), number(call, 1).asFloat()));
}

template <bool Smaller>
void minMax(CommandCall& call)
{
    const Value& a = number(call, 0);
    const Value& b = number(call, 1);
    // Two ints give an int; any other mix is compared as floats, so min 2 2.5 gives 2 as a float.
    // If one of the floats is NaN, the first argument is returned, as the comparison is false.
    if (a.type() == Type::Int && b.type() == Type::Int) {
        const int x = a.get<int>(), y = b.get<int>();
        call.result = Value(Smaller ? std::min(x, y) : std::max(x, y));
        return;
    }
    const double x = a.asFloat(), y = b.asFloat();
    call.result = Value(Smaller ? std::min(x, y) : std::max(x, y));
}

// sort ARRAY: a sorted copy; numbers by value, strings by their bytes.
void sortCommand(CommandCall& call)
{
    // Sorting works on this copy, which also gives the result the same array type as the argument.
    Value sorted = arrayArg(call, 0);
    switch (sorted.type()) {
    case Type::IntArray: std::sort(sorted.get<std::vector<int>>().begin(), sorted.get<std::vector<int>>().end()); break;
    case Type::FloatArray: {
        auto& values = sorted.get<std::vector<double>>();
        // NaN last, so the order is strict and sort stays well defined.
        std::sort(values.begin(), values.end(), [](double a, double b) {
            // A NaN never comes before anything, and a number comes before a NaN, so NaN, 2, 1
            // becomes 1, 2, NaN. Two NaNs count as equal.
            if (std::isnan(a)) return false;
            return std::isnan(b) || a < b;
        });
        break;
    }
    case Type::StringArray:
        // Byte order puts "B" before "a" and "10" before "9".
        std::sort(sorted.get<std::vector<std::string>>().begin(), sorted.get<std::vector<std::string>>().end());
        break;
    // Reached by array types that have no order defined here, since arrayArg() has already refused
    // values that are not arrays.
    default: throw MelError(std::string("sort: cannot sort a ") + typeName(sorted.type()) + ".");
    }
    call.result = std::move(sorted);
}

// The standard functions are overloaded for several types. These wrappers each have a single
// double version, which can be named as a template argument.
double floorOf(double v) { return std::floor(v); }
double ceilOf(double v) { return std::ceil(v); }
double sinOf(double v) { return std::sin(v); }
double cosOf(double v) { return std::cos(v); }
double tanOf(double v) { return std::tan(v); }
double expOf(double v) { return std::exp(v); }
double truncOf(double v) { return std::trunc(v); }
// Both comparisons fail for negative zero and for NaN, so each gives 0.
double signOf(double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; }

template <double (*F)(double, double)>
void binaryFloat(CommandCall& call)
{
    call.result = Value(F(number(call, 0).asFloat(), number(call, 1).asFloat()));
}

// The signs of both arguments select the quadrant: atan2 1 -1 gives about 2.356, while the plain
// quotient -1 would lead to about -0.785.
double atan2Of(double y, double x) { return std::atan2(y, x); }
double hypotOf(double a, double b) { return std::hypot(a, b); }

void logCommand(CommandCall& call)
{
    const double v = number(call, 0).asFloat();
    // Written as "not greater than 0" so that NaN is refused too; a test for v <= 0 would let it
    // through.
    if (!(v > 0)) throw MelError("log: the argument must be greater than 0 (" + formatFloat(v) + ").");
    call.result = Value(std::log(v));
}

void fmodCommand(CommandCall& call)
{
    const double a = number(call, 0).asFloat(), b = number(call, 1).asFloat();
    if (b == 0) throw MelError("fmod: the divisor must not be 0.");
    // The result takes the sign of the first argument: fmod -7 3 gives -1, not 2.
    call.result = Value(std::fmod(a, b));
}

// clamp LOW HIGH VALUE, as MEL orders them.
void clampCommand(CommandCall& call)
{
    const double low = number(call, 0).asFloat(), high = number(call, 1).asFloat();
    const double v = number(call, 2).asFloat();
    // std::clamp is undefined when the bounds are reversed, so this must be checked before the
    // call. With bounds 0 and 10, the value 12 becomes 10.
    if (low > high)
        throw MelError("clamp: the lower bound " + formatFloat(low) + " is above the upper bound " + formatFloat(high) + ".");
    call.result = Value(std::clamp(v, low, high));
}

// Vector commands take vectors; a number is not silently widened to <<v, v, v>>.
Vec3 vectorArg(const CommandCall& call, size_t index)
{
    const Value& v = call.args[index];
    if (v.type() != Type::Vector)
        throw MelError(call.name + ": argument " + std::to_string(index + 1) + " must be a vector, not " +
                       typeName(v.type()) + ".");
    return v.get<Vec3>();
}

double lengthOf(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void magCommand(CommandCall& call) { call.result = Value(lengthOf(vectorArg(call, 0))); }

// unit of the zero vector is the zero vector: there is no direction to keep.
void unitCommand(CommandCall& call)
{
    const Vec3 v = vectorArg(call, 0);
    const double length = lengthOf(v);
    // The test keeps the zero vector from being divided by 0. For <<3, 0, 4>> the length is 5 and
    // the result <<0.6, 0, 0.8>>.
    call.result = length > 0 ? Value(Vec3{v.x / length, v.y / length, v.z / length}) : Value(Vec3{});
}

void crossCommand(CommandCall& call)
{
    const Vec3 a = vectorArg(call, 0), b = vectorArg(call, 1);
    // The order of the arguments matters: <<1, 0, 0>> with <<0, 1, 0>> gives <<0, 0, 1>>, and
    // swapping them flips the sign.
    call.result = Value(Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}

void dotCommand(CommandCall& call)
{
    const Vec3 a = vectorArg(call, 0), b = vectorArg(call, 1);
    call.result = Value(a.x * b.x + a.y * b.y + a.z * b.z);
}

void registerRows()
{
    CommandTable& table = CommandTable::instance();
    table.add(builtinRow("abs", "abs NUMBER|VECTOR", 1, 1, absCommand));
    table.add(builtinRow("floor", "floor NUMBER", 1, 1, unaryFloat<floorOf>));
    table.add(builtinRow("ceil", "ceil NUMBER", 1, 1, unaryFloat<ceilOf>));
    table.add(builtinRow("sqrt", "sqrt NUMBER", 1, 1, sqrtCommand));
    table.add(builtinRow("pow", "pow BASE EXPONENT", 2, 2, powCommand));
    table.add(builtinRow("min", "min NUMBER NUMBER", 2, 2, minMax<true>));
    table.add(builtinRow("max", "max NUMBER NUMBER", 2, 2, minMax<false>));
    table.add(builtinRow("sort", "sort ARRAY", 1, 1, sortCommand));
    table.add(builtinRow("sin", "sin RADIANS", 1, 1, unaryFloat<sinOf>));
    table.add(builtinRow("cos", "cos RADIANS", 1, 1, unaryFloat<cosOf>));
    table.add(builtinRow("tan", "tan RADIANS", 1, 1, unaryFloat<tanOf>));
    table.add(builtinRow("atan2", "atan2 Y X", 2, 2, binaryFloat<atan2Of>));
    table.add(builtinRow("hypot", "hypot A B", 2, 2, binaryFloat<hypotOf>));
    table.add(builtinRow("exp", "exp NUMBER", 1, 1, unaryFloat<expOf>));
    table.add(builtinRow("log", "log NUMBER", 1, 1, logCommand));
    table.add(builtinRow("sign", "sign NUMBER", 1, 1, unaryFloat<signOf>));
    table.add(builtinRow("clamp", "clamp LOW HIGH NUMBER", 3, 3, clampCommand));
    table.add(builtinRow("fmod", "fmod NUMBER DIVISOR", 2, 2, fmodCommand));
    table.add(builtinRow("trunc", "trunc NUMBER", 1, 1, unaryFloat<truncOf>));
    // The conversion functions serve directly as template arguments, so they must keep a form that
    // takes and returns a double.
    table.add(builtinRow("deg_to_rad", "deg_to_rad DEGREES", 1, 1, unaryFloat<math::radians>));
    table.add(builtinRow("rad_to_deg", "rad_to_deg RADIANS", 1, 1, unaryFloat<math::degrees>));
    table.add(builtinRow("mag", "mag VECTOR", 1, 1, magCommand));
    table.add(builtinRow("unit", "unit VECTOR", 1, 1, unitCommand));
    table.add(builtinRow("cross", "cross VECTOR VECTOR", 2, 2, crossCommand));
    table.add(builtinRow("dot", "dot VECTOR VECTOR", 2, 2, dotCommand));
}

// Hands the rows over for the Commands stage; registerRows is called from nowhere else.
const InitHook hook(InitStage::Commands, registerRows);

} // namespace
} // namespace dvhost::mel
