#pragma once
// The MEL row of a command a plug-in registered. Running it: the words are
// checked against the registered syntax (if any), the plug-in's creator makes an
// MPxCommand, doIt runs with the words as an MArgList and what it sets with
// setResult becomes the MEL result. A failing doIt is a MEL error. When undo is
// being recorded and the command answers isUndoable() after a successful doIt,
// the instance is kept in an undo entry owned by the plug-in; otherwise it is
// deleted at once.

#include <optional>
#include <string>
#include <string_view>

#include <maya/MFnPlugin.h>
#include <maya/MSyntax.h>

#include "mel/Command.h"
#include "plugins/Plugin.h"

namespace dvhost::plugins {

mel::CommandSpec pluginCommandRow(Plugin& plugin, const std::string& name, MCreatorFunction creator,
                                  std::optional<MSyntax> syntax);
// True while the named plug-in command runs (its row must not go away under it).
bool pluginCommandRunning(std::string_view name);

} // namespace dvhost::plugins
