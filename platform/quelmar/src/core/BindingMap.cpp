/*
 * Turns the named actions of a configured binding map into (button, action id) pairs once, sorted
 * by button, so that a later lookup is a plain binary search with no string comparison.
 */
#include "core/BindingMap.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"

std::optional<int32_t> qm_binding_map_impl::actionFor(int32_t button) const
{
    // lower_bound stops at the first entry not below the button, so a button missing from the map
    // lands on a higher one or on the end; the check below turns both into "no action".
    const auto it = std::lower_bound(bindings.begin(), bindings.end(), button,
                                     [](const std::pair<int32_t, int32_t>& b, int32_t n) { return b.first < n; });
    if (it == bindings.end() || it->first != button)
        return std::nullopt;
    return it->second;
}

namespace quelmar {

qm_binding_map_impl resolveBindings(const BindingMapSettings& map, const qm_action* table,
                                    std::set<std::string>* reported)
{
    qm_binding_map_impl out;
    for (const Binding& b : map.bindings) {
        const qm_action* row = table;
        while (row->name && (row->flag == 0 || std::strcmp(row->name, b.action.c_str()) != 0))
            ++row;
        if (!row->name) {
            // The line breaks keep the parts apart: without them, button 1 with action "2x" and
            // button 12 with action "x" would share a key.
            const std::string key = map.name + '\n' + std::to_string(b.button) + '\n' + b.action;
            if (reported && !reported->insert(key).second)
                continue;
            warning("binding map " + quoted(map.name) + ": button " + std::to_string(b.button) + ": action " +
                    quoted(b.action) + " is not in the action table; the button stays unbound");
            continue;
        }
        out.bindings.emplace_back(b.button, row->id);
    }
    // The settings are already in button order; the lookup relies on it.
    std::sort(out.bindings.begin(), out.bindings.end());
    return out;
}

} // namespace quelmar
