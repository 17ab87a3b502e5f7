#include "kestavel/Model.h"

#include "image/NormalMap.h"

namespace zun::kestavel {

uint32_t Model::NO_NORMAL() {
    static const uint32_t value = static_cast<uint32_t>(zun::image::NormalMap::packVector(1.0f, 1.0f, 0.0f));
    return value;
}

}  // namespace zun::kestavel
