/*
 * Matches names against wildcard patterns in one loop without recursion, returning to the latest
 * '*' on a mismatch; the whole name must match.
 */
#include "scene/selection/NamePattern.h"


namespace dvhost::scene {

bool isPattern(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool matchesPattern(std::string_view pattern, std::string_view name)
{
    // Greedy match with one backtrack point per '*': linear in practice, never exponential.
    size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // The latest '*' takes one more character and matching restarts after it: "*ab" on
            // "aab" fails at the second 'a', then matches from index 1.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

} // namespace dvhost::scene
