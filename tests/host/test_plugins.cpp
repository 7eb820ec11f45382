// Loading and unloading plug-ins: search, entry points, identity, failing
// initializePlugin / uninitializePlugin, leftovers, guards and observers.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mel/Command.h"
#include "plugin_test_support.h"
#include "plugins/PluginHooks.h"

namespace {

using dvtest::melValue;
using dvtest::runMel;
using Names = std::vector<std::string>;

// Loads and unloads small test plug-ins, mostly through the MEL commands loadPlugin, unloadPlugin
// and pluginInfo, and checks the outcome against those commands and the host's own tables. Many
// tests compare the full list of loaded plug-ins, so they rely on starting with none loaded. The
// search folders, the failing registrations and the unload hooks are shared by the whole process,
// so a test that changes them has to put them back before it ends. The last tests call the plug-in
// functions directly.
Names loadedPlugins() { return melValue("pluginInfo -q -listPlugins").asStringArray(); }

// Asks the table itself, so the command is not run and no error is printed when it is missing.
bool commandExists(const std::string& name) { return dvhost::mel::CommandTable::instance().find(name) != nullptr; }

// For messages whose remainder varies, such as a folder list or the system's own text.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Adds nothing to its base; it gives these tests a suite name and serves as the base of
// PluginsBadLoad.
class PluginsTest : public dvtest::HostServicesTest {};

// Takes testCounter through a full life: load, identity, use, unload, and a second load in the
// same process.
TEST_F(PluginsTest, LoadShowsIdentityAndRegistrationsThenUnloadTakesThemAway)
{
    auto r = runMel("loadPlugin testCounter");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.result.asStringArray(), Names{"testCounter"});
    EXPECT_EQ(r.err, "");

    EXPECT_EQ(melValue("pluginInfo -q -vendor testCounter").asString(), "Counter Tests");
    EXPECT_EQ(melValue("pluginInfo -q -version testCounter").asString(), "2.1");
    EXPECT_EQ(melValue("pluginInfo -q -apiVersion testCounter").asString(), "400");
    EXPECT_EQ(melValue("pluginInfo -q -requiredApiVersion testCounter").asString(), "Any");
    EXPECT_EQ(melValue("pluginInfo -q -loaded testCounter").asInt(), 1);
    EXPECT_TRUE(std::filesystem::path(melValue("pluginInfo -q -path testCounter").asString()).is_absolute());
    // Names compares element by element, so the order of the commands is part of what is expected.
    EXPECT_EQ(melValue("pluginInfo -q -command testCounter").asStringArray(),
              (Names{"testCounter", "testCounterValue", "testCounterLive", "testFail", "testResult", "testExec",
                     "testExecOnIdle"}));
    EXPECT_EQ(melValue("pluginInfo -q -dependNode testCounter").asStringArray(), Names{});
    EXPECT_EQ(melValue("loadPlugin -q -list").asStringArray(), Names{"testCounter"});
    EXPECT_EQ(melValue("testCounter -by 5").asInt(), 5);

    r = runMel("unloadPlugin testCounter");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(loadedPlugins(), Names{});
    EXPECT_FALSE(commandExists("testCounter"));
    // Asking whether a plug-in is loaded is valid for one that is not and gives 0, while asking
    // for its vendor would be an error.
    EXPECT_EQ(melValue("pluginInfo -q -loaded testCounter").asInt(), 0);
    EXPECT_FALSE(runMel("testCounter").ok);

    // And again in the same process, from a fresh start.
    ASSERT_TRUE(runMel("loadPlugin testCounter.so").ok);
    // The counter stood at 5 before the unload. Reading 0 shows that the second load began with
    // new state, not with what the first one left.
    EXPECT_EQ(melValue("testCounterValue").asInt(), 0);
    EXPECT_EQ(melValue("testCounter").asInt(), 1);
}

