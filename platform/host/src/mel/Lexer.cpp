/*
 * Turns MEL text into tokens on demand, one per call, for a parser that picks the reading mode
 * each time. Both next and nextWord skip blanks and comments first, note where the token starts,
 * then consume characters and let make cut the token out of the text. The number, string,
 * backquote and punctuation readers rely on that order, since make takes the current position as
 * the token's end. Position and line number are the only state that changes, so copying a lexer or
 * seeking to a token is enough to read text again.
 */
#include "mel/Lexer.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace dvhost::mel {
namespace {

// The <cctype> functions are undefined for negative values other than EOF, so bytes above 127 must
// go through unsigned char where char is signed.
bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
// Line breaks are blanks too, so a command's arguments may run over several lines until a ';'.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
// Scripts come from every kind of editor: CR, LF and CR LF all end a line.
bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

// Characters that end a bare command word.
bool endsWord(char c)
{
    // Other punctuation stays inside a word: pCube1.tx, a,b and x=1 are one word each.
    return isBlank(c) || c == ';' || c == '"' || c == '`' || c == '(' || c == ')' || c == '{' || c == '}';
}

// Length of the decimal number at the start of `s` ("12", "1.5", ".5", "2e-3"), 0 if none.
size_t decimalLength(std::string_view s, bool& isFloat)
{
    size_t i = 0;
    isFloat = false;
    while (i < s.size() && isDigit(s[i])) ++i;
    const size_t intDigits = i;
    if (i < s.size() && s[i] == '.') {
        // "1." counts as a float of length 2; only a '.' with no digit on either side is refused.
        size_t j = i + 1;
        while (j < s.size() && isDigit(s[j])) ++j;
        if (intDigits == 0 && j == i + 1) return 0; // a lone '.'
        isFloat = true;
        i = j;
    }
    if (i == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is taken only when a digit follows: "2e-3" gives 4, but "2e" gives 1 and
        // leaves the 'e' to the caller.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            isFloat = true;
            i = j;
        }
    }
    return i;
}

// Decimal integers beyond the int range read as floats, so no digit is lost.
void readDecimal(std::string_view digits, bool isFloat, bool& isInt, int& intValue, double& floatValue)
{
    const std::string copy(digits);
    floatValue = std::strtod(copy.c_str(), nullptr);
    isInt = false;
    if (!isFloat) {
        int v = 0;
        // from_chars fails rather than wraps: 2147483648 leaves isInt false and the caller uses
        // floatValue, 2147483648.0.
        auto [ptr, ec] = std::from_chars(copy.data(), copy.data() + copy.size(), v);
        if (ec == std::errc() && ptr == copy.data() + copy.size()) {
            isInt = true;
            intValue = v;
        }
    }
}

} // namespace

std::string describe(const Token& token)
{
    if (token.kind == Tok::End) return "end of input";
    if (token.kind == Tok::Variable) return "$" + token.text;
    if (token.kind == Tok::String) return "\"" + token.text + "\"";
    if (token.kind == Tok::Backquote) return "`" + token.text + "`";
    return token.text;
}

bool wordIsNumber(std::string_view word, bool& isInt, int& intValue, double& floatValue)
{
    std::string_view digits = word;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    bool isFloat = false;
    // The whole word has to match: "3abc" has a number of length 1 in 4 characters and stays a
    // string.
    if (digits.empty() || decimalLength(digits, isFloat) != digits.size()) return false;
    readDecimal(digits, isFloat, isInt, intValue, floatValue);
    if (negative) {
        floatValue = -floatValue;
        // -2147483648 fits although its digits alone do not.
        if (isInt) intValue = -intValue;
        else if (!isFloat && floatValue == static_cast<double>(std::numeric_limits<int>::min())) {
            isInt = true;
            intValue = std::numeric_limits<int>::min();
        }
    }
    return true;
}

// Only a view is kept, so the text must outlive the lexer. An end past the text is cut back to its
// size, and offsets stay those of the whole text even when reading a slice.
Lexer::Lexer(std::string_view text, size_t begin, size_t end, int line)
    : m_text(text), m_pos(begin), m_end(end < text.size() ? end : text.size()), m_line(line)
{
}

// The character at pos ends a line: an LF, or a CR not followed by one (CR LF counts once, at its LF).
bool Lexer::endsLine(size_t pos) const
{
    const char c = m_text[pos];
    return c == '\n' || (c == '\r' && (pos + 1 >= m_end || m_text[pos + 1] != '\n'));
}

void Lexer::seek(const Token& token)
{
    // The line goes back with the position; otherwise the breaks in between would be counted
    // twice.
    m_pos = token.begin;
    m_line = token.line;
}

