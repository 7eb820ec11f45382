/*
 * Applies one operator to values that are already evaluated and returns a new value, or throws
 * MelError. binaryOp first refuses arrays and empty results, sends comparisons and logic off, then
 * picks by type: text joining, vectors, ints, and last floats for mixed numbers. The order of
 * these tests decides what a mixed pair does, so it must be kept. valuesEqual makes the same
 * operand checks itself because it can be called on its own.
 */
#include "mel/Operators.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "mel/MelError.h"

namespace dvhost::mel {
namespace {

bool isNumber(const Value& v) { return v.type() == Type::Int || v.type() == Type::Float; }

[[noreturn]] void notFor(Op op, const Value& v, const char* what)
{
    throw MelError(std::string("Operator ") + opText(op) + " cannot be used with " + what + " (" + typeName(v.type()) +
                   ").");
}

void checkOperand(Op op, const Value& v)
{
    if (v.isArray()) notFor(op, v, "arrays");
    if (v.isNone()) throw MelError(std::string("Operator ") + opText(op) + ": a command result with no value was used.");
}

// 32-bit wrapping, as MEL's ints do (computed wide, so no signed overflow).
int wrap(int64_t v) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Sums and products are formed in 64 bits, where two ints cannot overflow, then cut to 32:
// 2147483647 + 1 gives -2147483648.
Value intArithmetic(Op op, int a, int b)
{
    switch (op) {
    case Op::Add: return Value(wrap(int64_t(a) + b));
    case Op::Subtract: return Value(wrap(int64_t(a) - b));
    case Op::Multiply: return Value(wrap(int64_t(a) * b));
    case Op::Divide:
        if (b == 0) throw MelError("Division by zero.");
        // Truncates toward zero: -7 / 2 is -3. The wide type matters here too: -2147483648 / -1
        // would overflow an int, but wraps back to -2147483648.
        return Value(wrap(int64_t(a) / b));
    case Op::Modulo:
        if (b == 0) throw MelError("Modulo by zero.");
        return Value(wrap(int64_t(a) % b));
    default: break;
    }
    throw MelError(std::string("Operator ") + opText(op) + " cannot be used with ints.");
}

Value floatArithmetic(Op op, double a, double b)
{
    switch (op) {
    case Op::Add: return Value(a + b);
    case Op::Subtract: return Value(a - b);
    case Op::Multiply: return Value(a * b);
    case Op::Divide:
        if (b == 0.0) throw MelError("Division by zero.");
        return Value(a / b);
    case Op::Modulo:
        if (b == 0.0) throw MelError("Modulo by zero.");
        // The result takes the sign of the dividend: -7.5 % 2 gives -1.5.
        return Value(std::fmod(a, b));
    default: break;
    }
    throw MelError(std::string("Operator ") + opText(op) + " cannot be used with floats.");
}

Value vectorArithmetic(Op op, const Value& lhs, const Value& rhs)
{
    // A number is widened to a vector with the same value in each component, so one formula serves
    // both forms.
    const Vec3 a = lhs.asVector();
    const Vec3 b = rhs.asVector();
    const bool bothVectors = lhs.type() == Type::Vector && rhs.type() == Type::Vector;
    switch (op) {
    case Op::Add: return Value(Vec3{a.x + b.x, a.y + b.y, a.z + b.z});
    case Op::Subtract: return Value(Vec3{a.x - b.x, a.y - b.y, a.z - b.z});
    case Op::Multiply:
        // <<1,2,3>> * <<4,5,6>> is the float 4 + 10 + 18 = 32, not a vector.
        if (bothVectors) return Value(a.x * b.x + a.y * b.y + a.z * b.z);
        return Value(Vec3{a.x * b.x, a.y * b.y, a.z * b.z});
    case Op::Divide:
        if (rhs.type() == Type::Vector) throw MelError("Operator / cannot divide by a vector.");
        // The divisor is a plain number here, so its components are equal and testing x covers all
        // three.
        if (b.x == 0.0) throw MelError("Division by zero.");
        return Value(Vec3{a.x / b.x, a.y / b.y, a.z / b.z});
    case Op::Cross:
        if (!bothVectors) break;
        return Value(Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
    default: break;
    }
    throw MelError(std::string("Operator ") + opText(op) + " cannot be used with vectors.");
}

int compareTexts(const std::string& a, const std::string& b) { return a.compare(b); }

Value comparison(Op op, const Value& lhs, const Value& rhs)
{
    if (op == Op::Equal) return Value(valuesEqual(lhs, rhs));
    if (op == Op::NotEqual) return Value(!valuesEqual(lhs, rhs));
    if (lhs.type() == Type::Vector || rhs.type() == Type::Vector)
        throw MelError(std::string("Operator ") + opText(op) + " cannot compare vectors.");
    int order;
    // One string is enough to compare as texts, so 10 < "9" holds because '1' sorts before '9'.
    if (lhs.type() == Type::String || rhs.type() == Type::String) {
        order = compareTexts(lhs.asString(), rhs.asString());
    } else if (lhs.type() == Type::Int && rhs.type() == Type::Int) {
        order = lhs.get<int>() < rhs.get<int>() ? -1 : lhs.get<int>() > rhs.get<int>() ? 1 : 0;
    } else {
        const double a = lhs.asFloat(), b = rhs.asFloat();
        // NaN has no order; without this it would fall through to 0 and pass as equal for <= and
        // >=.
        if (std::isnan(a) || std::isnan(b)) return Value(false);
        order = a < b ? -1 : a > b ? 1 : 0;
    }
    switch (op) {
    case Op::Less: return Value(order < 0);
    case Op::LessEqual: return Value(order <= 0);
    case Op::Greater: return Value(order > 0);
    default: return Value(order >= 0);
    }
}

} // namespace

bool valuesEqual(const Value& lhs, const Value& rhs)
{
    checkOperand(Op::Equal, lhs);
    checkOperand(Op::Equal, rhs);
    // Strings are tested first, so a vector and a string are compared as texts rather than
    // refused.
    if (lhs.type() == Type::String || rhs.type() == Type::String) return lhs.asString() == rhs.asString();
    if (lhs.type() == Type::Vector || rhs.type() == Type::Vector) return lhs.asVector() == rhs.asVector();
    if (lhs.type() == Type::Int && rhs.type() == Type::Int) return lhs.get<int>() == rhs.get<int>();
    return lhs.asFloat() == rhs.asFloat();
}

Value binaryOp(Op op, const Value& lhs, const Value& rhs)
{
    checkOperand(op, lhs);
    checkOperand(op, rhs);
    switch (op) {
    case Op::Equal:
    case Op::NotEqual:
    case Op::Less:
    case Op::LessEqual:
    case Op::Greater:
    case Op::GreaterEqual: return comparison(op, lhs, rhs);
    // Both sides are already evaluated here, so this does not short-circuit; that is up to the
    // code that evaluates the operands.
    case Op::And: return Value(lhs.asBool() && rhs.asBool());
    case Op::Or: return Value(lhs.asBool() || rhs.asBool());
    default: break;
    }
    // Ahead of the string refusals below, since + is the one arithmetic operator strings take: "a"
    // + 1 gives "a1".
    if (op == Op::Add && (lhs.type() == Type::String || rhs.type() == Type::String))
        return Value(lhs.asString() + rhs.asString());
    if (lhs.type() == Type::String) notFor(op, lhs, "strings");
    if (rhs.type() == Type::String) notFor(op, rhs, "strings");
    if (lhs.type() == Type::Vector || rhs.type() == Type::Vector) return vectorArithmetic(op, lhs, rhs);
    // Only numbers get this far, so ^ is refused here, before the int and float routines are
    // chosen.
    if (op == Op::Cross) notFor(op, lhs, "numbers");
    if (lhs.type() == Type::Int && rhs.type() == Type::Int) return intArithmetic(op, lhs.get<int>(), rhs.get<int>());
    if (isNumber(lhs) && isNumber(rhs)) return floatArithmetic(op, lhs.asFloat(), rhs.asFloat());
    notFor(op, lhs, "this value");
}

Value unaryOp(Op op, const Value& operand)
{
    checkOperand(op, operand);
    if (op == Op::Not) return Value(!operand.asBool());
    switch (operand.type()) {
    // Negated in 64 bits: -2147483648 has no positive int and wraps to itself.
    case Type::Int: return Value(wrap(-int64_t(operand.get<int>())));
    case Type::Float: return Value(-operand.get<double>());
    case Type::Vector: {
        const Vec3 v = operand.get<Vec3>();
        return Value(Vec3{-v.x, -v.y, -v.z});
    }
    default: notFor(op, operand, "strings");
    }
}

} // namespace dvhost::mel
