#pragma once
// MEL tokens. The lexer has two modes because MEL has two syntaxes in one text:
// expressions ($a + 1, foo(1, "x")) and command arguments (setAttr pCube1.tx 3),
// where a bare word is a string and "-name" is a flag. The parser asks for the
// mode it is in; it can go back to any token's start and read it again in the
// other mode (seek), so no mode state lives here.
//
// Lines are counted from the line given to the constructor; every token carries
// the line it starts on. Errors are SyntaxError with that line.

#include <stdexcept>
#include <string>
#include <string_view>

namespace dvhost::mel {

class SyntaxError : public std::runtime_error {
public:
    SyntaxError(int line_, const std::string& message) : std::runtime_error(message), line(line_) {}
    int line;
};

enum class Tok {
    End,
    Ident,     // name or keyword
    Variable,  // $name (text: the name without '$')
    Int,
    Float,
    String,    // text: the decoded contents
    Backquote, // `...` (text: the raw contents; inner offsets in begin + 1 .. end - 1)
    Word,      // command mode: a bare word (text as written), a number word too
    Flag,      // command mode: -name
    LParen, RParen, LBrace, RBrace, LBracket, RBracket,
    Semicolon, Comma, Question, Colon, Dot,
    Plus, Minus, Star, Slash, Percent, Caret,
    Assign, PlusAssign, MinusAssign, StarAssign, SlashAssign,
    Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,
    AndAnd, OrOr, Not, PlusPlus, MinusMinus,
    VectorOpen, VectorClose, // << >>
};

struct Token {
    Tok kind = Tok::End;
    std::string text;     // see Tok; for punctuation the characters
    int intValue = 0;     // Int
    double floatValue = 0; // Float
    int line = 1;
    size_t begin = 0;     // offsets in the whole text
    size_t end = 0;
};

// How a token is shown in "Syntax error" messages: the characters as written, or "end of input".
std::string describe(const Token& token);

class Lexer {
public:
    // Reads text[begin, end); the first character is on `line`.
    Lexer(std::string_view text, size_t begin, size_t end, int line);

    Token next();     // expression mode
    Token nextWord(); // command-argument mode: Word, Flag, or the token that starts an expression or ends the command

    // Reads again from a token's start (the parser switching mode).
    void seek(const Token& token);
    size_t position() const { return m_pos; }
    // The character at the position, 0 at the end.
    char peekChar() const { return m_pos < m_end ? m_text[m_pos] : '\0'; }

private:
    void skipBlanks();
    bool endsLine(size_t pos) const;
    Token make(Tok kind, size_t begin, int line) const;
    Token number(size_t begin, int line);
    Token string(size_t begin, int line);
    Token backquote(size_t begin, int line);
    Token punctuation(size_t begin, int line);

    std::string_view m_text;
    size_t m_pos;
    size_t m_end;
    int m_line;
};

// Whether a bare command word reads as a number ("3", "-1.5", "2e3"); sets `value` when it does.
bool wordIsNumber(std::string_view word, bool& isInt, int& intValue, double& floatValue);

} // namespace dvhost::mel
