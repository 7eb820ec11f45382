/*
 * Appends JSON piece by piece to one string, with a single flag, m_first, deciding whether the
 * next comma() writes anything. Opening a bracket or writing a key sets the flag; writing a value
 * or closing a bracket clears it. Nesting is not checked, so callers must pair brackets and call
 * comma() before each array element.
 */
#include "live/JsonText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace dvhost::live {

JsonText& JsonText::comma()
{
    if (!m_first) m_text.push_back(',');
    m_first = false;
    return *this;
}

JsonText& JsonText::raw(std::string_view text)
{
    // Appended unescaped, so the text must already be valid JSON.
    m_text += text;
    m_first = false;
    return *this;
}

JsonText& JsonText::number(double value, Digits digits)
{
    if (!std::isfinite(value)) return raw("null");
    char buffer[32];
    // Whole numbers (most of a matrix: its 0s and 1s) as integers, which is
    // the same text and several times quicker to make; -0 keeps its sign below.
    constexpr double kExactIntegers = 9007199254740992.0; // 2^53
    // Negative zero is kept out because the cast to long long would drop its sign.
    if (value == std::trunc(value) && std::abs(value) < kExactIntegers && !(value == 0 && std::signbit(value))) {
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
        m_text.append(buffer, error == std::errc() ? end : buffer);
        m_first = false;
        return *this;
    }
    const auto single = static_cast<float>(value);
    // One third takes "0.33333334" as a float and "0.3333333333333333" as a double. A value that
    // turns infinite as a float, such as 1e39, falls back to the double's digits.
    const auto [end, error] = digits == Digits::Float && std::isfinite(single)
                                  ? std::to_chars(buffer, buffer + sizeof buffer, single)
                                  : std::to_chars(buffer, buffer + sizeof buffer, value);
    m_text.append(buffer, error == std::errc() ? end : buffer);
    m_first = false;
    return *this;
}

JsonText& JsonText::string(std::string_view text)
{
    m_text += '"';
    // Names rarely need escaping: what needs none is appended a run at a time.
    auto plain = [](char c) { return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20; };
    // For a"b this appends a, then the escaped quote, then b. Bytes from 0x80 up count as plain,
    // so UTF-8 passes through unchanged.
    for (auto at = text.begin(); at != text.end();) {
        const auto run = std::find_if_not(at, text.end(), plain);
        m_text.append(at, run);
        if (run == text.end()) break;
        const char c = *run;
        if (c == '"' || c == '\\') {
            m_text += '\\';
            m_text += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            m_text += escaped;
        }
        at = run + 1;
    }
    m_text += '"';
    m_first = false;
    return *this;
}

JsonText& JsonText::key(std::string_view name)
{
    comma();
    string(name);
    m_text += ':';
    m_first = true; // the value that follows takes no comma
    return *this;
}

JsonText& JsonText::matrix(const MMatrix& m, Digits digits)
{
    open('[');
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) comma().number(m(r, c), digits);
    return close(']');
}

JsonText& JsonText::open(char bracket)
{
    m_text += bracket;
    m_first = true;
    return *this;
}

JsonText& JsonText::close(char bracket)
{
    m_text += bracket;
    // The closed array or object is itself a value in the one around it, so what follows there
    // needs a comma; this is why no stack of flags is kept.
    m_first = false;
    return *this;
}

} // namespace dvhost::live
