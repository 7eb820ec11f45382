/*
 * Maps a configuration name to TOML text compiled into the program, which the lookup parses when
 * no file is found and also uses as the base under a file of the same name.
 */
#include "config/BuiltinConfig.h"

#include <cstring>

namespace quelmar {
namespace {

// Keep in step with examples/devices/maya-config.toml, its annotated copy.
constexpr const char* kMayaConfig = R"toml(
[source]
kind = "inject"

[motion]
translation_scale = 0.05
rotation_scale = 0.004
dead_zone = 0
report_period = 0.016666666666666666
max_report_period = 0.1
rest_time = 0.25
coalesce = true

[maps.stager_binding_map]
1 = "3DMODE"
2 = "LOCK"
3 = "COMP3D"
4 = "VPTOGGLE"
5 = "CAMERA"
6 = "VSSMode"
)toml";

} // namespace

// The name must not be null, as strcmp reads it, and case matters. The text is static, so nobody
// frees it.
const char* builtinConfigText(const char* name)
{
    if (std::strcmp(name, "maya-config") == 0)
        return kMayaConfig;
    return nullptr;
}

} // namespace quelmar
