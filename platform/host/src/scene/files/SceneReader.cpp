// Applying a parsed scene file: the scene is replaced, statement by statement.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <maya/MSelectionList.h>
#include <maya/MTime.h>

#include "api/base/TimeUnitNames.h"
#include "core/Messages.h"
#include "plugins/PluginRegistry.h"
#include "scene/graph/Graph.h"
#include "scene/nodes/Placeholder.h"
#include "scene/graph/PlugPath.h"
#include "scene/nodes/TypeRegistry.h"
#include "scene/undo/AttributeUndo.h"
#include "scene/values/DynamicAttributes.h"
#include "scene/values/SavedValues.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/graph/UnitConversion.h"
#include "scene/files/GeometryData.h"
#include "scene/files/SceneFile.h"
#include "scene/files/StatementForms.h"
#include "scene/files/ValueText.h"
#include "scene/selection/ActiveSelection.h"
#include "undo/UndoQueue.h"

namespace dvhost::scene::files {
namespace {

// A plug-in name from a file is a module name to look up on the plug-in path,
// never a path: a file must not make the host load a library from anywhere.
bool isPlainModuleName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return name.front() != '.';
}

class Reader {
public:
    Reader(const std::string& label, const OpenOptions& options)
        : m_label(label), m_options(options),
          m_geometry([this](int line, const std::string& message) { warnAt(line, message); })
    {
    }

    void requirePlugins(const std::vector<Statement>& statements)
    {
        for (const Statement& statement : statements) {
            if (statement.words.front().text != "requires") continue;
            Form form = formOf(statement);
            const std::string& name = form.args[0].text;
            if (name == "maya") continue;
            if (!isPlainModuleName(name)) {
                warn(statement, "plug-in name \"" + name + "\" is not a plain module name; not loaded");
                noteMissing(form);
                continue;
            }
            if (plugins::find(name)) continue;
            if (m_options.loadPlugins) {
                plugins::LoadResult loaded = plugins::load(name);
                if (loaded.error.empty()) continue;
                warn(statement, "plug-in \"" + name + "\" could not be loaded (" + loaded.error +
                                    "); its nodes are kept as placeholders");
            } else {
                warn(statement, "plug-in \"" + name + "\" is not loaded; its nodes are kept as placeholders");
            }
            noteMissing(form);
        }
    }

    void apply(const Statement& statement)
    {
        const std::string& command = statement.words.front().text;
        if (isKnownCommand(command))
            for (const std::string& flag : formOf(statement).unknownFlags)
                warn(statement, command + ": unknown flag \"" + flag + "\"; ignored");
        // A mesh's lines end where another statement starts: its faces can be built.
        if (command != "setAttr") m_geometry.flush();
        // A compound's children are the addAttr lines right after it.
        if (command != "addAttr") closeCompound();
        try {
            if (command == "requires") return;
            if (command == "createNode") return createNode(statement, formOf(statement));
            if (command == "setAttr") return setAttr(statement, formOf(statement));
            if (command == "addAttr") return addAttr(statement, formOf(statement));
            if (command == "connectAttr") return connectAttr(formOf(statement));
            if (command == "currentUnit") return currentUnit(formOf(statement));
            if (command == "parent") return parent(formOf(statement));
            if (command == "select") return select(statement, formOf(statement));
            if (isIgnoredCommand(command)) return;
            warn(statement, "unknown statement \"" + command + "\"; skipped");
        } catch (const SceneError& e) {
            warn(statement, e.what());
        }
    }

    void finishSelection()
    {
        m_geometry.flush();
        closeCompound();
        if (m_selection) setActiveSelection(*m_selection);
    }

private:
    // A plug-in the file requires that is not loaded: its node types (named by
    // -nodeType, or any unknown type when the line names none) make placeholders.
    void noteMissing(const Form& form)
    {
        PluginRequirement plugin{form.args[0].text, form.args[1].text};
        for (const auto& [flag, value] : form.flags)
            if (flag == "nodeType" && value) m_typeOwners[value->text] = plugin;
        m_missing.push_back(std::move(plugin));
    }

