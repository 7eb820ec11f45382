// Applying a parsed scene file: the scene is replaced, statement by statement.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <maya/MSelectionList.h>

#include "core/Messages.h"
#include "plugins/Registry.h"
#include "scene/Graph.h"
#include "scene/PlugPath.h"
#include "scene/SavedValues.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/files/SceneFile.h"
#include "scene/files/StatementForms.h"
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
    Reader(const std::string& label, const OpenOptions& options) : m_label(label), m_options(options) {}

    void requirePlugins(const std::vector<Statement>& statements)
    {
        for (const Statement& statement : statements) {
            if (statement.words.front().text != "requires") continue;
            Form form = formOf(statement);
            const std::string& name = form.args[0].text;
            if (name == "maya") continue;
            if (!isPlainModuleName(name)) {
                warn(statement, "plug-in name \"" + name + "\" is not a plain module name; not loaded");
                continue;
            }
            if (plugins::find(name)) continue;
            if (!m_options.loadPlugins) {
                warn(statement, "plug-in \"" + name + "\" is not loaded; its nodes are skipped");
                continue;
            }
            plugins::LoadResult loaded = plugins::load(name);
            if (!loaded.error.empty()) warn(statement, "plug-in \"" + name + "\" could not be loaded (" + loaded.error + ")");
        }
    }

    void apply(const Statement& statement)
    {
        const std::string& command = statement.words.front().text;
        if (isKnownCommand(command))
            for (const std::string& flag : formOf(statement).unknownFlags)
                warn(statement, command + ": unknown flag \"" + flag + "\"; ignored");
        try {
            if (command == "requires") return;
            if (command == "createNode") return createNode(statement, formOf(statement));
            if (command == "setAttr") return setAttr(statement, formOf(statement));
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
        if (m_selection) setActiveSelection(*m_selection);
    }

private:
    void warn(const Statement& statement, const std::string& message)
    {
        messages::warning(m_label + ":" + std::to_string(statement.line) + ": " + message);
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
            warn(statement, "unknown node type \"" + type + "\"; node skipped");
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

    void setAttr(const Statement& statement, const Form& form)
    {
        const std::string& path = form.args[0].text;
        std::vector<PlugRef> plugs;
        if (!path.empty() && path.front() == '.') {
            if (!m_current) return; // the node was skipped, with its warning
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
        // Only flags ("setAttr -k off \".v\"", "setAttr -s 4 \".pts\""): nothing to set.
        if (form.args.size() == 1 && !form.flags.empty()) return;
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
    }

    void connectAttr(const Form& form)
    {
        PlugRef source = resolveSinglePlugName(plugName(form.args[0].text));
        PlugRef destination = resolveSinglePlugName(plugName(form.args[1].text));
        if (form.has("na") && destination.isWholeArray()) destination = nextFreeElement(destination);
        connect(source, destination, form.has("f"));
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
        }
        if (const Word* angular = form.flag("a")) {
            if (angular->text == "deg" || angular->text == "degree") m_angleInDegrees = true;
            else if (angular->text == "rad" || angular->text == "radian") m_angleInDegrees = false;
            else throw SceneError("currentUnit: unknown angular unit \"" + angular->text + "\"; angles stay in the units before");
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
    NodePtr m_current;
    double m_centimetresPerUnit = 1.0;
    bool m_angleInDegrees = true;
    std::map<std::string, std::string> m_names; // name in the file -> name in the scene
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
