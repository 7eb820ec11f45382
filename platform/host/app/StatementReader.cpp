#include "StatementReader.h"

#include <cctype>

namespace dvhost::app {
namespace {

bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The first word of the text, after spaces: "global" is skipped so that
// "global proc" reads as "proc".
std::string_view firstWord(std::string_view text)
{
    for (;;) {
        size_t start = text.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos) return {};
        size_t end = start;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
        std::string_view word = text.substr(start, end - start);
        if (word != "global") return word;
        text = text.substr(end);
    }
}

bool startsCompound(std::string_view word)
{
    return word == "proc" || word == "if" || word == "else" || word == "for" || word == "while" || word == "do" ||
           word == "switch";
}

} // namespace

// One pass over the text: strings, comments and bracket depth, and where the
// last top-level statement began (after the last ';' or closing '}' at depth 0).
StatementReader::State StatementReader::classify(std::string_view text)
{
    int depth = 0;
    size_t statementStart = 0;    // of the statement still open at the end
    size_t lastClosedStart = 0;   // of the last statement a '}' closed
    bool lastEndedWithBrace = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            if (i >= text.size()) return State::Open;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) return State::Open;
            i = end + 1;
        } else if (c == '{' || c == '(' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ')' || c == ']') {
            --depth;
            if (c == '}' && depth == 0) {
                lastClosedStart = statementStart;
                statementStart = i + 1;
                lastEndedWithBrace = true;
            }
        } else if (c == ';' && depth == 0) {
            statementStart = i + 1;
            lastEndedWithBrace = false;
        }
    }
    // More closing than opening brackets: complete, so the parser reports it.
    if (depth > 0) return State::Open;
    std::string_view rest = text.substr(statementStart);
    if (!blank(rest)) {
        // Text after the last statement that ended: a header waiting for its body, or a command.
        return startsCompound(firstWord(rest)) ? State::Header : State::Complete;
    }
    if (lastEndedWithBrace) {
        std::string_view closed = text.substr(lastClosedStart);
        std::string_view word = firstWord(closed);
        if (word == "if" || word == "else") return State::CompleteIf;
    }
    return State::Complete;
}

void StatementReader::takePending(std::vector<Text>& out)
{
    if (!blank(m_pending)) out.push_back({m_pending, m_pendingLine});
    m_pending.clear();
}

std::vector<StatementReader::Text> StatementReader::addLine(std::string_view line)
{
    std::vector<Text> out;
    ++m_lines;
    if (!m_held.empty()) {
        if (firstWord(line) == "else") {
            m_pending = std::move(m_held);
            m_pendingLine = m_heldLine;
        } else {
            out.push_back({std::move(m_held), m_heldLine});
        }
        m_held.clear();
    }
    if (m_pending.empty()) {
        if (blank(line)) return out;
        m_pendingLine = m_lines;
    } else if (blank(line) && classify(m_pending) == State::Header) {
        // An empty line ends a header that is still waiting for its body.
        takePending(out);
        return out;
    }
    m_pending.append(line);
    m_pending += '\n';
    switch (classify(m_pending)) {
    case State::Open:
    case State::Header: break;
    case State::CompleteIf:
        m_held = std::move(m_pending);
        m_heldLine = m_pendingLine;
        m_pending.clear();
        break;
    case State::Complete: takePending(out); break;
    }
    return out;
}

std::vector<StatementReader::Text> StatementReader::finish()
{
    std::vector<Text> out;
    if (!m_held.empty()) out.push_back({std::move(m_held), m_heldLine});
    m_held.clear();
    takePending(out);
    return out;
}

void StatementReader::discard()
{
    m_pending.clear();
    m_held.clear();
}

} // namespace dvhost::app
