#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "PngFile.h"

namespace quilmar::sampledata {

// The sample skinned character, built from code: a human of about 2,000
// triangles over a twelve-bone skeleton, its idle and walk animations and its
// texture, and a helmet made for a skeleton nine tenths the size, so that the
// fit factor grows it to the body. Written in the mesh and animation text
// formats the client reads.
class CharacterModel {
public:
    // Bone indices of the skeleton that the body and the helmet share.
    enum BoneIndex { PELVIS, SPINE, CHEST, HEAD, UPPER_ARM_L, LOWER_ARM_L, UPPER_ARM_R, LOWER_ARM_R,
                     UPPER_LEG_L, LOWER_LEG_L, UPPER_LEG_R, LOWER_LEG_R, BONE_COUNT };

    // The texture's side in pixels.
    static constexpr int TEXTURE_SIZE = 256;

    // human.mesh, human_idle.anim, human_walk.anim and human.png into folder.
    static bool writeHuman(const std::filesystem::path& folder, std::string& error);
    // helmet.mesh into folder.
    static bool writeHelmet(const std::filesystem::path& folder, std::string& error);

    // The text of the files, for the writers and their tests.
    static std::string humanMesh();
    static std::string helmetMesh();
    static std::string idleAnimation();
    static std::string walkAnimation();
    static RgbaImage humanTexture();
};

}  // namespace quilmar::sampledata