// A // comment stops in front of its line break, which the next round then counts as a blank. A
// comment can directly follow another, hence the loop.
void Lexer::skipBlanks()
{
    while (m_pos < m_end) {
        const char c = m_text[m_pos];
        if (isBlank(c)) {
            if (endsLine(m_pos)) ++m_line;
            ++m_pos;
        } else if (c == '/' && m_pos + 1 < m_end && m_text[m_pos + 1] == '/') {
            while (m_pos < m_end && !isLineBreak(m_text[m_pos])) ++m_pos;
        } else if (c == '/' && m_pos + 1 < m_end && m_text[m_pos + 1] == '*') {
            // An unterminated comment runs to the end of the text, so the error names the line
            // where it opened.
            const int startLine = m_line;
            m_pos += 2;
            for (;;) {
                if (m_pos + 1 >= m_end) throw SyntaxError(startLine, "Syntax error: unterminated /* comment.");
                if (m_text[m_pos] == '*' && m_text[m_pos + 1] == '/') break;
                if (endsLine(m_pos)) ++m_line;
                ++m_pos;
            }
            m_pos += 2;
        } else {
            return;
        }
    }
}

Token Lexer::make(Tok kind, size_t begin, int line) const
{
    Token token;
    token.kind = kind;
    token.begin = begin;
    token.end = m_pos;
    token.line = line;
    token.text = std::string(m_text.substr(begin, m_pos - begin));
    return token;
}

Token Lexer::next()
{
    skipBlanks();
    const size_t begin = m_pos;
    const int line = m_line;
    if (m_pos >= m_end) return make(Tok::End, begin, line);
    const char c = m_text[m_pos];
    if (isIdentStart(c)) {
        while (m_pos < m_end && isIdentChar(m_text[m_pos])) ++m_pos;
        return make(Tok::Ident, begin, line);
    }
    if (c == '$') {
        ++m_pos;
        if (m_pos >= m_end || !isIdentStart(m_text[m_pos]))
            throw SyntaxError(line, "Syntax error: \"$\" must be followed by a variable name.");
        while (m_pos < m_end && isIdentChar(m_text[m_pos])) ++m_pos;
        Token token = make(Tok::Variable, begin, line);
        token.text.erase(0, 1);
        return token;
    }
    // '.' starts a number only before a digit; in $v.x it is left to punctuation as a Dot.
    if (isDigit(c) || (c == '.' && m_pos + 1 < m_end && isDigit(m_text[m_pos + 1]))) return number(begin, line);
    if (c == '"') return string(begin, line);
    if (c == '`') return backquote(begin, line);
    return punctuation(begin, line);
}

Token Lexer::nextWord()
{
    skipBlanks();
    const size_t begin = m_pos;
    const int line = m_line;
    if (m_pos >= m_end) return make(Tok::End, begin, line);
    const char c = m_text[m_pos];
    // These start an expression or end the command; the parser reads them in expression mode.
    if (c == '$' || c == '"' || c == '`' || c == '(' || c == '{' || c == ';' || c == '}' || c == ')' ||
        (c == '<' && m_pos + 1 < m_end && m_text[m_pos + 1] == '<'))
        return next();
    while (m_pos < m_end && !endsWord(m_text[m_pos])) ++m_pos;
    Token token = make(Tok::Word, begin, line);
    // -tx is a flag; -1.5, a lone - and -a.b remain words, as a flag must be a full identifier
    // after the dash.
    if (token.text.size() >= 2 && token.text[0] == '-' && isIdentStart(token.text[1])) {
        bool identifier = true;
        for (size_t i = 2; i < token.text.size(); ++i) identifier = identifier && isIdentChar(token.text[i]);
        if (identifier) token.kind = Tok::Flag;
    }
    return token;
}

