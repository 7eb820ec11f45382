/*
 * Implements number parsing, searching, case change, splitting and printf-style formatting on the
 * std::string inside MString. The conversions to numbers first ask isInt and isDouble, and give 0
 * for text that passes neither. Positions and lengths count bytes, so a character encoded in
 * several bytes takes up several positions.
 */
#include <maya/MString.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <maya/MStringArray.h>

namespace {

// Lets " 42 " count as a number: strtol skips blanks in front but stops at those behind, which the
// end tests would reject.
std::string trimmed(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

} // namespace

MString& MString::operator+=(int value)
{
    m_text += std::to_string(value);
    return *this;
}

MString& MString::operator+=(double value)
{
    char buffer[64];
    // Seventeen significant digits are enough to read the same double back, so 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    m_text += buffer;
    return *this;
}

bool MString::isInt() const
{
    std::string t = trimmed(m_text);
    // On empty text strtol leaves end at the terminator, which the test below would take for a
    // complete number.
    if (t.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an older error would make a good
    // number fail.
    errno = 0;
    long v = std::strtol(t.c_str(), &end, 10);
    // A long can be wider than an int, hence the explicit range: 2147483648 is refused even where
    // strtol can hold it. Text such as "12a" fails because end stops at the "a".
    return errno == 0 && *end == '\0' && v >= INT32_MIN && v <= INT32_MAX;
}

bool MString::isDouble() const
{
    std::string t = trimmed(m_text);
    if (t.empty()) return false;
    char* end = nullptr;
    std::strtod(t.c_str(), &end);
    return *end == '\0';
}

int MString::asInt() const
{
    std::string t = trimmed(m_text);
    // Text that is a number but not an int goes through double and is cut toward zero: "3.9" gives
    // 3 and "-3.9" gives -3.
    return isInt() ? static_cast<int>(std::strtol(t.c_str(), nullptr, 10))
                   : (isDouble() ? static_cast<int>(std::strtod(t.c_str(), nullptr)) : 0);
}

double MString::asDouble() const
{
    std::string t = trimmed(m_text);
    return isDouble() ? std::strtod(t.c_str(), nullptr) : 0.0;
}

// The end position is inclusive, so (1, 3) on "abcdef" gives "bcd". Bounds outside the text are
// clamped first, and a range that is then empty gives an empty string.
MString MString::substring(int start, int end) const
{
    int size = static_cast<int>(m_text.size());
    start = std::max(start, 0);
    end = std::min(end, size - 1);
    if (start > end) return MString();
    return MString(m_text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start + 1)));
}

int MString::index(char c) const
{
    size_t i = m_text.find(c);
    return i == std::string::npos ? -1 : static_cast<int>(i);
}

int MString::rindex(char c) const
{
    size_t i = m_text.rfind(c);
    return i == std::string::npos ? -1 : static_cast<int>(i);
}

MString MString::toLowerCase() const
{
    std::string s = m_text;
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return MString(std::move(s));
}

MString MString::toUpperCase() const
{
    std::string s = m_text;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return MString(std::move(s));
}

MStatus MString::split(char separator, MStringArray& parts) const
{
    parts.clear();
    size_t start = 0;
    while (start <= m_text.size()) {
        size_t next = m_text.find(separator, start);
        if (next == std::string::npos) next = m_text.size();
        // Empty pieces are dropped, so "a//b/" split at "/" gives "a" and "b".
        if (next > start) parts.append(MString(m_text.substr(start, next - start)));
        start = next + 1;
    }
    return MStatus::kSuccess;
}

MString MString::format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The measuring pass uses up the list it reads, so it gets a copy and args stays fresh for the
    // writing pass.
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        text.resize(static_cast<size_t>(size));
        // size leaves out the terminator, which the extra byte lets vsnprintf write over the
        // string's own closing null.
        std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    }
    va_end(args);
    return MString(std::move(text));
}

MString operator+(const MString& a, const MString& b) { return MString(a.str() + b.str()); }
MString operator+(const MString& a, const char* b) { return MString(a.str() + (b ? b : "")); }
MString operator+(const char* a, const MString& b) { return MString(std::string(a ? a : "") + b.str()); }
