/*
 * Holds a set of operation and name pairs, filled from a comma-separated list and looked up by
 * exact match; parsing collects into a local list first and touches the set only once every item
 * has passed.
 */
#include "plugins/FailRegistration.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace dvhost::plugins {
namespace {

constexpr std::string_view kOperations[] = {"registerNode", "registerCommand", "deregisterNode",
                                            "deregisterCommand"};

std::set<std::pair<std::string, std::string>> g_failing;

} // namespace

std::string addFailingRegistrations(std::string_view list)
{
    std::vector<std::pair<std::string, std::string>> parsed;
    size_t start = 0;
    while (start <= list.size()) {
        // With no further comma, find gives npos and min turns it into the list's end, so start
        // becomes size + 1 and the loop stops. An empty list or a trailing comma still yields one
        // empty item, which is refused.
        size_t end = std::min(list.find(',', start), list.size());
        std::string_view item = list.substr(start, end - start);
        size_t colon = item.find(':');
        std::string_view op = colon == std::string_view::npos ? item : item.substr(0, colon);
        std::string_view name = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        if (std::find(std::begin(kOperations), std::end(kOperations), op) == std::end(kOperations) || name.empty())
            return "\"" + std::string(item) +
                   "\" is not OP:NAME with OP one of registerNode, registerCommand, deregisterNode, "
                   "deregisterCommand";
        parsed.emplace_back(op, name);
        start = end + 1;
    }
    g_failing.insert(parsed.begin(), parsed.end());
    return {};
}

void clearFailingRegistrations() { g_failing.clear(); }

bool registrationShouldFail(std::string_view operation, std::string_view name)
{
    return g_failing.count({std::string(operation), std::string(name)}) != 0;
}

} // namespace dvhost::plugins
