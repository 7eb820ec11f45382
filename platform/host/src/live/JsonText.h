#pragma once
// Writing the live view's JSON messages: numbers in their shortest exact form
// (the page reads back the very doubles the host holds) or, for what the page
// only draws, in the shortest form of the float it draws with; strings
// escaped. The messages are big (a frame of ten thousand matrices), so they
// are appended to one string rather than built as a tree first.

#include <string>
#include <string_view>

#include <maya/MMatrix.h>

namespace dvhost::live {

// The digits a number is written with: all a double needs to be read back
// exactly, or those of the nearest float (the page draws objects in floats:
// their points and matrices need no more, and take half the text or less).
enum class Digits { Double, Float };

class JsonText {
public:
    // Separates array elements and object members: call before each one.
    JsonText& comma();
    JsonText& raw(std::string_view text);
    // Non-finite values are written as null; whole numbers (below 2^53) as
    // integers, exactly; a value beyond a float's range exactly in any case.
    JsonText& number(double value, Digits digits = Digits::Double);
    JsonText& string(std::string_view text);
    JsonText& boolean(bool value) { return raw(value ? "true" : "false"); }
    // "name": (preceded by a comma unless it is the first member).
    JsonText& key(std::string_view name);
    // Sixteen numbers, row by row, as MMatrix holds them.
    JsonText& matrix(const MMatrix& m, Digits digits = Digits::Double);
    JsonText& open(char bracket);
    JsonText& close(char bracket);

    void reserve(size_t bytes) { m_text.reserve(bytes); }
    const std::string& text() const { return m_text; }
    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
    bool m_first = true; // nothing written yet in the innermost array or object
};

} // namespace dvhost::live
