/*
 * Wraps one std::string so that API calls can pass text around as a value. A null C string counts
 * as empty text: the inline construction, assignment, appending and comparison from a const char*
 * each test the pointer before std::string sees it, since std::string itself must not be given
 * null. Both accessors to the raw characters lend the same buffer.
 */
#pragma once
// A text, held as UTF-8 bytes.

#include <string>

#include <maya/MApiExport.h>
#include <maya/MStatus.h>

class MStringArray;

class DV_API MString {
public:
    MString() = default;
    MString(const char* text) : m_text(text ? text : "") {}
    // Takes exactly length bytes without looking for a terminator, so text must have that many; a
    // zero byte among them is kept.
    MString(const char* text, int length) : m_text(text ? std::string(text, static_cast<size_t>(length)) : std::string()) {}
    MString(const std::string& text) : m_text(text) {}
    MString(std::string&& text) : m_text(std::move(text)) {}

    // The pointer belongs to this object and holds only until the text is changed or the object is
    // destroyed.
    const char* asChar() const { return m_text.c_str(); }
    const char* asUTF8() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    // Counts bytes, not characters: "é" takes two bytes in UTF-8 and so adds 2.
    unsigned int length() const { return static_cast<unsigned int>(m_text.size()); }
    unsigned int numChars() const { return length(); }
    bool isEmpty() const { return m_text.empty(); }
    void clear() { m_text.clear(); }

    MString& operator=(const char* text) { m_text = text ? text : ""; return *this; }
    MString& operator+=(const MString& other) { m_text += other.m_text; return *this; }
    MString& operator+=(const char* other) { m_text += other ? other : ""; return *this; }
    MString& operator+=(char c) { m_text += c; return *this; }
    MString& operator+=(int value);
    MString& operator+=(double value);

    bool operator==(const MString& other) const { return m_text == other.m_text; }
    bool operator!=(const MString& other) const { return m_text != other.m_text; }
    bool operator==(const char* other) const { return m_text == (other ? other : ""); }
    bool operator!=(const char* other) const { return !(*this == other); }
    // Orders by byte value, not by the rules of a language: "Z" (90) comes before "a" (97).
    bool operator<(const MString& other) const { return m_text < other.m_text; }

    // Number conversions: the whole text (surrounding blanks allowed) must be a number.
    bool isInt() const;
    bool isDouble() const;
    int asInt() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }

    // The characters from start to end inclusive, clamped to the text.
    MString substring(int start, int end) const;
    int index(char c) const;
    int rindex(char c) const;
    MString toLowerCase() const;
    MString toUpperCase() const;
    MStatus split(char separator, MStringArray& parts) const;

    // printf-style formatting into a new text of whatever length the result has.
    static MString format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

private:
    std::string m_text;
};

DV_API MString operator+(const MString& a, const MString& b);
DV_API MString operator+(const MString& a, const char* b);
DV_API MString operator+(const char* a, const MString& b);
