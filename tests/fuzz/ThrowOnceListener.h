#pragma once

#include "../support/RecordingEventListener.h"
#include "tools/Exception.h"

namespace fuzzsupport {

// Records every event and throws on the first DYING, so that the poll's
// recovery from a failing listener is walked too (once: a thrown exception
// captures its stack, which is slow).
struct ThrowOnceListener : testsupport::RecordingEventListener {
    bool thrown = false;
    void dying() override {
        RecordingEventListener::dying();
        if (thrown) return;
        thrown = true;
        throw zun::tools::Exception("listener failed");
    }
};

}  // namespace fuzzsupport