TEST_F(PluginsTest, LoadsByFilePathAndWarnsWhenAlreadyLoaded)
{
    ASSERT_TRUE(runMel("loadPlugin testCounter").ok);
    // Taken while the plug-in is loaded, since find() has to return a plug-in for its path to be
    // read.
    const std::string path = dvhost::plugins::find("testCounter")->path;
    ASSERT_TRUE(runMel("unloadPlugin testCounter").ok);

    auto r = runMel("loadPlugin \"" + path + "\"");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(melValue("pluginInfo -q -path testCounter").asString(), path);

    // Moves the counter off zero, so that a second initialisation would show up as a lost 3.
    runMel("testCounter -by 3");
    r = runMel("loadPlugin testCounter");
    EXPECT_TRUE(r.ok);
    // Loading twice is a warning and not an error, so r.ok stays true.
    EXPECT_EQ(r.err, "// Warning: loadPlugin: plug-in \"testCounter\" is already loaded //\n");
    EXPECT_EQ(melValue("testCounterValue").asInt(), 3); // not re-initialised
    EXPECT_EQ(loadedPlugins(), Names{"testCounter"});
}

struct BadLoad {
    const char* what;
    // Placed between quotes in the script, so an empty one still reaches loadPlugin as an
    // argument.
    std::string nameOrPath;
    std::string message; // part of the error
};

// Takes only the parameter interface, because PluginsTest already brings in gtest's Test class;
// TestWithParam would bring it in a second time.
class PluginsBadLoad : public PluginsTest, public ::testing::WithParamInterface<BadLoad> {};

TEST_P(PluginsBadLoad, IsAnErrorNamingWhatWentWrongAndLoadsNothing)
{
    const BadLoad& c = GetParam();
    // Includes the built-in commands. Comparing the whole list afterwards also catches a command
    // left behind by a module that was opened and then refused.
    const Names commandsBefore = dvhost::mel::CommandTable::instance().names();
    auto r = runMel("loadPlugin \"" + c.nameOrPath + "\"");
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_TRUE(contains(r.err, c.message)) << c.what << ": " << r.err;
    EXPECT_EQ(loadedPlugins(), Names{}) << c.what;
    EXPECT_EQ(dvhost::mel::CommandTable::instance().names(), commandsBefore) << c.what;
}

// Gives the path of a text file with a module's extension, so that the loader finds the file but
// cannot open it as a module.
std::string notAModule()
{
    // The static makes sure the file is written once, although the table below calls this function
    // twice.
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "dvhost-test-not-a-module.so").string();
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before the path is handed out.
        std::ofstream(p) << "this is not a shared object\n";
        return p;
    }();
    return path;
}

// Each message stops where the wording starts to depend on the machine, such as after "searched: "
// or after the colon that precedes the system's reason.
INSTANTIATE_TEST_SUITE_P(
    Cases, PluginsBadLoad,
    ::testing::Values(
        BadLoad{"unknown name", "noSuchPlugin", "loadPlugin: cannot find plug-in \"noSuchPlugin\" (searched: "},
        BadLoad{"missing file", "/nonexistent/folder/x.so", "loadPlugin: cannot find plug-in file \"/nonexistent/folder/x.so\""},
        BadLoad{"empty name", "", "loadPlugin: no plug-in name given"},
        BadLoad{"no initializePlugin", "testNoInit", "has no initializePlugin entry point"},
        BadLoad{"newer API", "testNewApi",
                "loadPlugin: \"testNewApi\" was built for API version 999; this host implements 400"},
        BadLoad{"not a module", notAModule(), "loadPlugin: cannot open \"" + notAModule() + "\": "}));

// Uses a name that cannot be found, because the error then lists the folders in the order they
// were searched.
TEST_F(PluginsTest, SearchesThePlugInPathFoldersInOrder)
{
    auto r = runMel("loadPlugin noSuchPlugin");
    ASSERT_FALSE(r.ok);
    // Read before the extra folder is added, so back() is a folder that was there without it.
    const std::vector<std::string> folders = dvhost::plugins::searchFolders();
    ASSERT_FALSE(folders.empty());
    dvhost::plugins::addSearchFolder("/first/extra");
    r = runMel("loadPlugin noSuchPlugin");
    // Done before the check, so the extra folder is gone whatever the outcome.
    dvhost::plugins::clearSearchFolders();
    // Includes both parentheses, so the list must hold just these two folders, the added one
    // first.
    std::string expected = "(searched: /first/extra, " + folders.back() + ")";
    EXPECT_TRUE(contains(r.err, expected)) << r.err;
}

