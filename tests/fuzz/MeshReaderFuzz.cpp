// Reads arbitrary bytes as a mesh file, then poses, skins, projects and boxes
// whatever was read the way the engine does: nothing may crash, hang or leak,
// and every polygon must point into the mesh's own vertices.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/math/TileView.h"
#include "kestavel/threedee/AnimBBox.h"
#include "kestavel/threedee/Mesh.h"
#include "kestavel/threedee/MeshReader.h"
#include "tools/Logger.h"

namespace {

using quilmar::core::anim::Animation;
using quilmar::core::math::Matrix;
using quilmar::core::math::TileView;
using quilmar::core::math::Vector3D;
using namespace zun::kestavel::threedee;

// Every value read is added into sink, so each read has a use.
float sink = 0;

// Traps when any of a polygon's three corners has no vertex or no normal, then reads sx and x
// through each pointer so the pointed-to data is touched too.
void checkPolygons(const Mesh& mesh) {
    for (const auto& model : mesh.getModels()) {
        for (const auto& polygon : model->getPolygons()) {
            for (int j = 0; j < 3; ++j) {
                if (polygon->getVertex(j) == nullptr || polygon->getNormal(j) == nullptr) __builtin_trap();
                sink += polygon->getVertex(j)->sx + polygon->getNormal(j)->x;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::ScratchFile scratch("mesh-fuzz");
    // Built once per process and shared by every input's transform.
    static const TileView tile(Matrix(0.7071f, 0.35f, 0.6f, 0.0f, -0.87f, 0.5f, -0.7071f, 0.36f, 0.6f, 0, 0, 0), 80.0f,
                               1.0f);
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    AnimBBox::resetForTests();
    // The result is used with no null check, so the reader must return a mesh for any bytes, even
    // with an empty name and no extra arguments.
    std::shared_ptr<Mesh> mesh = MeshReader::read("", scratch.write(data, size), {});
    if (mesh->hasSkeleton()) {
        Skeleton& skeleton = *mesh->getSkeleton();
        // Each animation kind gets its own time, 0.7 times the kind, so kind 2 is posed at 1.4.
        for (int32_t kind = 0; kind < Animation::NUM_ANIMS; ++kind) skeleton.setAnimation(kind, 0, 0.7f * kind);
        mesh->skin(skeleton, 1.25f);
        sink += skeleton.getBoundingBox(*mesh, Animation::WALK, 0, 1.0f)[7].x;
        sink += skeleton.calcFitFactor(skeleton);
        Vector3D dst;
        skeleton.calcRelativePosition(Vector3D(1, 2, 3), dst, 0);
        // The copy gets a new pose and is skinned at another scale, so a copied skeleton drives
        // the mesh as well.
        std::shared_ptr<Skeleton> copy = skeleton.copy();
        copy->setAnimation(Animation::IDLE, 0, 2.0f);
        mesh->skin(*copy, 0.8f);
    }
    // The projection comes after all skinning; the box and polygons are then checked on the final
    // vertices.
    mesh->transform(tile, 100.0f, 100.0f, 0.0f);
    sink += mesh->getBoundingBox()[0];
    checkPolygons(*mesh);
    return 0;
}
