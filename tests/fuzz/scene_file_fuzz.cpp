// Fuzz target of the scene-file reader: any input is parsed and, when it parses,
// applied to the scene (plug-ins named by requires lines are not loaded). The
// scene written afterwards must parse again: a file the host writes reopens.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Init.h"
#include "core/Messages.h"
#include "scene/SceneError.h"
#include "scene/files/SceneFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dvhost::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace dvhost::scene;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    dvhost::messages::Capture quiet;
    try {
        auto statements = files::parseScene(text, "fuzz.ma");
        files::applyScene(statements, "fuzz.ma", {.loadPlugins = false});
    } catch (const SceneError&) {
        return 0; // malformed: reported, nothing applied
    }
    try {
        files::parseScene(files::sceneText("again.ma"), "again.ma");
    } catch (const SceneError&) {
        __builtin_trap();
    }
    return 0;
}