// A failed load is reported as an error but not rolled back: the plug-in stays in the list, and
// the command it registered before failing still runs.
TEST_F(PluginsTest, FailingInitializePluginKeepsThePluginLoadedWithWhatItRegistered)
{
    auto r = runMel("loadPlugin testInitFails");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "initializePlugin of \"testInitFails\" failed: (kNotFound): Not found")) << r.err;
    EXPECT_EQ(loadedPlugins(), Names{"testInitFails"});
    EXPECT_EQ(melValue("testInitFailsCmd").asString(), "still registered");
    EXPECT_EQ(melValue("pluginInfo -q -vendor testInitFails").asString(), "Failing Tests");

    // The normal unload must still work, and the empty error stream shows that nothing had to be
    // taken back by the host.
    r = runMel("unloadPlugin testInitFails");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(commandExists("testInitFailsCmd"));
}

// testDuplicate notes the status of each attempt, and its command returns them as text. Only "own"
// gives 0, and the refusals do not fail the load.
TEST_F(PluginsTest, RefusesDuplicateAndForeignRegistrations)
{
    ASSERT_TRUE(runMel("loadPlugin testCounter").ok);
    auto r = runMel("loadPlugin testDuplicate");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(melValue("testDuplicateStatuses").asStringArray(),
              (Names{"builtin=1", "own=0", "ownAgain=1", "otherPlugin=1", "badName=3", "noCreator=3",
                     "deregisterOther=1", "deregisterMissing=1"}));
    EXPECT_TRUE(contains(r.err, "registerCommand: a command named \"undo\" already exists")) << r.err;
    EXPECT_TRUE(contains(r.err, "deregisterCommand: \"testCounter\" is not a command of plug-in \"testDuplicate\""))
        << r.err;

    // What was refused is untouched.
    const auto* undoRow = dvhost::mel::CommandTable::instance().find("undo");
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_NE(undoRow, nullptr);
    // A built-in command has no owning plug-in; a registration that had got through would have put
    // one here.
    EXPECT_EQ(undoRow->owner, nullptr);
    // Compares pointers, so the row must refer to the very plug-in object that find() returns.
    EXPECT_EQ(dvhost::mel::CommandTable::instance().find("testCounter")->owner, dvhost::plugins::find("testCounter"));
    EXPECT_EQ(melValue("testCounter").asInt(), 1);
    EXPECT_EQ(melValue("pluginInfo -q -command testDuplicate").asStringArray(),
              (Names{"testDuplicateCmd", "testDuplicateStatuses"}));
}

// Once a module is closed, a command row that still points into it would lead to unmapped code.
// The host therefore has to remove what uninitializePlugin left, and names it in a warning without
// failing the unload.
TEST_F(PluginsTest, LeftoverCommandsAreTakenBackWithAWarning)
{
    ASSERT_TRUE(runMel("loadPlugin testLeaky").ok);
    auto r = runMel("unloadPlugin testLeaky");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.err, "// Warning: unloadPlugin: \"testLeaky\" left commands registered; taken back: testLeakyCmd, "
                     "testLeakyFailUninit //\n");
    EXPECT_FALSE(commandExists("testLeakyCmd"));
    EXPECT_FALSE(commandExists("testLeakyFailUninit"));
}

TEST_F(PluginsTest, FailingUninitializePluginKeepsItLoadedUnlessForced)
{
    // The second command makes the coming uninitializePlugin fail.
    ASSERT_TRUE(runMel("loadPlugin testLeaky; testLeakyFailUninit").ok);
    auto r = runMel("unloadPlugin testLeaky");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "uninitializePlugin of \"testLeaky\" failed: (kFailure): Operation failed; the "
                                "plug-in stays loaded"))
        << r.err;
    EXPECT_EQ(loadedPlugins(), Names{"testLeaky"});
    // The identity given at load survives the function set built at unload.
    EXPECT_EQ(melValue("pluginInfo -q -vendor testLeaky").asString(), "Leaky Tests");
    EXPECT_EQ(melValue("pluginInfo -q -version testLeaky").asString(), "0.9");
    EXPECT_EQ(melValue("pluginInfo -q -requiredApiVersion testLeaky").asString(), "400");

    // The same failure is met again, but with the flag it becomes a notice and the unload goes
    // through, taking the commands with it.
    r = runMel("unloadPlugin -f testLeaky");
    EXPECT_TRUE(r.ok) << r.err;
    EXPECT_TRUE(contains(r.err, "unloading anyway (forced)")) << r.err;
    EXPECT_EQ(loadedPlugins(), Names{});
    EXPECT_FALSE(commandExists("testLeakyCmd"));
}

