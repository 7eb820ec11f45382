#pragma once
// Element access on array Values, for the evaluator (indexing, growth on
// assignment, for-in). Indices are checked by the caller.

#include <cstddef>

#include "mel/Value.h"

namespace dvhost::mel {

// The element at `index` of an array value (index < size()).
Value arrayElement(const Value& array, size_t index);
// Sets an element, converting the value to the element type; throws MelError when it does not convert.
void setArrayElement(Value& array, size_t index, const Value& value);
// Grows or shrinks an array, new elements zero.
void resizeArray(Value& array, size_t size);

} // namespace dvhost::mel