Token Lexer::number(size_t begin, int line)
{
    const std::string_view rest = m_text.substr(m_pos, m_end - m_pos);
    // "0x" without a hex digit is not taken here: the decimal path reads the 0 and reports the x
    // as part of a malformed number.
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(rest[2]))) {
        m_pos += 2;
        while (m_pos < m_end && std::isxdigit(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
        Token token = make(Tok::Int, begin, line);
        unsigned long long v = 0;
        auto [ptr, ec] = std::from_chars(token.text.data() + 2, token.text.data() + token.text.size(), v, 16);
        (void)ptr;
        // from_chars leaves v at 0 when the digits exceed 64 bits, so the error code is tested as
        // well as the 32-bit limit.
        if (ec != std::errc() || v > 0xFFFFFFFFull)
            throw SyntaxError(line, "Syntax error: integer constant " + token.text + " is too large.");
        token.intValue = static_cast<int>(static_cast<unsigned int>(v)); // 0xFFFFFFFF is -1, as in C
        return token;
    }
    bool isFloat = false;
    m_pos += decimalLength(rest, isFloat);
    Token token = make(Tok::Float, begin, line);
    bool isInt = false;
    // The kind starts as Float and becomes Int only if the value fits: 7 is an Int, 3000000000 a
    // Float.
    readDecimal(token.text, isFloat, isInt, token.intValue, token.floatValue);
    if (isInt) token.kind = Tok::Int;
    // Without this, 12abc would split into the number 12 and the name abc; the error shows it
    // whole.
    if (m_pos < m_end && isIdentChar(m_text[m_pos])) {
        while (m_pos < m_end && isIdentChar(m_text[m_pos])) ++m_pos;
        throw SyntaxError(line, "Syntax error: malformed number \"" + std::string(m_text.substr(begin, m_pos - begin)) + "\".");
    }
    return token;
}

Token Lexer::string(size_t begin, int line)
{
    std::string value;
    ++m_pos;
    for (;;) {
        if (m_pos >= m_end || isLineBreak(m_text[m_pos])) throw SyntaxError(line, "Syntax error: unterminated string.");
        const char c = m_text[m_pos++];
        if (c == '"') break;
        if (c != '\\') {
            value += c;
            continue;
        }
        if (m_pos >= m_end) throw SyntaxError(line, "Syntax error: unterminated string.");
        const char escaped = m_text[m_pos++];
        switch (escaped) {
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case 'r': value += '\r'; break;
        case '"': value += '"'; break;
        case '\\': value += '\\'; break;
        case '\r': // a backslash at the end of a line continues the string
            if (m_pos < m_end && m_text[m_pos] == '\n') ++m_pos;
            ++m_line;
            break;
        case '\n': ++m_line; break;
        default:
            // An unknown escape keeps its backslash: \d stays two characters.
            value += '\\';
            value += escaped;
        }
    }
    Token token = make(Tok::String, begin, line);
    // begin and end still span the raw characters with the quotes; only the text is decoded.
    token.text = std::move(value);
    return token;
}

Token Lexer::backquote(size_t begin, int line)
{
    ++m_pos;
    // The first backquote met ends the token, whatever stands before it; the contents are split
    // into tokens later by the parser.
    while (m_pos < m_end && m_text[m_pos] != '`') {
        if (endsLine(m_pos)) ++m_line;
        ++m_pos;
    }
    if (m_pos >= m_end) throw SyntaxError(line, "Syntax error: unterminated ` (backquote).");
    ++m_pos;
    Token token = make(Tok::Backquote, begin, line);
    token.text = token.text.substr(1, token.text.size() - 2);
    return token;
}

Token Lexer::punctuation(size_t begin, int line)
{
    struct Punct {
        const char* text;
        Tok kind;
    };
    // Longest first, so "+=" wins over "+".
    static const Punct table[] = {
        {"<<", Tok::VectorOpen}, {">>", Tok::VectorClose}, {"+=", Tok::PlusAssign}, {"-=", Tok::MinusAssign},
        {"*=", Tok::StarAssign}, {"/=", Tok::SlashAssign}, {"==", Tok::Equal},      {"!=", Tok::NotEqual},
        {"<=", Tok::LessEqual},  {">=", Tok::GreaterEqual}, {"&&", Tok::AndAnd},    {"||", Tok::OrOr},
        {"++", Tok::PlusPlus},   {"--", Tok::MinusMinus},  {"(", Tok::LParen},      {")", Tok::RParen},
        {"{", Tok::LBrace},      {"}", Tok::RBrace},       {"[", Tok::LBracket},    {"]", Tok::RBracket},
        {";", Tok::Semicolon},   {",", Tok::Comma},        {"?", Tok::Question},    {":", Tok::Colon},
        {".", Tok::Dot},         {"+", Tok::Plus},         {"-", Tok::Minus},       {"*", Tok::Star},
        {"/", Tok::Slash},       {"%", Tok::Percent},      {"^", Tok::Caret},       {"=", Tok::Assign},
        {"<", Tok::Less},        {">", Tok::Greater},      {"!", Tok::Not},
    };
    const std::string_view rest = m_text.substr(m_pos, m_end - m_pos);
    for (const Punct& p : table) {
        if (rest.starts_with(p.text)) {
            m_pos += std::string_view(p.text).size();
            return make(p.kind, begin, line);
        }
    }
    // Stepping over the character lets make copy it into the text for the message; next has
    // checked that there is one.
    ++m_pos;
    const Token bad = make(Tok::End, begin, line);
    // Unsigned, so byte 0xC3 prints as 0xc3 and not sign-extended.
    const unsigned char c = static_cast<unsigned char>(bad.text[0]);
    if (std::isprint(c)) throw SyntaxError(line, "Syntax error: unexpected character \"" + bad.text + "\".");
    char code[8];
    std::snprintf(code, sizeof code, "0x%02x", c);
    throw SyntaxError(line, std::string("Syntax error: unexpected character ") + code + ".");
}

} // namespace dvhost::mel