    // The plug-ins a node of an unknown type needs; empty when no missing plug-in can have it.
    std::vector<PluginRequirement> ownersOf(const std::string& type) const
    {
        if (auto it = m_typeOwners.find(type); it != m_typeOwners.end()) return {it->second};
        std::vector<PluginRequirement> owners;
        for (const PluginRequirement& plugin : m_missing) {
            bool listsItsTypes = std::any_of(m_typeOwners.begin(), m_typeOwners.end(),
                                             [&](const auto& entry) { return entry.second.name == plugin.name; });
            if (!listsItsTypes) owners.push_back(plugin);
        }
        return owners;
    }

    void warn(const Statement& statement, const std::string& message) { warnAt(statement.line, message); }
    void warnAt(int line, const std::string& message)
    {
        messages::warning(m_label + ":" + std::to_string(line) + ": " + message);
    }

    // ":time1" is "time1" in the root namespace, the only one this host has.
    static std::string withoutRoot(const std::string& name)
    {
        return !name.empty() && name.front() == ':' ? name.substr(1) : name;
    }

    // Names in the file may have been given otherwise in the scene (taken already).
    Node* named(const std::string& fileName)
    {
        std::string name = withoutRoot(fileName);
        auto it = m_names.find(name);
        Node* node = Scene::instance().find(it == m_names.end() ? name : it->second);
        if (!node) throw SceneError("no node named \"" + name + "\"");
        return node;
    }

    std::string plugName(const std::string& fileText)
    {
        std::string text = withoutRoot(fileText);
        size_t dot = text.find('.');
        if (dot == std::string::npos) return text;
        std::string node = text.substr(0, dot);
        auto it = m_names.find(node);
        return (it == m_names.end() ? node : it->second) + text.substr(dot);
    }

    void createNode(const Statement& statement, const Form& form)
    {
        Scene& scene = Scene::instance();
        m_current = nullptr;
        const std::string& type = form.args[0].text;
        const Word* nameWord = form.flag("n");
        std::string name = nameWord ? nameWord->text : std::string();
        if (!TypeRegistry::instance().find(type)) {
            std::vector<PluginRequirement> owners = ownersOf(type);
            if (owners.empty()) {
                warn(statement, "unknown node type \"" + type + "\"; node skipped");
                return;
            }
            std::string parentName = form.flag("p") ? named(form.flag("p")->text)->name() : std::string();
            PlaceholderNode& placeholder = createPlaceholder(type, name, std::move(owners));
            placeholder.parentName = parentName;
            m_current = scene.shared(placeholder);
            if (!name.empty() && placeholder.name() != name) m_names[name] = placeholder.name();
            warn(statement, "node \"" + placeholder.name() + "\" of type \"" + type +
                                "\" is kept as a placeholder: its plug-in is not loaded; its values and connections are "
                                "saved with the scene");
            return;
        }
        if (form.has("s") && !name.empty())
            if (Node* existing = scene.find(name); existing && existing->type().name() == type) {
                m_current = scene.shared(*existing);
                return;
            }
        Node* parentNode = nullptr;
        if (const Word* parentWord = form.flag("p")) parentNode = named(parentWord->text);
        m_current = scene.createNode(type, name, parentNode);
        if (!name.empty() && m_current->name() != name) m_names[name] = m_current->name();
    }

    static AttrArg argOf(const Word& word)
    {
        if (!word.quoted) {
            try {
                size_t used = 0;
                double number = std::stod(word.text, &used);
                if (used == word.text.size()) return number;
            } catch (const std::exception&) {
            }
        }
        return word.text;
    }

