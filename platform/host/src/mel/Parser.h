#pragma once
// The MEL parser: a whole text to a Program, or a SyntaxError naming the line
// and the offending token. The whole text is parsed before any of it runs, so a
// text with a syntax error changes nothing.
//
// Nesting (blocks, parentheses, operators) is limited to kMaxNesting levels, and
// the operators of a flat chain ("1 + 1 + ...", which builds a tree as deep as
// it is long) to kMaxOperatorChain, so that hostile or broken input ends in an
// error, not a stack overflow.

#include <memory>
#include <string>
#include <string_view>

#include "mel/Ast.h"
#include "mel/Lexer.h"

namespace dvhost::mel {

constexpr int kMaxNesting = 200;
// Below the evaluator's depth limit, with room for the nesting around the chain.
constexpr int kMaxOperatorChain = 1000;

// `file` is recorded in the text's procedures (for error locations);
// `firstLine` numbers the text's first line.
std::unique_ptr<Program> parse(std::string_view text, const std::string& file, int firstLine);

} // namespace dvhost::mel
