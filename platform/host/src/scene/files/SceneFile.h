#pragma once
// Scene files: the host's subset of the ASCII scene format.
//
//   requires "<plug-in>" "<version>";             plug-ins whose node types the scene uses
//   createNode <type> [-s] -n "<name>" [-p "<parent>"];
//   setAttr [-s <count>] "<.path>" [-type "<type>"] <value>...;   on the node created last
//   connectAttr "<node.path>" "<node.path>";
//   parent "<child>" "<parent>";
//   select -r "<name>"...;
//
// Comments run from // to the end of the line. Values are numbers, yes / no, or
// quoted texts; rotate attributes are in degrees. -s on createNode marks a node
// the new scene already has (the default cameras): opening reuses it.
//
// Opening reads and checks the whole file before the scene is touched: a
// malformed file is an error naming its line and nothing changes. Unknown node
// types, attributes and other statements that do not apply are warnings naming
// their line ("scene.ma:12: unknown node type \"foo\"; node skipped") and are
// skipped. Saving writes a temporary file beside the target and renames it over
// the target, so a failed save leaves the previous file as it was.

#include <string>
#include <string_view>
#include <vector>

namespace dvhost::scene::files {

struct Word {
    std::string text;
    bool quoted = false;
};

struct Statement {
    int line = 0;
    std::vector<Word> words; // the command first
};

// Splits and checks the text; throws SceneError "<file>:<line>: ..." when malformed.
std::vector<Statement> parseScene(std::string_view text, const std::string& fileLabel);

struct OpenOptions {
    bool loadPlugins = true; // load plug-ins named by requires lines that are not loaded
};

// Replaces the scene with the statements (already parsed). Warnings as above.
void applyScene(const std::vector<Statement>& statements, const std::string& fileLabel, const OpenOptions& options = {});

// Reads, parses and applies; throws SceneError (nothing changed) for a file that
// cannot be read or is malformed.
void openScene(const std::string& path, const OpenOptions& options = {});

// The scene as file text.
std::string sceneText(const std::string& fileLabel);
// Writes the scene atomically; throws SceneError naming the path when it cannot.
void saveScene(const std::string& path);

} // namespace dvhost::scene::files
