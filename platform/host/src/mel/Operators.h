#pragma once
// MEL's operators on values, as pure functions. Errors are MelError.
//
// - int op int stays int (32-bit, wrapping); with a float the result is float.
// - + with a string on either side concatenates the texts.
// - Vectors: + and - work by component (a number on the other side applies to
//   each component), vector * vector is the dot product, vector * number and
//   vector / number scale, vector ^ vector is the cross product.
// - Comparisons give int 0 or 1; == and != compare strings as texts when either
//   side is a string, vectors by component; < > <= >= on vectors are errors.
// - Division or modulo by zero is an error, for floats too.
// - Arrays take no operators.

#include "mel/Ast.h"
#include "mel/Value.h"

namespace dvhost::mel {

Value binaryOp(Op op, const Value& lhs, const Value& rhs);
Value unaryOp(Op op, const Value& operand); // Negate or Not
bool valuesEqual(const Value& lhs, const Value& rhs);

} // namespace dvhost::mel
