/*
 * Checks mesh loading from both sides: a good text must give its geometry and bounds through
 * LoadMeshAsset, and each damaged one must be refused by MeshFromText with the right fault. The
 * damaged texts go straight to MeshFromText because it hands back the error string, where
 * LoadMeshAsset would only log it.
 */
#include "engine/mesh_asset.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/asset_bundle.h"

namespace {

TEST(MeshAsset, AStoredMeshGivesItsGeometryAndBounds) {
    // The third vertex has a z of 0.5, so a coordinate that is dropped or cut to a whole number
    // shows up below.
    const std::string text = R"({"vertices": [[0, 0, 0], [2, 0, 0], [2, 1, 0.5]], "triangles": [0, 1, 2],
                                 "uv": [[0, 0], [1, 0], [1, 1]]})";
    engine::Asset asset("Assets/a.mesh", std::string(engine::kMeshAssetKind), {text.begin(), text.end()});
    const auto mesh = engine::LoadMeshAsset(&asset);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->vertexCount(), 3);
    EXPECT_FLOAT_EQ(mesh->vertices[2].z, 0.5f);
    EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(mesh->uv[1].x, 1);
    // The x values are 0, 2 and 2, so the upper bound is 2 only if the bounds were worked out from
    // the vertices.
    EXPECT_FLOAT_EQ(mesh->bounds.max().x, 2);
    // Another kind is no mesh.
    engine::Asset text_asset("Assets/a.mesh", "text", {text.begin(), text.end()});
    // The text is the same valid mesh, so only the kind can be the reason for null.
    EXPECT_EQ(engine::LoadMeshAsset(&text_asset), nullptr);
}

TEST(MeshAsset, DamagedTextsAreRefusedNamingTheFault) {
    const struct {
        const char* text;
        // The start of the expected message; a case may leave out the detail that follows, such as
        // the refused value.
        const char* fault;
    } cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"triangles": []})", "no vertices"},
        {R"({"vertices": [[0, 0]], "triangles": []})", "vertices[0] is not 3 numbers"},
        {R"({"vertices": [[0, 0, "a"]], "triangles": []})", "vertices[0] is not 3 numbers"},
        {R"({"vertices": [[0, 0, 0]]})", "triangles is not a list"},
        {R"({"vertices": [[0, 0, 0], [1, 0, 0]], "triangles": [0, 1]})", "triangles is not whole triangles"},
        {R"({"vertices": [[0, 0, 0], [1, 0, 0]], "triangles": [0, 1, 2]})", "triangles[2] names no vertex"},
        {R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, -1]})", "triangles[2] names no vertex"},
        {R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 0], "uv": [[0, 0], [1, 1]]})", "uv has 2 pairs for 1 vertices"},
        {R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 0.5]})", "triangles[2] names no vertex: 0.5"},
        // Numbers no double or no float holds, too large for an index, or texts: named, never read as infinite.
        {R"({"vertices": [[0, 0, 1e400]], "triangles": []})", "not a JSON object: number overflow parsing '1e400'"},
        {R"({"vertices": [[-1e400, 0, 0]], "triangles": []})", "not a JSON object: number overflow parsing '-1e400'"},
        {R"({"vertices": [[0, 1e39, 0]], "triangles": []})", "vertices[0] is not 3 numbers: 1e+39 is out of range for a float"},
        {R"({"vertices": [[0, 0, 0]], "uv": [["a", 0]], "triangles": []})", "uv[0] is not 2 numbers: \"a\" is not a number"},
        {R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 99999999999999999999]})",
         "triangles[2] names no vertex: 1e+20"},
        {R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 18446744073709551615]})",
         "triangles[2] names no vertex: 18446744073709551615"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(engine::MeshFromText(c.text, error), nullptr) << c.text;
        // rfind from position 0 can match only at the very start, so this is a prefix test. A
        // fault named later in the message would not pass.
        EXPECT_EQ(error.rfind(c.fault, 0), 0u) << c.text << ": " << error;
    }
}

}  // namespace
