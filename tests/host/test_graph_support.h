/*
 * Each node struct keeps its attribute handles in static members: initialize fills them, and
 * compute compares the requested plug with them or uses them to reach values in the data block.
 * They stay null until registerTypes has run, so GraphTest::SetUp calls it before a test can
 * create a node. The counters and the log are static too, so they cover all nodes of a type
 * together, and SetUp resets them for each test.
 */
#pragma once
// Small node types for the graph tests, registered in-process the way a
// plug-in's registerNode does (the initializer runs inside the registration),
// and a fixture that starts every test from a fresh scene and undo queue.
//
//   graphAdder    inA, inB (float) -> sum (float, computed: inA + inB)
//   graphStale    in -> out; compute succeeds but leaves out dirty
//   graphFailing  in -> out; compute fails
//   graphWatcher  in -> out (copied), vec (3 floats) -> vecOut (copied, computed
//                 child by child: compute answers kUnknownParameter for vecOut);
//                 records connectionMade / connectionBroken, counts destructions
//   graphArray    pts (array of double3), label (string), xform (matrix), turn (an angle)

#include <gtest/gtest.h>

#include <maya/MDataBlock.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPxNode.h>

#include <string>
#include <vector>

#include "api/HandleAccess.h"
#include "plugin_test_support.h"
#include "scene/nodes/TypeRegistry.h"
#include "scene/Scene.h"

