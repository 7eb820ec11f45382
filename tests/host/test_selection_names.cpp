// Object and component names as select and MSelectionList::add take them, and
// the texts selection lists give back.
#include <gtest/gtest.h>

#include "scene/geometry/ComponentName.h"

using namespace dvhost::scene;

namespace {

// One row of the resolve table: a name to parse, the shape size to resolve it against, and the
// exact elements expected back. The vectors are compared with ==, so the order of elements matters
// as well as their values.
struct ResolveCase {
    const char* text;
    ComponentExtent extent;
    std::vector<Element> elements;
};

// Each helper pairs a component kind with its size per axis. Axes that the kind does not use are
// set to 0, just as the unused indices of an Element are 0 in the tables below.
ComponentExtent curve(int n) { return {ComponentKind::CurveCV, {n, 0, 0}}; }
ComponentExtent surface(int u, int v) { return {ComponentKind::SurfaceCV, {u, v, 0}}; }
ComponentExtent mesh(int n) { return {ComponentKind::MeshVertex, {n, 0, 0}}; }
ComponentExtent lattice(int s, int t, int u) { return {ComponentKind::LatticePoint, {s, t, u}}; }

} // namespace

TEST(SelectionNames, PlainObjectsAndPlugs)
{
    SelectionName name;
    std::string error;
    ASSERT_TRUE(parseSelectionName("|group1|curve1", name, error)) << error;
    EXPECT_EQ(name.object, "|group1|curve1");
    EXPECT_FALSE(name.isComponent());
    EXPECT_TRUE(name.attribute.empty());

    // The same name object is parsed into again, so this call has to replace the path left by the
    // first one.
    ASSERT_TRUE(parseSelectionName("pCube1.tx", name, error)) << error;
    EXPECT_EQ(name.object, "pCube1");
    EXPECT_EQ(name.attribute, "tx");
    EXPECT_FALSE(name.isComponent());
}

