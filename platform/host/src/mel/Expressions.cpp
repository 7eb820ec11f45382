// Expressions of the evaluator: variables, elements, operators, assignments, literals.
#include "mel/Arrays.h"
#include "mel/Interpreter.h"
#include "mel/MelError.h"
#include "mel/Operators.h"

namespace dvhost::mel {
namespace {

std::string quotedVariable(const std::string& name) { return "\"$" + name + "\""; }

// Returns the same reference it was given, so the caller goes on working with the variable itself.
Value& requireArray(Value& v, const std::string& name)
{
    if (!v.isArray())
        throw MelError(quotedVariable(name) + " is not an array (it is " + typeName(v.type()) + "), so it cannot be indexed.");
    return v;
}

bool isNumber(const Value& v) { return v.type() == Type::Int || v.type() == Type::Float; }

} // namespace

// Operands come back through here rather than through evalExpression, so each nested level is
// counted. The counter is shared with exec: in a block statement holding 1 + 2, the block, the
// statement, the sum and an operand make four levels.
Value Interpreter::eval(const Expr& expr)
{
    struct Depth {
        explicit Depth(int& d) : depth(d)
        {
            // Throwing before the increment keeps the count right, since the destructor does not
            // run for an object whose constructor threw.
            if (depth >= kMaxEvalDepth)
                throw MelError("Recursion limit reached: more than " + std::to_string(kMaxEvalDepth) +
                               " levels of nested statements and expressions.");
            ++depth;
        }
        ~Depth() { --depth; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
        int& depth;
    } depth(m_evalDepth);
    return evalExpression(expr);
}

Value Interpreter::evalExpression(const Expr& expr)
{
    switch (expr.kind) {
    case ExprKind::Literal: return static_cast<const LiteralExpr&>(expr).value;
    case ExprKind::Variable: return lookupOrFail(static_cast<const VariableExpr&>(expr).name);
    case ExprKind::Index: {
        const auto& e = static_cast<const IndexExpr&>(expr);
        return readElement(e, evalIndex(e));
    }
    case ExprKind::Component: return evalComponent(static_cast<const ComponentExpr&>(expr));
    case ExprKind::Unary: {
        const auto& e = static_cast<const UnaryExpr&>(expr);
        return unaryOp(e.op, eval(*e.operand));
    }
    case ExprKind::Binary: {
        const auto& e = static_cast<const BinaryExpr&>(expr);
        // The right side is evaluated only when the left one has not settled the answer, so its
        // side effects may not happen.
        if (e.op == Op::And) return Value(truth(*e.lhs) && truth(*e.rhs));
        if (e.op == Op::Or) return Value(truth(*e.lhs) || truth(*e.rhs));
        // The left side gets its own statement because C++ does not fix the order in which
        // function arguments are evaluated.
        Value lhs = eval(*e.lhs);
        return binaryOp(e.op, lhs, eval(*e.rhs));
    }
    case ExprKind::Ternary: {
        const auto& e = static_cast<const TernaryExpr&>(expr);
        return truth(*e.condition) ? eval(*e.then) : eval(*e.otherwise);
    }
    case ExprKind::Assign: return evalAssign(static_cast<const AssignExpr&>(expr));
    case ExprKind::IncDec: return evalIncDec(static_cast<const IncDecExpr&>(expr));
    case ExprKind::ArrayLiteral: return evalArrayLiteral(static_cast<const ArrayLiteralExpr&>(expr));
    case ExprKind::VectorLiteral: {
        const auto& e = static_cast<const VectorLiteralExpr&>(expr);
        double xyz[3];
        for (int i = 0; i < 3; ++i) {
            const Value c = eval(*e.components[i]);
            if (c.isArray() || c.type() == Type::Vector)
                throw MelError(std::string("A vector component must be a number, not ") + typeName(c.type()) + ".");
            xyz[i] = c.asFloat();
        }
        return Value(Vec3{xyz[0], xyz[1], xyz[2]});
    }
    case ExprKind::Call: return evalCall(static_cast<const CallExpr&>(expr));
    }
    return Value();
}

// Checks the range on the float and truncates last: 2.7 selects element 2, while -0.5 is refused
// instead of becoming 0.
size_t Interpreter::evalIndex(const IndexExpr& e)
{
    const Value index = eval(*e.index);
    if (index.isArray() || index.type() == Type::Vector)
        throw MelError(std::string("An array index must be a number, not ") + typeName(index.type()) + ".");
    const double position = index.asFloat();
    if (position < 0)
        throw MelError("Array index " + index.asString() + " of " + quotedVariable(e.name) + " is negative.");
    // The negated comparison also rejects NaN, for which the conversion to size_t would be
    // undefined. The highest index accepted is 16777215.
    if (!(position < static_cast<double>(kMaxArrayElements)))
        throw MelError("Array index " + index.asString() + " of " + quotedVariable(e.name) + " is beyond the limit of " +
                       std::to_string(kMaxArrayElements) + " elements.");
    return static_cast<size_t>(position);
}

Value Interpreter::readElement(const IndexExpr& e, size_t index)
{
    const Value& array = requireArray(lookupOrFail(e.name), e.name);
    // Reading past the end gives the element type's zero, as MEL does; only assignment grows an array.
    if (index >= array.size()) return Value::zero(Value::elementType(array.type()));
    return arrayElement(array, index);
}

// Creates or grows the array as needed. With $a undeclared, storing an int at index 3 declares an
// int array here and resizes it to four elements.
Value Interpreter::writeElement(const IndexExpr& e, size_t index, Value value)
{
    Value* array = lookup(e.name);
    if (!array) {
        const Type arrayType = Value::arrayType(value.type());
        if (arrayType == Type::None)
            throw MelError("Cannot make " + quotedVariable(e.name) + " an array of " + typeName(value.type()) + ".");
        array = &declareHere(e.name, Value::zero(arrayType));
    }
    requireArray(*array, e.name);
    // The index comes from evalIndex and is below the limit, so index + 1 neither overflows nor
    // exceeds kMaxArrayElements.
    if (index >= array->size()) resizeArray(*array, index + 1);
    setArrayElement(*array, index, value);
    // Reads the element back, so the value of the expression is what the array now holds and not
    // what was passed in.
    return arrayElement(*array, index);
}

Value Interpreter::evalComponent(const ComponentExpr& e)
{
    const Value base = eval(*e.base);
    if (base.type() != Type::Vector)
        throw MelError(std::string("Component .") + char('x' + e.axis) + " needs a vector, not " + typeName(base.type()) + ".");
    const Vec3& v = base.get<Vec3>();
    return Value(e.axis == 0 ? v.x : e.axis == 1 ? v.y : v.z);
}

Value Interpreter::evalAssign(const AssignExpr& e)
{
    if (e.target->kind == ExprKind::Variable) {
        const std::string& name = static_cast<const VariableExpr&>(*e.target).name;
        Value value = eval(*e.value);
        // The variable is read after the right side has run. With $a at 1, $a += ($a = 3)
        // therefore adds 3 to 3 and stores 6.
        if (e.op != Op::Assign) value = binaryOp(e.op, lookupOrFail(name), value);
        return assignVariable(name, std::move(value));
    }
    const auto& target = static_cast<const IndexExpr&>(*e.target);
    // The index is evaluated once, before the right side, and serves both the read and the write,
    // so a side effect such as $i++ in the brackets happens once. The array itself is looked up by
    // name again afterwards, as the right side may have changed it.
    const size_t index = evalIndex(target);
    Value value = eval(*e.value);
    // This has to come before binaryOp and writeElement; for plain variables assignVariable and
    // declareHere make the same check.
    if (value.isNone()) throw MelError("Cannot assign a command result with no value to an element of " + quotedVariable(target.name) + ".");
    if (e.op != Op::Assign) value = binaryOp(e.op, readElement(target, index), value);
    return writeElement(target, index, std::move(value));
}

Value Interpreter::evalIncDec(const IncDecExpr& e)
{
    const Value one(1);
    const Op op = e.increment ? Op::Add : Op::Subtract;
    const char* opName = e.increment ? "++" : "--";
    if (e.target->kind == ExprKind::Variable) {
        const std::string& name = static_cast<const VariableExpr&>(*e.target).name;
        Value& v = lookupOrFail(name);
        if (!isNumber(v)) throw MelError(std::string(opName) + " needs an int or float variable; " + quotedVariable(name) + " is " + typeName(v.type()) + ".");
        // The copy is needed because v refers to the variable that the next line overwrites. With
        // $i at 5, $i++ yields 5 and ++$i yields 6.
        const Value old = v;
        v = binaryOp(op, v, one);
        return e.prefix ? v : old;
    }
    const auto& target = static_cast<const IndexExpr&>(*e.target);
    const size_t index = evalIndex(target);
    // An index past the end reads as zero, so $a[4]++ on an int array of two elements stores 1 at
    // index 4 and leaves five elements. An undeclared array fails here and is not created.
    const Value old = readElement(target, index);
    if (!isNumber(old)) throw MelError(std::string(opName) + " needs an int or float element; " + quotedVariable(target.name) + " is " + typeName(lookupOrFail(target.name).type()) + ".");
    const Value updated = writeElement(target, index, binaryOp(op, old, one));
    return e.prefix ? updated : old;
}

// Works in two passes, because the array's type is known only after the last element has been
// evaluated. The values are held in a vector until then; {1, 2.5} becomes a float array.
Value Interpreter::evalArrayLiteral(const ArrayLiteralExpr& e)
{
    std::vector<Value> elements;
    elements.reserve(e.elements.size());
    // Starting from the narrowest kind also settles the empty literal, which becomes an int array
    // with no elements.
    Type element = Type::Int;
    for (const ExprPtr& expr : e.elements) {
        Value v = eval(*expr);
        if (v.isArray() || v.isNone())
            throw MelError(std::string("An array element must be a single value, not ") + typeName(v.type()) + ".");
        // The widest kind among the elements wins: string over vector over float over int.
        if (v.type() == Type::String) element = Type::String;
        else if (v.type() == Type::Vector && element != Type::String) element = Type::Vector;
        else if (v.type() == Type::Float && element == Type::Int) element = Type::Float;
        elements.push_back(std::move(v));
    }
    Value array = Value::zero(Value::arrayType(element));
    resizeArray(array, elements.size());
    for (size_t i = 0; i < elements.size(); ++i) setArrayElement(array, i, elements[i]);
    return array;
}

} // namespace dvhost::mel
