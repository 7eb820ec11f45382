#pragma once
// Gathers typed or piped lines into whole MEL statements, so a text written
// over several lines runs once it is complete, as in the real host's script
// editor:
//   - an open brace, parenthesis, bracket, string or block comment continues
//     on the next line;
//   - a proc, if, else, for, while, do or switch header without its body yet
//     continues too ("global proc f()" with its brace on the next line); an
//     empty line ends such a statement as it stands;
//   - a complete if statement waits for the next line, which runs with it when
//     it starts with "else" (at a prompt, an empty line runs the if alone).
// Everything else runs at the end of its line, with or without a semicolon.

#include <string>
#include <string_view>
#include <vector>

namespace dvhost::app {

class StatementReader {
public:
    struct Text {
        std::string text;
        int firstLine = 1; // line number of its first line in the whole input
    };

    // Adds one line (without its newline); returns the texts it completes, oldest first.
    std::vector<Text> addLine(std::string_view line);
    // What is gathered but not complete, as one text (end of input); empty when nothing is.
    std::vector<Text> finish();
    // Drops what is gathered (Ctrl-C at the prompt).
    void discard();
    // A statement is open: the next line continues it.
    bool continuing() const { return !m_pending.empty() || !m_held.empty(); }

private:
    enum class State { Complete, Open, Header, CompleteIf };
    static State classify(std::string_view text);
    void takePending(std::vector<Text>& out);

    std::string m_pending; // lines of the statement being gathered
    int m_pendingLine = 0;
    std::string m_held;    // a complete if statement that an else may still follow
    int m_heldLine = 0;
    int m_lines = 0;       // lines read so far
};

} // namespace dvhost::app
