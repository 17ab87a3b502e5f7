#include "client/ForceDropAbort.h"

namespace quilmar::client {

ForceDropAbort& ForceDropAbort::getInstance() {
    static ForceDropAbort* instance = new ForceDropAbort();
    return *instance;
}

void ForceDropAbort::mousePressed(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

void ForceDropAbort::mouseReleased(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

}  // namespace quilmar::client
