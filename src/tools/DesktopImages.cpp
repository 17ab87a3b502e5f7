/*
 * Keeps one process-wide Hooks record for loading images and pointers: install replaces all three
 * pointers at once, and installed reads them.
 */
#include "tools/DesktopImages.h"

namespace zun::tools {

namespace {

DesktopImages::Hooks& imageHooks() {
    static DesktopImages::Hooks current;
    return current;
}

}  // namespace

void DesktopImages::install(const Hooks& newHooks) { imageHooks() = newHooks; }

const DesktopImages::Hooks& DesktopImages::installed() { return imageHooks(); }

}  // namespace zun::tools