// Three refusals in turn: unloading what is not loaded, asking about an unknown plug-in, and
// unloading from within the plug-in's own command.
TEST_F(PluginsTest, UnloadErrorsChangeNothing)
{
    auto r = runMel("unloadPlugin testCounter");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "unloadPlugin: plug-in \"testCounter\" is not loaded")) << r.err;

    ASSERT_TRUE(runMel("loadPlugin testCounter").ok);
    r = runMel("pluginInfo -q -vendor noSuchPlugin");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "pluginInfo: plug-in \"noSuchPlugin\" is not loaded")) << r.err;
    EXPECT_FALSE(runMel("pluginInfo testCounter").ok); // no query flag

    // A plug-in cannot be unloaded from inside its own command: the module would close under it.
    r = runMel("testExec unloadPlugin testCounter");
    ASSERT_TRUE(r.ok) << r.err;
    // testExec itself succeeds and returns the status of the command it ran, so the refusal shows
    // up here and not in r.ok.
    EXPECT_EQ(r.result.asInt(), 1); // the nested MGlobal::executeCommand failed
    EXPECT_TRUE(contains(r.err, "\"testCounter\" cannot unload while its own code is running")) << r.err;
    EXPECT_EQ(loadedPlugins(), Names{"testCounter"});
}

// One guard and one observer for the whole binary (hooks stay attached), switched by the tests.
struct LifecycleHooks {
    // Read by the guard at each unload. It has to go back to false, or later tests could not
    // unload testCounter without force.
    bool refuse = false;
    // Names in the order of unloading. They pile up over the whole binary, so a test clears the
    // list before it looks.
    Names told;
    // Both lambdas hold this object's address, so the object must stay in place for as long as the
    // hooks are attached.
    LifecycleHooks()
    {
        // A guard objects by returning a reason; an empty string lets the unload go on.
        dvhost::plugins::addUnloadGuard([this](const dvhost::Plugin& plugin, bool) {
            return refuse && plugin.name == "testCounter" ? std::string("a test guard objects") : std::string();
        });
        dvhost::plugins::addUnloadObserver([this](const dvhost::Plugin& plugin) { told.push_back(plugin.name); });
    }
};

// The hooks are attached on the first call, and every later call gets the same object, so no guard
// or observer is added twice.
LifecycleHooks& hooks()
{
    static LifecycleHooks instance;
    return instance;
}

TEST_F(PluginsTest, GuardsRefuseAnUnloadUnlessForcedAndObserversAreTold)
{
    hooks().told.clear();
    // Running testCounter puts one entry in the undo queue, which the size check below looks for
    // after the refusal.
    ASSERT_TRUE(runMel("loadPlugin testCounter; testCounter").ok);
    hooks().refuse = true;
    auto r = runMel("unloadPlugin testCounter");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "unloadPlugin: cannot unload \"testCounter\": a test guard objects")) << r.err;
    EXPECT_EQ(loadedPlugins(), Names{"testCounter"});
    EXPECT_EQ(dvhost::undo::UndoQueue::instance().size(), 1u); // refused before anything was flushed
    // Observers hear of unloads that go ahead, not of refused ones.
    EXPECT_EQ(hooks().told, Names{});

    r = runMel("unloadPlugin -force testCounter");
    // Reset before the checks, so that a failing one cannot leave the guard switched on.
    hooks().refuse = false;
    EXPECT_TRUE(r.ok) << r.err;
    // Force does not silence the guard; its objection is still shown, as a warning.
    EXPECT_EQ(r.err, "// Warning: unloadPlugin: forced: a test guard objects //\n");
    EXPECT_EQ(hooks().told, Names{"testCounter"});
    EXPECT_EQ(loadedPlugins(), Names{});
}

