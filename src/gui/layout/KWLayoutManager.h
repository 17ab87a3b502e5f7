#pragma once

#include <cstdint>

namespace zun::gui {
class KWContainer;
}

namespace zun::gui::layout {

// Places the children of a container and remembers the extent it used.
class KWLayoutManager {
public:
    virtual ~KWLayoutManager() = default;

    virtual void doLayout(KWContainer& container) = 0;
    // The extent of the last layout, whichever container that was.
    virtual int32_t getWidth() const = 0;
    virtual int32_t getHeight() const = 0;
};

}  // namespace zun::gui::layout
