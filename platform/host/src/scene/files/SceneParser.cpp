// Reading scene file text into statements, with every syntax rule checked.
#include <cctype>

#include "scene/SceneError.h"
#include "scene/files/SceneFile.h"
#include "scene/files/StatementForms.h"

namespace dvhost::scene::files {
namespace {

// Cuts the text into words and statements in one forward pass, with m_line counting the line ends
// that m_pos has passed. The label is held by reference, so it must outlive the lexer.
class Lexer {
public:
    Lexer(std::string_view text, const std::string& label) : m_text(text), m_label(label) {}

    // Does not return, which is what lets quoted leave its failing branches without a result.
    [[noreturn]] void fail(int line, const std::string& message) const
    {
        throw SceneError(m_label + ":" + std::to_string(line) + ": " + message);
    }

    // statement := word+ ';'
    // word      := '"' (char | escape)* '"' | bare
    // Blanks separate words; "//" starts a comment to the end of the line.
    bool next(Statement& statement)
    {
        statement = {};
        while (true) {
            skipBlanksAndComments();
            if (m_pos >= m_text.size()) {
                if (!statement.words.empty()) fail(statement.line, "the statement does not end with \";\"");
                return false;
            }
            char c = m_text[m_pos];
            // Set again until the first word is taken, so the statement carries the line of that
            // word and not that of a stray ";" before it.
            if (statement.words.empty()) statement.line = m_line;
            if (c == ';') {
                ++m_pos;
                if (statement.words.empty()) continue; // an empty statement
                return true;
            }
            // Words need no blank between them where a quote divides them: a"b" gives the words a
            // and b.
            statement.words.push_back(c == '"' ? quoted() : bare());
        }
    }

private:
    // CR, LF and CR LF all end a line (CR LF counts once, at its LF).
    bool endsLine(size_t pos) const
    {
        char c = m_text[pos];
        return c == '\n' || (c == '\r' && (pos + 1 >= m_text.size() || m_text[pos + 1] != '\n'));
    }

    void skipBlanksAndComments()
    {
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            // Tested before isspace, which is also true for line ends and would skip them
            // uncounted. In CR LF the CR falls through to isspace and the LF is counted.
            if (endsLine(m_pos)) {
                ++m_line;
                ++m_pos;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++m_pos;
            } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/') {
                while (m_pos < m_text.size() && m_text[m_pos] != '\n' && m_text[m_pos] != '\r') ++m_pos;
            } else {
                return;
            }
        }
    }

    Word quoted()
    {
        int start = m_line;
        ++m_pos;
        Word word{{}, true};
        while (true) {
            if (m_pos >= m_text.size()) fail(start, "a quoted text is not closed");
            char c = m_text[m_pos++];
            if (c == '"') return word;
            // A raw line break is refused, so m_line cannot change inside a text; a break has to
            // be written as an escape.
            if (c == '\n' || c == '\r') fail(start, "a quoted text runs past the end of its line");
            if (c != '\\') {
                word.text += c;
                continue;
            }
            if (m_pos >= m_text.size()) fail(start, "a quoted text is not closed");
            char e = m_text[m_pos++];
            switch (e) {
            case 'n': word.text += '\n'; break;
            case 't': word.text += '\t'; break;
            case 'r': word.text += '\r'; break;
            case '"':
            case '\\': word.text += e; break;
            default: fail(m_line, std::string("unknown escape \"\\") + e + "\" in a quoted text");
            }
        }
    }

    // Called at a character that is no blank, ";" or quote, so at least one character is taken and
    // the loop in next moves on. A "//" inside a word does not end it: a//b is one word.
    Word bare()
    {
        size_t start = m_pos;
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            if (std::isspace(static_cast<unsigned char>(c)) || c == ';' || c == '"') break;
            ++m_pos;
        }
        return {std::string(m_text.substr(start, m_pos - start)), false};
    }

    std::string_view m_text;
    const std::string& m_label;
    size_t m_pos = 0;
    int m_line = 1;
};

} // namespace

std::vector<Statement> parseScene(std::string_view text, const std::string& fileLabel)
{
    if (text.find('\0') != std::string_view::npos) throw SceneError(fileLabel + ": the file is not a text file");
    Lexer lexer(text, fileLabel);
    std::vector<Statement> statements;
    Statement statement;
    while (lexer.next(statement)) {
        // An empty result means the form is accepted; otherwise the error carries the line of the
        // statement's first word.
        std::string error = checkForm(statement);
        if (!error.empty()) lexer.fail(statement.line, error);
        // The moved-from statement can be reused because next resets it first.
        statements.push_back(std::move(statement));
    }
    return statements;
}

} // namespace dvhost::scene::files
