/*
 * Finds a binding map by exact name; the pointer returned points into maps and is invalid once
 * that vector changes.
 */
#include "config/Config.h"

namespace quelmar {

const BindingMapSettings* Config::findMap(const std::string& mapName) const
{
    for (const BindingMapSettings& map : maps)
        if (map.name == mapName)
            return &map;
    return nullptr;
}

} // namespace quelmar