TEST_F(PluginsTest, UnloadAllGoesNewestFirst)
{
    hooks().told.clear();
    // One command loads all three. It reports failure because of testInitFails, which nevertheless
    // stays loaded as the third.
    ASSERT_TRUE(runMel("loadPlugin testCounter testLeaky testInitFails").ok == false); // the last one fails its init
    EXPECT_EQ(loadedPlugins(), (Names{"testCounter", "testLeaky", "testInitFails"}));
    // unloadAll is called directly and not through runMel, so its messages, such as the warning
    // about testLeaky's leftover commands, are captured here.
    dvhost::messages::Capture quiet;
    dvhost::plugins::unloadAll();
    // The reverse of the load order checked above.
    EXPECT_EQ(hooks().told, (Names{"testInitFails", "testLeaky", "testCounter"}));
    EXPECT_TRUE(dvhost::plugins::loaded().empty());
}

// The switch takes "operation:name" and makes just that registration fail. testCounterLive comes
// third, so the two commands before it stay registered and the four after it are not there.
TEST_F(PluginsTest, FailRegistrationSwitchMakesTheNamedRegistrationFail)
{
    ASSERT_EQ(dvhost::plugins::addFailingRegistrations("registerCommand:testCounterLive"), "");
    auto r = runMel("loadPlugin testCounter");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(contains(r.err, "registerCmd: (kFailure): Operation failed\n")) << r.err;
    EXPECT_TRUE(contains(r.err, "initializePlugin of \"testCounter\" failed: (kFailure): Operation failed")) << r.err;
    EXPECT_EQ(melValue("pluginInfo -q -command testCounter").asStringArray(),
              (Names{"testCounter", "testCounterValue"}));
    // The switch lasts for the whole process, so leaving it on would break later loads of
    // testCounter.
    dvhost::plugins::clearFailingRegistrations();
}

struct SwitchCase {
    const char* list;
    // Also the expected answer for "registerNode:a", since every list that is not empty starts
    // with that item.
    bool valid;
};

// Needs no plug-in and no host services, hence the plain gtest base.
class FailRegistrationParse : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(FailRegistrationParse, AcceptsOnlyKnownOperationsWithNames)
{
    const SwitchCase& c = GetParam();
    // Starts from an empty list; an entry left from earlier would make a refused list look
    // accepted.
    dvhost::plugins::clearFailingRegistrations();
    const std::string error = dvhost::plugins::addFailingRegistrations(c.list);
    EXPECT_EQ(error.empty(), c.valid) << c.list << ": " << error;
    // A bad list adds nothing, not even its good items.
    EXPECT_EQ(dvhost::plugins::registrationShouldFail("registerNode", "a"), c.valid) << c.list;
    dvhost::plugins::clearFailingRegistrations();
}

// The refused lists have, in turn, a trailing comma, an unknown operation, an item without a
// colon, an item without a name, and nothing at all.
INSTANTIATE_TEST_SUITE_P(Cases, FailRegistrationParse,
                         ::testing::Values(SwitchCase{"registerNode:a", true},
                                           SwitchCase{"registerNode:a,deregisterCommand:b", true},
                                           SwitchCase{"registerNode:a,", false},
                                           SwitchCase{"registerNode:a,bogus:b", false},
                                           SwitchCase{"registerNode:a,registerCommand", false},
                                           SwitchCase{"registerNode:a,registerCommand:", false},
                                           SwitchCase{"", false}));

TEST_F(PluginsTest, AttributesCodeAddressesToTheirPlugin)
{
    ASSERT_TRUE(runMel("loadPlugin testCounter").ok);
    const dvhost::Plugin* plugin = dvhost::plugins::find("testCounter");
    // Looked up through this plug-in's own handle, so the address is known to lie inside its
    // module.
    const void* entry = dlsym(plugin->handle, "initializePlugin");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(dvhost::plugins::pluginOwningAddress(entry), plugin);
    // A function of the test program itself, which belongs to no plug-in, so the answer must be
    // null.
    EXPECT_EQ(dvhost::plugins::pluginOwningAddress(reinterpret_cast<const void*>(&loadedPlugins)), nullptr);
    // The load has finished by now, so no plug-in may still count as initialising.
    EXPECT_EQ(dvhost::plugins::pluginInInitialization(), nullptr);
}

} // namespace
