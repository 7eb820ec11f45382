// Built-in math commands and sort.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Init.h"
#include "mel/Builtins.h"
#include "mel/MelError.h"

namespace dvhost::mel {
namespace {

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
    if (v.type() == Type::Vector) {
        const Vec3 a = v.get<Vec3>();
        call.result = Value(Vec3{std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)});
    } else if (number(call, 0).type() == Type::Int) {
        const long long i = v.get<int>();
        call.result = Value(static_cast<int>(std::min(std::llabs(i), 2147483647LL)));
    } else {
        call.result = Value(std::fabs(v.asFloat()));
    }
}

template <double (*F)(double)>
void unaryFloat(CommandCall& call)
{
    call.result = Value(F(number(call, 0).asFloat()));
}

void sqrtCommand(CommandCall& call)
{
    const double v = number(call, 0).asFloat();
    if (v < 0) throw MelError("sqrt: the argument must not be negative (" + formatFloat(v) + ").");
    call.result = Value(std::sqrt(v));
}

void powCommand(CommandCall& call)
{
    call.result = Value(std::pow(number(call, 0).asFloat(), number(call, 1).asFloat()));
}

template <bool Smaller>
void minMax(CommandCall& call)
{
    const Value& a = number(call, 0);
    const Value& b = number(call, 1);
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
    Value sorted = arrayArg(call, 0);
    switch (sorted.type()) {
    case Type::IntArray: std::sort(sorted.get<std::vector<int>>().begin(), sorted.get<std::vector<int>>().end()); break;
    case Type::FloatArray: {
        auto& values = sorted.get<std::vector<double>>();
        // NaN last, so the order is strict and sort stays well defined.
        std::sort(values.begin(), values.end(), [](double a, double b) {
            if (std::isnan(a)) return false;
            return std::isnan(b) || a < b;
        });
        break;
    }
    case Type::StringArray:
        std::sort(sorted.get<std::vector<std::string>>().begin(), sorted.get<std::vector<std::string>>().end());
        break;
    default: throw MelError(std::string("sort: cannot sort a ") + typeName(sorted.type()) + ".");
    }
    call.result = std::move(sorted);
}

double floorOf(double v) { return std::floor(v); }
double ceilOf(double v) { return std::ceil(v); }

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
}

const InitHook hook(InitStage::Commands, registerRows);

} // namespace
} // namespace dvhost::mel
