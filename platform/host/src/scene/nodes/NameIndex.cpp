/*
 * Keeps the numbers that follow each name stem as separate runs, so neighbouring numbers share one
 * map entry. Both edits pass the name through the same split, then look up the last run starting
 * at or below the number. Adding may join that run with the next, removing may cut it in two, and
 * the search for a free number relies on runs never touching.
 */
#include "scene/nodes/NameIndex.h"

#include <optional>
#include <utility>

namespace dvhost::scene {
namespace {

// The stem and number of a name that ends in a plain number ("ball12" -> "ball", 12).
std::optional<std::pair<std::string_view, unsigned long>> split(std::string_view name)
{
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    const size_t count = name.size() - digits;
    // "ball0" counts, but "ball07", the all-digit "12" and endings longer than 18 digits do not.
    if (count == 0 || digits == 0 || count > 18 || (count > 1 && name[digits] == '0')) return std::nullopt;
    unsigned long number = 0;
    for (size_t i = digits; i < name.size(); ++i) number = number * 10 + static_cast<unsigned long>(name[i] - '0');
    return std::make_pair(name.substr(0, digits), number);
}

} // namespace

void NameIndex::add(std::string_view name)
{
    const auto parts = split(name);
    if (!parts) return;
    auto& runs = m_runs[std::string(parts->first)];
    const unsigned long n = parts->second;
    unsigned long first = n;
    unsigned long last = n;
    // With runs 1-2 and 4-4, adding 3 takes in both neighbours and stores 1-4.
    auto next = runs.upper_bound(n);
    if (next != runs.begin()) {
        auto before = std::prev(next);
        if (before->second >= n) return; // already in use
        if (before->second + 1 == n) {
            first = before->first;
            runs.erase(before);
        }
    }
    if (next != runs.end() && next->first == n + 1) {
        last = next->second;
        runs.erase(next);
    }
    runs.emplace(first, last);
}

void NameIndex::remove(std::string_view name)
{
    const auto parts = split(name);
    if (!parts) return;
    auto stem = m_runs.find(std::string(parts->first));
    if (stem == m_runs.end()) return;
    auto& runs = stem->second;
    const unsigned long n = parts->second;
    auto next = runs.upper_bound(n);
    if (next == runs.begin()) return;
    auto run = std::prev(next);
    // Copied before the erase: removing 3 from 1-4 leaves 1-2 and 4-4.
    const auto [first, last] = *run;
    if (last < n) return;
    runs.erase(run);
    if (first < n) runs.emplace(first, n - 1);
    if (n < last) runs.emplace(n + 1, last);
    if (runs.empty()) m_runs.erase(stem);
}

unsigned long NameIndex::firstFree(const std::string& stem, unsigned long first) const
{
    auto runs = m_runs.find(stem);
    if (runs == m_runs.end()) return first;
    auto next = runs->second.upper_bound(first);
    if (next == runs->second.begin()) return first;
    const unsigned long last = std::prev(next)->second;
    // With runs 1-2 and 7-7, asking from 1 gives 3, from 5 gives 5.
    return last >= first ? last + 1 : first;
}

} // namespace dvhost::scene
