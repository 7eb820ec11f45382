#pragma once
// Name patterns as select and ls take them: '*' matches any run of characters,
// '?' any one character; everything else matches itself.

#include <string_view>

namespace dvhost::scene {

bool isPattern(std::string_view text);
bool matchesPattern(std::string_view pattern, std::string_view name);

} // namespace dvhost::scene