TEST(SelectionNames, ComponentsResolveToTheirElements)
{
    // Ranges include both ends, so cv[0:3] gives four elements, and * covers a whole axis, so
    // curve(3) gives 0, 1 and 2. With several indices the last one varies fastest: pt[1][*][0:1]
    // on a 2x2x2 lattice gives (1,0,0), (1,0,1), (1,1,0), (1,1,1).
    const ResolveCase cases[] = {
        {"curve1.cv[0:3]", curve(7), {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {"curve1.cv[6]", curve(7), {{6, 0, 0}}},
        {"curve1.cv[*]", curve(3), {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
        {"surface1.cv[1][2]", surface(4, 4), {{1, 2, 0}}},
        {"surface1.cv[*][0]", surface(3, 4), {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
        {"surface1.cv[2][1:2]", surface(3, 4), {{2, 1, 0}, {2, 2, 0}}},
        {"mesh1.vtx[5]", mesh(8), {{5, 0, 0}}},
        {"mesh1.vtx[2:4]", mesh(8), {{2, 0, 0}, {3, 0, 0}, {4, 0, 0}}},
        {"lattice1.pt[0][1][0]", lattice(2, 2, 2), {{0, 1, 0}}},
        {"lattice1.pt[1][*][0:1]", lattice(2, 2, 2), {{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}},
    };
    for (const auto& c : cases) {
        // Adds the input text to any failure message, which identifies the row that failed in the
        // loop.
        SCOPED_TRACE(c.text);
        SelectionName name;
        std::string error;
        ASSERT_TRUE(parseSelectionName(c.text, name, error)) << error;
        ASSERT_TRUE(name.isComponent());
        ComponentPtr component = resolveComponent(name, c.extent, error);
        // A null result must stop here because the next checks dereference it. ASSERT leaves the
        // whole test function, so the remaining rows are not run.
        ASSERT_TRUE(component) << error;
        EXPECT_EQ(component->kind(), c.extent.kind);
        EXPECT_EQ(component->elements(), c.elements);
    }
}

TEST(SelectionNames, MalformedNamesAreRefused)
{
    // No extent is passed here, so these names must fail on their text alone. That includes a
    // reversed range such as 3:1, an index too large for a 32-bit int, and a trailing space.
    for (const char* text : {"", ".cv[0]", "curve1.", "curve1.cv[", "curve1.cv[]", "curve1.cv[-1]", "curve1.cv[3:1]",
                             "curve1.cv[1:]", "curve1.cv[1]x", "curve1.cv[1", "curve1[0]", "curve1.cv[99999999999]",
                             "curve 1", "curve1.cv[0] "}) {
        SCOPED_TRACE(text);
        SelectionName name;
        // Declared afresh for each name, so the non-empty check below proves that this very call
        // wrote a message.
        std::string error;
        EXPECT_FALSE(parseSelectionName(text, name, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SelectionNames, ComponentsThatDoNotFitTheShapeAreRefused)
{
    // These names are well formed and fail only against the extent. A range that overruns is
    // refused whole, not clipped: cv[2:9] on curve(7) does not become 2 to 6. A * over zero
    // vertices also yields null, not an empty component.
    const std::pair<const char*, ComponentExtent> cases[] = {
        {"curve1.cv[7]", curve(7)},              // one past the end
        {"curve1.cv[2:9]", curve(7)},            // range runs past the end
        {"curve1.cv[0][0]", curve(7)},           // too many indices
        {"surface1.cv[1]", surface(4, 4)},       // too few
        {"surface1.cv[0][4]", surface(4, 4)},
        {"mesh1.cv[0]", mesh(8)},                // wrong component name for a mesh
        {"curve1.vtx[0]", curve(4)},
        {"mesh1.vtx[*]", mesh(0)},               // nothing to select
        {"lattice1.pt[0][0][2]", lattice(2, 2, 2)},
        {"lattice1.pt[0]", lattice(2, 2, 2)},
    };
    for (const auto& [text, extent] : cases) {
        SCOPED_TRACE(text);
        SelectionName name;
        std::string error;
        // Parsing has to succeed first, which pins the refusal on resolveComponent.
        ASSERT_TRUE(parseSelectionName(text, name, error)) << error;
        EXPECT_EQ(resolveComponent(name, extent, error), nullptr);
        EXPECT_NE(error.find(text), std::string::npos) << error; // the message names the input
    }
}

TEST(SelectionNames, SuffixesFoldRunsIntoRanges)
{
    // The elements are given out of order, yet the suffixes come out ascending. 0 to 3 fold into
    // one range, while 5 stands alone because 4 is missing, and a single index is written without
    // a colon.
    const Component curveCVs(ComponentKind::CurveCV, {{3, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 0, 0}});
    EXPECT_EQ(componentSuffixes(curveCVs), (std::vector<std::string>{".cv[0:3]", ".cv[5]"}));
    EXPECT_EQ(flatComponentSuffixes(curveCVs),
              (std::vector<std::string>{".cv[0]", ".cv[1]", ".cv[2]", ".cv[3]", ".cv[5]"}));

    // Folding runs along the last index: (1,0) and (1,1) become [1][0:1]. (1,1) and (2,1) are
    // neighbours only in the first index, so (2,1) keeps its own suffix.
    const Component surfaceCVs(ComponentKind::SurfaceCV, {{1, 0, 0}, {1, 1, 0}, {2, 1, 0}});
    EXPECT_EQ(componentSuffixes(surfaceCVs), (std::vector<std::string>{".cv[1][0:1]", ".cv[2][1]"}));

    const Component points(ComponentKind::LatticePoint, {{0, 1, 0}, {0, 1, 1}});
    EXPECT_EQ(componentSuffixes(points), (std::vector<std::string>{".pt[0][1][0:1]"}));
}

TEST(SelectionNames, SetOperationsKeepElementsSorted)
{
    // The two sets share only vertex 2. It appears once in the union and drops out of both
    // differences, while 3, found only in b, has no effect on the subtraction.
    const Component a(ComponentKind::MeshVertex, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    const Component b(ComponentKind::MeshVertex, {{2, 0, 0}, {3, 0, 0}});
    EXPECT_EQ(unite(a, b)->elements(), (std::vector<Element>{{0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
    EXPECT_EQ(subtract(a, b)->elements(), (std::vector<Element>{{0, 0, 0}, {4, 0, 0}}));
    EXPECT_EQ(symmetricDifference(a, b)->elements(), (std::vector<Element>{{0, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
    // A component answers to the general component type as well as to its own kind, but not to
    // another kind.
    EXPECT_TRUE(a.hasFn(MFn::kComponent));
    EXPECT_TRUE(a.hasFn(MFn::kMeshVertComponent));
    EXPECT_FALSE(a.hasFn(MFn::kCurveCVComponent));
}
