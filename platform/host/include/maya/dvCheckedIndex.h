#pragma once
// Element access of the API's arrays. An index past the end is the caller's
// fault: it asserts in builds with assertions, as the math values' indices do,
// instead of reading past the array.

#include <cassert>

template <class Items>
decltype(auto) dvCheckedElement(Items& items, unsigned int index)
{
    assert(index < items.size() && "array index out of range");
    return items[index];
}