    // An attribute of the node made last, as a compound's children follow it.
    void addAttr(const Statement& statement, const Form& form)
    {
        if (!m_current) return; // the node was skipped, with its warning
        if (PlaceholderNode* placeholder = asPlaceholder(m_current.get())) {
            placeholder->valueLines.push_back(statementLine(statement));
            return;
        }
        auto text = [&](const char* flag) { return form.flag(flag) ? form.flag(flag)->text : std::string(); };
        auto number = [&](const char* flag) -> std::optional<double> {
            if (!form.flag(flag)) return std::nullopt;
            const std::string& word = form.flag(flag)->text;
            try {
                size_t used = 0;
                const double value = std::stod(word, &used);
                if (used == word.size()) return value;
            } catch (const std::exception&) {
            }
            throw SceneError("addAttr: -" + std::string(flag) + " takes a number, not \"" + word + "\"");
        };
        DynamicAttrSpec spec;
        spec.longName = text("ln");
        spec.shortName = text("sn");
        spec.attributeType = text("at");
        spec.dataType = text("dt");
        spec.enumNames = text("en");
        spec.parent = text("p");
        spec.minimum = number("min");
        spec.maximum = number("max");
        spec.defaultValue = number("dv");
        spec.keyable = text("k") == "true" || text("k") == "1";
        spec.multi = form.has("m");
        spec.indexMatters = !form.flag("im") || (text("im") != "false" && text("im") != "0");
        spec.childCount = number("nc");
        if (m_compound && m_compound->isChildLine(spec)) {
            if (AttributePtr compound = m_compound->addChild(*m_current, spec)) {
                m_current->addDynamicAttribute(compound);
                m_compound.reset();
            }
            return;
        }
        closeCompound();
        if (spec.attributeType == "compound") {
            m_compound.emplace(*m_current, spec);
            m_compoundLine = statement.line;
            return;
        }
        if (spec.parent.empty()) {
            m_current->addDynamicAttribute(makeDynamicAttribute(*m_current, spec));
            return;
        }
        const ChildLine line = childLine(*m_current, spec);
        if (line.look != line.child->look()) relookAttributeRecorded(*m_current, *line.child, line.look, {});
    }

    // A compound whose children did not all follow it: it keeps those that did, so
    // their values are read; without any it has nothing to hold.
    void closeCompound()
    {
        if (!m_compound) return;
        std::optional<CompoundInMaking> compound = std::move(m_compound);
        m_compound.reset();
        const std::string counts = std::to_string(compound->childrenGiven()) + " of its " +
                                   std::to_string(compound->childCount()) + " children";
        if (AttributePtr made = compound->incomplete()) {
            m_current->addDynamicAttribute(made);
            warnAt(m_compoundLine, "compound \"" + compound->longName() + "\" is followed by " + counts + "; added with those");
        } else {
            warnAt(m_compoundLine, "compound \"" + compound->longName() + "\" is followed by none of its children; not added");
        }
    }

    void setAttr(const Statement& statement, const Form& form)
    {
        const std::string& path = form.args[0].text;
        std::vector<PlugRef> plugs;
        if (!path.empty() && path.front() == '.') {
            if (!m_current) return; // the node was skipped, with its warning
            if (PlaceholderNode* placeholder = asPlaceholder(m_current.get())) {
                // Its values stay as written, so they keep the units they were written in.
                std::string line = statementLine(statement);
                if (m_centimetresPerUnit != 1.0 || !m_angleInDegrees)
                    line = "currentUnit -l " + m_linearUnit + " -a " + m_angularUnit + ";\n" + line +
                           "currentUnit -l centimeter -a degree;\n";
                placeholder->valueLines.push_back(std::move(line));
                return;
            }
            if (m_geometry.apply(m_current, path.substr(1), form, statement.line, m_centimetresPerUnit)) return;
            const Attribute* top = m_current->findAttribute(path.substr(1, path.find_first_of(".[", 1) - 1));
            if (!top) {
                warn(statement, "unknown attribute \"" + path.substr(1) + "\" on \"" + m_current->name() + "\"; skipped");
                return;
            }
            plugs = resolvePlugs(m_current, path.substr(1));
        } else {
            plugs = resolvePlugName(plugName(path));
        }
        for (const PlugRef& plug : plugs)
            for (const PlugRef& leaf : leavesOf(plug))
                if (!leaf.attribute->writable) throw SceneError("\"" + leaf.name() + "\" is not writable; skipped");
        const Word* lockWord = form.flag("l");
        const bool lock = lockWord && lockFlagValue(*lockWord);
        // Only flags ("setAttr -k off \".v\"", "setAttr -l on \".tx\""): no value to set.
        if (form.args.size() == 1 && !form.flags.empty()) {
            if (lockWord)
                for (const PlugRef& plug : plugs) setLocked(plug, lock);
            return;
        }
        std::vector<AttrArg> args;
        for (size_t i = 1; i < form.args.size(); ++i) args.push_back(argOf(form.args[i]));
        const Word* type = form.flag("type");
        auto values = valuesForPlugs(plugs, type ? type->text : std::string(), args, m_angleInDegrees);
        if (m_centimetresPerUnit != 1.0)
            for (size_t i = 0; i < plugs.size(); ++i) {
                std::vector<PlugRef> leaves = leavesOf(plugs[i]);
                for (size_t k = 0; k < leaves.size() && k < values[i].size(); ++k)
                    if (leaves[k].attribute->isDistance() && isNumeric(values[i][k])) {
                        DataValue inCentimetres;
                        convertLike(values[i][k], DataValue(toDouble(values[i][k]) * m_centimetresPerUnit), inCentimetres);
                        values[i][k] = std::move(inCentimetres);
                    }
            }
        for (size_t i = 0; i < plugs.size(); ++i) setValues(plugs[i], values[i]);
        // The value is read in first: a file locks a plug at the value it holds.
        if (lockWord)
            for (const PlugRef& plug : plugs) setLocked(plug, lock);
    }

