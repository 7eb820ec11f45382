#pragma once
// A binding map resolved against an action table: physical button -> action id.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/Config.h"
#include "quelmar.h"

// The object behind qm_binding_map::impl.
struct qm_binding_map_impl {
    std::vector<std::pair<int32_t, int32_t>> bindings; // (button, action id), by button

    std::optional<int32_t> actionFor(int32_t button) const;
};

namespace quelmar {

// Looks each binding's action name up in `table` (first match; the table ends
// at the first row whose name is null; rows with flag 0 are free). Names not
// in the table are reported as warnings and left out. With `reported`, a
// binding reported once (its map, button and name are kept there) is not
// reported again: a caller that reads its map after every change of its table
// would otherwise repeat the warning for each action it has yet to define.
qm_binding_map_impl resolveBindings(const BindingMapSettings& map, const qm_action* table,
                                    std::set<std::string>* reported = nullptr);

} // namespace quelmar
