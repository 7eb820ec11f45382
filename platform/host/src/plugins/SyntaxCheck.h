#pragma once
// Checking the words of a plug-in command against the syntax it registered
// (the rules are stated in MSyntax.h), and the usage line shown with a refusal.

#include <string>
#include <vector>

#include <maya/MSyntax.h>

namespace dvhost::plugins {

// "" when the words fit the syntax; otherwise what is wrong ("unknown flag \"-x\"").
std::string checkSyntax(const MSyntax& syntax, const std::vector<std::string>& words);
// "name [-b/-by INT] STRING [WORD...]"
std::string syntaxUsage(const std::string& name, const MSyntax& syntax);

} // namespace dvhost::plugins
