#pragma once
// Function-set types: what kind of thing an MObject refers to, and which function
// sets attach to it. The numbering is the host's own; kManip3D (391) is the manip
// node whose local channels plug-ins write.

class MFn {
public:
    enum Type {
        kInvalid = 0,
        kBase = 1,
        kNamedObject = 2,
        kDependencyNode = 4,
        kDagNode = 107,
        kTransform = 110,
        kCamera = 250,
        kShape = 248,
        kNurbsCurve = 267,
        kNurbsSurface = 294,
        kMesh = 296,
        kLattice = 279,           // the lattice-like point shape, reached through MItGeometry
        kLocator = 281,
        kManip3D = 391,
        kUnitConversion = 522,
        kPolyCube = 440,
        kSphere = 99,             // makeNurbSphere, the history of a NURBS sphere
        kWorld = 258,

        kAttribute = 554,
        kNumericAttribute = 566,
        kEnumAttribute = 567,
        kUnitAttribute = 568,
        kCompoundAttribute = 570,
        kMatrixAttribute = 571,
        kTypedAttribute = 572,

        kComponent = 524,
        kCurveCVComponent = 531,
        kSurfaceCVComponent = 536,
        kMeshVertComponent = 550,
        kLatticeComponent = 545,

        kData = 580,
        kMatrixData = 583,
        kNumericData = 584,
        kStringData = 585,

        kPluginDependNode = 455,
        kPluginPlugin = 600,

        kLast = 1000
    };
};