    // "-l on": the real host writes on / off; yes / no, true / false and 1 / 0 read the same.
    static bool lockFlagValue(const Word& word)
    {
        for (const char* on : {"on", "yes", "true", "1"})
            if (word.text == on) return true;
        for (const char* off : {"off", "no", "false", "0"})
            if (word.text == off) return false;
        throw SceneError("-l takes on or off, not \"" + word.text + "\"");
    }

    // The placeholder a "node.path" names, or null.
    PlaceholderNode* placeholderOf(const std::string& plugText)
    {
        std::string text = plugName(plugText);
        Node* node = Scene::instance().find(text.substr(0, text.find('.')));
        return node ? asPlaceholder(node) : nullptr;
    }

    // A connection to or from a placeholder is kept on it, by the path at each end.
    bool linkPlaceholder(const std::string& sourceText, const std::string& destinationText)
    {
        PlaceholderNode* source = placeholderOf(sourceText);
        PlaceholderNode* destination = placeholderOf(destinationText);
        if (!source && !destination) return false;
        auto split = [&](const std::string& text) {
            std::string name = plugName(text);
            size_t dot = name.find('.');
            if (dot == std::string::npos) throw SceneError("\"" + text + "\" names no attribute");
            return std::pair{Scene::instance().shared(*Scene::instance().find(name.substr(0, dot))), name.substr(dot + 1)};
        };
        // The end that is not a placeholder must be a plug that exists.
        if (!source) resolveSinglePlugName(plugName(sourceText));
        if (!destination) resolveSinglePlugName(plugName(destinationText));
        auto [sourceNode, sourcePath] = split(sourceText);
        auto [destinationNode, destinationPath] = split(destinationText);
        if (source) source->links.push_back({sourcePath, destinationNode, destinationPath, true});
        else destination->links.push_back({destinationPath, sourceNode, sourcePath, false});
        return true;
    }

    void connectAttr(const Form& form)
    {
        if (linkPlaceholder(form.args[0].text, form.args[1].text)) return;
        PlugRef source = resolveSinglePlugName(plugName(form.args[0].text));
        PlugRef destination = resolveSinglePlugName(plugName(form.args[1].text));
        if (form.has("na") && destination.isWholeArray()) destination = nextFreeElement(destination);
        // A file of the real host names its conversion nodes; an older file linked the
        // two directly, and gets one here as connectAttr would give it.
        connectConverting(source, destination, form.has("f"));
    }

    // The first element of an array plug without an input.
    static PlugRef nextFreeElement(const PlugRef& array)
    {
        for (unsigned index = 0;; ++index) {
            PlugRef element = array.element(index);
            if (sourceOf(element).isNull()) return element;
        }
    }

