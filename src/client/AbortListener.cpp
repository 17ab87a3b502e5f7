#include "client/AbortListener.h"

namespace quilmar::client {

void AbortListener::mousePressed(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

void AbortListener::mouseReleased(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

}  // namespace quilmar::client
