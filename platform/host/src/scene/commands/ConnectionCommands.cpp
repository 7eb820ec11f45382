// MEL rows for connections: connectAttr, disconnectAttr, listConnections.
#include "core/Init.h"
#include "mel/Command.h"
#include "scene/undo/EditUndo.h"
#include "scene/graph/Graph.h"
#include "scene/graph/UnitConversion.h"
#include "scene/graph/PlugPath.h"
#include "scene/Scene.h"
#include "scene/commands/CommandSupport.h"

namespace dvhost::scene {
namespace {

using mel::ArgType;
using mel::CommandCall;

// connectAttr [-f] SOURCE DESTINATION
void connectAttrCommand(CommandCall& call)
{
    guarded(call, [&] {
        // Both names are resolved before anything is connected, so a bad destination leaves the
        // scene as it was.
        PlugRef source = resolveSinglePlugName(call.args[0].asString());
        PlugRef destination = resolveSinglePlugName(call.args[1].asString());
        call.result = "Connected " + source.name() + " to " + destination.name() + ".";
        // connectRecorded runs first and hands back the undo entry. If it throws, nothing is
        // recorded and the error replaces the result set above.
        call.recordUndo(connectRecorded(source, destination, call.has("force"),
                                        "connectAttr " + source.name() + " " + destination.name()));
    });
}

// disconnectAttr SOURCE DESTINATION
void disconnectAttrCommand(CommandCall& call)
{
    guarded(call, [&] {
        PlugRef source = resolveSinglePlugName(call.args[0].asString());
        PlugRef destination = resolveSinglePlugName(call.args[1].asString());
        call.recordUndo(disconnectRecorded(source, destination,
                                           "disconnectAttr " + source.name() + " " + destination.name()));
    });
}

// The fallback applies only when the flag is absent; a given flag always carries its own bool, so
// "-s off" differs from no -s.
bool boolFlag(const CommandCall& call, const char* longName, bool otherwise)
{
    return call.has(longName) ? call.flag(longName)[0].asBool() : otherwise;
}

// listConnections [-s BOOL] [-d BOOL] [-p BOOL] [-c BOOL] [-scn BOOL] [NODE | NODE.ATTRIBUTE...]
// -scn: a conversion node between an angle and a plain number is looked past, to
// what it converts from or to.
void listConnectionsCommand(CommandCall& call)
{
    guarded(call, [&] {
        bool sources = boolFlag(call, "source", true);
        bool destinations = boolFlag(call, "destination", true);
        bool plugs = boolFlag(call, "plugs", false);
        bool pairs = boolFlag(call, "connections", false);
        bool pastConversions = boolFlag(call, "skipConversionNodes", false);
        Scene& scene = Scene::instance();

        // Each subject: a node (every plug of it) or a plug (it and the plugs within or above it).
        struct Subject {
            // Shared ownership keeps the node alive while the list is built. A null plug stands
            // for the whole node.
            NodePtr node;
            PlugRef plug;
        };
        std::vector<Subject> subjects;
        std::vector<std::string> names = call.stringArgs();
        // The selection counts only when no names are given; the two are never mixed.
        if (names.empty())
            for (Node* node : selectedNodes()) subjects.push_back({scene.shared(*node), {}});
        for (const std::string& name : names) {
            // The dot tells a plug from a node. A plug name resolving to several plugs gives one
            // subject for each.
            if (name.find('.') == std::string::npos) subjects.push_back({scene.shared(namedNode(name)), {}});
            else for (auto& plug : resolvePlugName(name)) subjects.push_back({plug.node, plug});
        }

        std::vector<std::string> out;
        for (const Subject& subject : subjects) {
            // Matches up and down the attribute tree: asking for a compound finds connections on
            // its children, and asking for a child finds those on its compound, but not those on a
            // sibling. The node is compared first, since one end of a connection usually belongs
            // to another node.
            auto relevant = [&](const PlugRef& mine) {
                return mine.node == subject.node &&
                       (subject.plug.isNull() || mine.isWithin(subject.plug) || subject.plug.isWithin(mine));
            };
            for (const auto& connection : subject.node->connections()) {
                // Holds up to two pairs of (this subject's end, the far end). A connection between
                // two plugs of the same node can match both ways and is then listed twice, first
                // as outgoing, then as incoming.
                std::vector<std::pair<const PlugRef*, const PlugRef*>> ends;
                if (destinations && relevant(connection->source)) ends.push_back({&connection->source, &connection->destination});
                if (sources && relevant(connection->destination)) ends.push_back({&connection->destination, &connection->source});
                for (auto [mine, other] : ends)
                    for (const PlugRef& far : pastConversions ? pastConversion(*other) : std::vector<PlugRef>{*other}) {
                        // Repeated for every far end, so the list keeps strict pairs even when
                        // pastConversion yields several. This side is a plug name even without -p.
                        if (pairs) out.push_back(mine->name());
                        // Repeats stay in: a node reached through two connections is named twice.
                        out.push_back(plugs ? far.name() : far.node->name());
                    }
            }
        }
        call.result = out;
    });
}

// connectAttr and disconnectAttr take exactly two arguments and are undoable. listConnections sets
// no minimum, because without names it works on the selection, and it only reads, so it is not
// marked undoable.
const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    table.add({.name = "connectAttr",
               .usage = "connectAttr [-f] SOURCE DESTINATION",
               .flags = {{"f", "force", {}}},
               .minArgs = 2,
               .maxArgs = 2,
               .handler = connectAttrCommand,
               .undoable = true});
    table.add({.name = "disconnectAttr",
               .usage = "disconnectAttr SOURCE DESTINATION",
               .flags = {},
               .minArgs = 2,
               .maxArgs = 2,
               .handler = disconnectAttrCommand,
               .undoable = true});
    table.add({.name = "listConnections",
               .usage = "listConnections [-s BOOL] [-d BOOL] [-p BOOL] [-c BOOL] [-scn BOOL] [NODE | NODE.ATTRIBUTE...]",
               .flags = {{"s", "source", {ArgType::Bool}},
                         {"d", "destination", {ArgType::Bool}},
                         {"p", "plugs", {ArgType::Bool}},
                         {"c", "connections", {ArgType::Bool}},
                         {"scn", "skipConversionNodes", {ArgType::Bool}}},
               .handler = listConnectionsCommand});
});

} // namespace
} // namespace dvhost::scene
