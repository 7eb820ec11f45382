// polySphere's mesh: its counts, every vertex on the sphere, faces wound outward.
#include <gtest/gtest.h>

#include <cmath>

#include <maya/MPoint.h>
#include <maya/MVector.h>

#include "scene/geometry/Primitives.h"

namespace {

TEST(SphereMesh, CountsPointsAndOutwardFaces)
{
    struct Case {
        int sx, sy;
        size_t vertices, faces;
    };
    // sx * (sy - 1) ring vertices and two poles; sx * (sy - 2) quads and 2 * sx triangles.
    const Case cases[] = {{20, 20, 382, 400}, {4, 2, 6, 8}, {3, 5, 14, 15}};
    for (const Case& c : cases) {
        const dvhost::scene::MeshGeometry g = dvhost::scene::makeSphereMesh(2.0, c.sx, c.sy);
        ASSERT_EQ(g.vertices.size(), c.vertices) << c.sx << "x" << c.sy;
        ASSERT_EQ(g.faceCounts.size(), c.faces) << c.sx << "x" << c.sy;
        for (const MPoint& p : g.vertices) EXPECT_NEAR(MVector(p).length(), 2.0, 1e-12);
        EXPECT_NEAR(g.vertices[c.vertices - 2].y, -2.0, 1e-12); // the bottom pole, then the top one
        EXPECT_NEAR(g.vertices[c.vertices - 1].y, 2.0, 1e-12);
        size_t first = 0;
        for (int count : g.faceCounts) {
            const MVector a(g.vertices[static_cast<size_t>(g.faceVertices[first])]);
            const MVector b(g.vertices[static_cast<size_t>(g.faceVertices[first + 1])]);
            const MVector d(g.vertices[static_cast<size_t>(g.faceVertices[first + static_cast<size_t>(count) - 1])]);
            EXPECT_GT(((b - a) ^ (d - a)) * a, 0.0) << "face starting at " << first << " of " << c.sx << "x" << c.sy;
            first += static_cast<size_t>(count);
        }
    }
}

} // namespace
