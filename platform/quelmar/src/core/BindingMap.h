#pragma once
// A binding map resolved against an action table: physical button -> action id.

#include <cstdint>
#include <optional>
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
// in the table are reported as warnings and left out.
qm_binding_map_impl resolveBindings(const BindingMapSettings& map, const qm_action* table);

} // namespace quelmar
