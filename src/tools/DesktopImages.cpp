#include "tools/DesktopImages.h"

namespace zun::tools {

namespace {

DesktopImages::Hooks& hooks() {
    static DesktopImages::Hooks current;
    return current;
}

}  // namespace

void DesktopImages::install(const Hooks& newHooks) { hooks() = newHooks; }

const DesktopImages::Hooks& DesktopImages::installed() { return hooks(); }

}  // namespace zun::tools