namespace graphtest {

// An output is made neither writable nor storable: it cannot be set or connected into, and scene
// files do not save it. Its value then comes from compute, or is the default given here.
inline MObject makeFloat(const char* longName, const char* shortName, bool output, double value = 0.0)
{
    MFnNumericAttribute fn;
    MObject a = fn.create(longName, shortName, MFnNumericData::kFloat, value);
    if (output) {
        fn.setWritable(false);
        fn.setStorable(false);
    }
    return a;
}

struct Adder : MPxNode {
    static inline MObject inA, inB, sum;
    // Counts computations over all Adder nodes. A plug other than sum is turned away before the
    // increment, so refused requests do not show up here.
    static inline int computes = 0;
    static void* creator() { return new Adder; }
    static MStatus initialize()
    {
        inA = makeFloat("inA", "ia", false);
        inB = makeFloat("inB", "ib", false);
        sum = makeFloat("sum", "sm", true);
        for (const MObject* a : {&inA, &inB, &sum})
            if (MStatus s = addAttribute(*a); !s) return s;
        // Dependencies come after the loop because both attributes must already belong to the
        // type. Without these two lines a change to inA or inB would not make sum dirty, and a
        // read would keep returning the old total.
        attributeAffects(inA, sum);
        attributeAffects(inB, sum);
        return MStatus::kSuccess;
    }
    MStatus compute(const MPlug& plug, MDataBlock& data) override
    {
        if (plug != sum) return MStatus::kUnknownParameter;
        ++computes;
        float a = data.inputValue(inA).asFloat();
        float b = data.inputValue(inB).asFloat();
        MDataHandle out = data.outputValue(sum);
        out.asFloat() = a + b;
        // Marks the result as current, so the next read takes the stored value and computes stays
        // put until an input changes.
        out.setClean();
        return MStatus::kSuccess;
    }
};

struct Stale : MPxNode {
    static inline MObject in, out;
    // Goes up on each call whichever plug is asked for, since compute does not look at its plug
    // argument.
    static inline int computes = 0;
    static void* creator() { return new Stale; }
    static MStatus initialize()
    {
        in = makeFloat("in", "i", false);
        out = makeFloat("out", "o", true);
        addAttribute(in);
        addAttribute(out);
        return attributeAffects(in, out);
    }
    MStatus compute(const MPlug&, MDataBlock&) override
    {
        ++computes;
        return MStatus::kSuccess; // leaves every plug as it was, dirty
    }
};

struct Failing : MPxNode {
    static inline MObject in, out;
    static void* creator() { return new Failing; }
    static MStatus initialize()
    {
        in = makeFloat("in", "i", false);
        // The default of 4.5 differs from makeFloat's usual 0.0, so a test can tell an untouched
        // default from a zeroed value.
        out = makeFloat("out", "o", true, 4.5);
        addAttribute(in);
        addAttribute(out);
        return attributeAffects(in, out);
    }
    // Fails before touching the data block, so nothing is written to out and it is not marked
    // clean.
    MStatus compute(const MPlug&, MDataBlock&) override { return MStatus::kFailure; }
};

struct Watcher : MPxNode {
    static inline MObject in, out, vx, vy, vz, vec, ox, oy, oz, vecOut;
    static inline std::vector<std::string> log;
    static inline int destroyed = 0;
    static void* creator() { return new Watcher; }
    // Counts the C++ object really being freed, which can come later than the node leaving the
    // scene.
    ~Watcher() override { ++destroyed; }
    static MStatus initialize()
    {
        MFnNumericAttribute fn;
        in = makeFloat("in", "i", false);
        out = makeFloat("out", "o", true);
        vx = makeFloat("vecX", "vx", false);
        vy = makeFloat("vecY", "vy", false);
        vz = makeFloat("vecZ", "vz", false);
        vec = fn.create("vec", "v", vx, vy, vz);
        ox = makeFloat("vecOutX", "vox", true);
        oy = makeFloat("vecOutY", "voy", true);
        oz = makeFloat("vecOutZ", "voz", true);
        vecOut = fn.create("vecOut", "vo", ox, oy, oz);
        for (const MObject* a : {&in, &out, &vx, &vy, &vz, &vec, &ox, &oy, &oz, &vecOut}) addAttribute(*a);
        attributeAffects(in, out);
        attributeAffects(vec, vecOut);
        return MStatus::kSuccess;
    }
    MStatus compute(const MPlug& plug, MDataBlock& data) override
    {
        if (plug == out) {
            data.outputValue(out).set(data.inputValue(in).asFloat());
            data.setClean(out);
            return MStatus::kSuccess;
        }
        // Only the children: asked for the compound, the host asks for each child.
        if (plug == ox || plug == oy || plug == oz) {
            // The two arrays pair up by index, so their order must match. A request for one child
            // fills all three: with vec at 1 2 3, asking for oy writes 1, 2 and 3 to ox, oy and
            // oz. That has to be done before vecOut is marked clean as a whole, or the siblings
            // would pass for current with old values.
            const MObject ins[] = {vx, vy, vz};
            const MObject outs[] = {ox, oy, oz};
            for (int i = 0; i < 3; ++i) data.outputValue(outs[i]).set(data.inputValue(ins[i]).asFloat());
            data.setClean(vecOut);
            return MStatus::kSuccess;
        }
        return MStatus::kUnknownParameter;
    }
    MStatus connectionMade(const MPlug& plug, const MPlug& other, bool asSrc) override
    {
        // An entry reads action, this node's plug, the other plug, then this node's side. Linking
        // a.sum into w.in logs "made w.in a.sum dst" on the watcher w.
        log.push_back("made " + std::string(plug.name().asChar()) + " " + other.name().asChar() + (asSrc ? " src" : " dst"));
        return MStatus::kSuccess;
    }
    MStatus connectionBroken(const MPlug& plug, const MPlug& other, bool asSrc) override
    {
        log.push_back("broken " + std::string(plug.name().asChar()) + " " + other.name().asChar() + (asSrc ? " src" : " dst"));
        return MStatus::kSuccess;
    }
};

// Has no compute and declares no dependencies: its attributes just hold what they are given.
struct ArrayNode : MPxNode {
    static inline MObject px, py, pz, pts, label, xform, turn;
    static void* creator() { return new ArrayNode; }
    static MStatus initialize()
    {
        MFnNumericAttribute fn;
        px = fn.create("ptsX", "px", MFnNumericData::kDouble);
        py = fn.create("ptsY", "py", MFnNumericData::kDouble);
        pz = fn.create("ptsZ", "pz", MFnNumericData::kDouble);
        pts = fn.create("pts", "pt", px, py, pz);
        // Acts on the attribute fn created last, so it must directly follow the creation of pts.
        // After the creation of turn it would make turn the array instead.
        fn.setArray(true);
        MFnTypedAttribute typed;
        label = typed.create("label", "lb", MFnData::kString);
        MFnMatrixAttribute matrix;
        xform = matrix.create("xform", "xf");
        turn = fn.create("turn", "tu", MFnNumericData::kDouble);
        // Angles are marked on the host's side (built-in rotate attributes are).
        if (auto* attribute = dvhost::objectAs<dvhost::scene::Attribute>(dvhost::objectOf(turn))) attribute->angle = true;
        addAttribute(pts);
        addAttribute(label);
        addAttribute(turn);
        return addAttribute(xform);
    }
};

inline void registerTypes()
{
    // A function-local static runs the lambda once per process, however many tests call this, so
    // no type is registered twice.
    static bool done = [] {
        using dvhost::scene::PluginTypeSpec;
        auto& registry = dvhost::scene::TypeRegistry::instance();
        std::string error;
        const PluginTypeSpec specs[] = {
            {"graphAdder", 0x7f001, Adder::creator, Adder::initialize, MPxNode::kDependNode, "", nullptr},
            {"graphStale", 0x7f002, Stale::creator, Stale::initialize, MPxNode::kDependNode, "", nullptr},
            {"graphFailing", 0x7f003, Failing::creator, Failing::initialize, MPxNode::kDependNode, "", nullptr},
            {"graphWatcher", 0x7f004, Watcher::creator, Watcher::initialize, MPxNode::kDependNode, "", nullptr},
            {"graphArray", 0x7f005, ArrayNode::creator, ArrayNode::initialize, MPxNode::kDependNode, "", nullptr},
        };
        // EXPECT rather than ASSERT, because ASSERT returns void and cannot be used in a lambda
        // that returns bool. A failed registration is reported in the first test only and is not
        // retried.
        for (const auto& spec : specs) EXPECT_TRUE(registry.addPlugin(spec, &error)) << error;
        return true;
    }();
    (void)done;
}

// The handle of a node by name (null when there is none).
inline MObject nodeNamed(const std::string& name)
{
    dvhost::scene::Node* node = dvhost::scene::Scene::instance().find(name);
    return node ? node->object() : MObject();
}

// Every test starts from a new scene and an empty undo queue.
class GraphTest : public dvtest::HostServicesTest {
protected:
    void SetUp() override
    {
        dvtest::HostServicesTest::SetUp();
        registerTypes();
        // Lives until SetUp returns, so it spans newScene but not registerTypes above it.
        dvhost::messages::Capture quiet;
        dvhost::scene::Scene::instance().newScene();
        // Reset after newScene, because clearing the previous test's scene may still destroy
        // Watchers or break their connections, and that must not count for the new test.
        Adder::computes = 0;
        Stale::computes = 0;
        Watcher::log.clear();
        Watcher::destroyed = 0;
    }
};

// Case-sensitive, and an empty part is found in any text.
inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace graphtest
