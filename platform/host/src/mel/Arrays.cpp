/*
 * Reads, writes and resizes array values by switching on the runtime type to reach the std::vector
 * inside. Indexing is unchecked, so an index past the end is undefined behaviour; growth has to
 * come before the write.
 */
#include "mel/Arrays.h"

namespace dvhost::mel {

Value arrayElement(const Value& array, size_t index)
{
    switch (array.type()) {
    case Type::IntArray: return Value(array.get<std::vector<int>>()[index]);
    case Type::FloatArray: return Value(array.get<std::vector<double>>()[index]);
    case Type::StringArray: return Value(array.get<std::vector<std::string>>()[index]);
    case Type::VectorArray: return Value(array.get<std::vector<Vec3>>()[index]);
    // A value that is not one of the four array types yields a default Value instead of an error.
    default: return Value();
    }
}

void setArrayElement(Value& array, size_t index, const Value& value)
{
    // Converting first means a value that cannot be converted throws before the array is touched.
    const Value converted = value.convertedTo(Value::elementType(array.type()));
    switch (array.type()) {
    case Type::IntArray: array.get<std::vector<int>>()[index] = converted.get<int>(); break;
    case Type::FloatArray: array.get<std::vector<double>>()[index] = converted.get<double>(); break;
    case Type::StringArray: array.get<std::vector<std::string>>()[index] = converted.get<std::string>(); break;
    case Type::VectorArray: array.get<std::vector<Vec3>>()[index] = converted.get<Vec3>(); break;
    default: break;
    }
}

void resizeArray(Value& array, size_t size)
{
    // Existing elements up to the new size are kept: growing {4, 5} to four gives {4, 5, 0, 0},
    // and new strings are empty.
    switch (array.type()) {
    case Type::IntArray: array.get<std::vector<int>>().resize(size); break;
    case Type::FloatArray: array.get<std::vector<double>>().resize(size); break;
    case Type::StringArray: array.get<std::vector<std::string>>().resize(size); break;
    case Type::VectorArray: array.get<std::vector<Vec3>>().resize(size); break;
    default: break;
    }
}

} // namespace dvhost::mel
