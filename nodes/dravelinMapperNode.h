#pragma once
// dravelinMN: integrates six inputs (translation and rotation, X, Y, Z) into running
// totals, one set without bound and one held between -1.0 and 1.0 (not 0..1, despite
// the "_0_1" names, which match the device output node's).
//
// Every computation adds the current value of every input to every total once,
// whichever output was asked for: an input left at a constant value keeps adding it.
// The totals are members, not attributes, so the scene neither saves nor restores
// them; only compute writes them.

#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>

class MDataBlock;
class MPlug;

class dravelinMapperNode : public MPxNode {
public:
    dravelinMapperNode() = default;
    ~dravelinMapperNode() override = default;

    // Computes all twelve simple outputs for a request of any of the sixteen output
    // plugs; any other plug answers kInvalidParameter and changes nothing.
    MStatus compute(const MPlug& plug, MDataBlock& data) override;

    static void* creator();
    static MStatus initialize();

    static const MTypeId id;  // 0x80013

    // Inputs (storable, writable, readable) and their compounds.
    static MObject translateXin, translateYin, translateZin, translateIn;
    static MObject rotateXin, rotateYin, rotateZin, rotateIn;
    // Unbounded outputs.
    static MObject translateX, translateY, translateZ, translate;
    static MObject rotateX, rotateY, rotateZ, rotate;
    // Outputs held between -1.0 and 1.0.
    static MObject translateX01, translateY01, translateZ01, translate01;
    static MObject rotateX01, rotateY01, rotateZ01, rotate01;

private:
    struct Triple {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    // A new node starts its integration from zero: nothing else sets the totals
    // before the first computation, and zero is what a user connecting to a fresh
    // node expects to see grow.
    Triple translateTotal;
    Triple rotateTotal;
    Triple translateTotal01;
    Triple rotateTotal01;
};