    // currentUnit -l LINEAR -a ANGULAR [-t TIME]: the units of the values that follow.
    void currentUnit(const Form& form)
    {
        static const std::pair<const char*, double> kLinear[] = {
            {"mm", 0.1},          {"millimeter", 0.1}, {"cm", 1.0},       {"centimeter", 1.0}, {"m", 100.0},
            {"meter", 100.0},     {"km", 100000.0},    {"kilometer", 1e5}, {"in", 2.54},       {"inch", 2.54},
            {"ft", 30.48},        {"foot", 30.48},     {"yd", 91.44},     {"yard", 91.44},     {"mi", 160934.4},
            {"mile", 160934.4},
        };
        if (const Word* linear = form.flag("l")) {
            auto unit = std::find_if(std::begin(kLinear), std::end(kLinear), [&](const auto& u) { return linear->text == u.first; });
            if (unit == std::end(kLinear)) throw SceneError("currentUnit: unknown linear unit \"" + linear->text + "\"; lengths stay in the units before");
            m_centimetresPerUnit = unit->second;
            m_linearUnit = linear->text;
        }
        if (const Word* angular = form.flag("a")) {
            if (angular->text == "deg" || angular->text == "degree") m_angleInDegrees = true;
            else if (angular->text == "rad" || angular->text == "radian") m_angleInDegrees = false;
            else
                throw SceneError("currentUnit: unknown angular unit \"" + angular->text + "\"; angles stay in the units before");
            m_angularUnit = angular->text;
        }
        // Times are frames of the scene's time unit, which the file sets for the session.
        if (const Word* time = form.flag("t")) {
            const std::optional<MTime::Unit> unit = timeUnitNamed(time->text);
            if (!unit) throw SceneError("currentUnit: unknown time unit \"" + time->text + "\"; times stay in the unit before");
            MTime::setUIUnit(*unit);
        }
    }

    void parent(const Form& form)
    {
        Node* child = named(form.args[0].text);
        if (form.has("w")) return Scene::instance().reparent(*child, nullptr);
        if (form.args.size() < 2) throw SceneError("parent: no parent given");
        Scene::instance().reparent(*child, named(form.args[1].text));
    }

    void select(const Statement& statement, const Form& form)
    {
        // "select -ne NODE" names the node the relative setAttr lines after it set;
        // it is how files reach nodes they did not create (the scene's shared nodes).
        if (form.has("ne")) {
            m_current = nullptr;
            if (form.args.size() != 1) throw SceneError("select -ne: one node name needed, " + std::to_string(form.args.size()) + " given");
            Node* node = Scene::instance().find(plugName(form.args[0].text));
            if (!node) throw SceneError("no node named \"" + form.args[0].text + "\"; the values after it are skipped");
            m_current = Scene::instance().shared(*node);
            return;
        }
        if (!m_selection || !form.has("add")) m_selection = MSelectionList();
        for (const Word& word : form.args) {
            MString name(plugName(word.text));
            if (!m_selection->add(name)) warn(statement, "nothing to select named \"" + word.text + "\"");
        }
    }

    const std::string& m_label;
    const OpenOptions& m_options;
    GeometryReader m_geometry;
    NodePtr m_current;
    std::optional<CompoundInMaking> m_compound; // of m_current, from line m_compoundLine
    int m_compoundLine = 0;
    double m_centimetresPerUnit = 1.0;
    bool m_angleInDegrees = true;
    std::string m_linearUnit = "centimeter", m_angularUnit = "degree"; // as the file names them
    std::map<std::string, std::string> m_names; // name in the file -> name in the scene
    std::vector<PluginRequirement> m_missing;   // required plug-ins that are not loaded
    std::map<std::string, PluginRequirement> m_typeOwners; // node type -> its missing plug-in
    std::optional<MSelectionList> m_selection;
};

} // namespace

void applyScene(const std::vector<Statement>& statements, const std::string& fileLabel, const OpenOptions& options)
{
    Reader reader(fileLabel, options);
    reader.requirePlugins(statements);
    // Undo entries refer to the scene being replaced.
    undo::UndoQueue::instance().flush();
    Scene& scene = Scene::instance();
    scene.newScene();
    for (const Statement& statement : statements) reader.apply(statement);
    reader.finishSelection();
    scene.setModified(false);
}

void openScene(const std::string& path, const OpenOptions& options)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError("cannot open \"" + path + "\": no such file or not readable");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw SceneError("cannot read \"" + path + "\"");
    std::string label = path.substr(path.find_last_of('/') + 1);
    auto statements = parseScene(text.str(), label);
    applyScene(statements, label, options);
    Scene::instance().setFileName(path);
}

} // namespace dvhost::scene::files
