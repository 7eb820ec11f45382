#pragma once
// Building MEL texts from outside values.

#include <string>
#include <string_view>

// The text as a MEL string literal, quoted and escaped, so that it is always
// one argument whatever it holds: "a\"b;c" stays a single word.
std::string melQuoted(std::string_view text);
