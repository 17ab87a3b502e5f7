#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/ScreenCoords.h"

namespace zun::kestavel {
class Model;
}

namespace quilmar::core {

namespace math {
class TileView;
}

// The base of everything the renderer draws on a map. It owns the entry's screen
// state, from which the renderer decides whether the entry must be redrawn, and
// defines the painter's order in which entries are drawn.
class MapEntryCore {
public:
    virtual ~MapEntryCore() = default;

    // The draw order; negative puts this entry before obj: lower heights first,
    // then rows further back (smaller getV() + getDepth() - 1, in float), then
    // entries further along map x; otherwise 0 (also for NaN keys).
    virtual int32_t compareTo(const MapEntryCore& obj) const;

    // The frame's screen origin: where the player stands on screen (x, y) and
    // a depth of the player's place (z). An entry keeps its absolute place; its
    // place relative to the player is that minus the origin, in 32-bit
    // wrapping arithmetic, so a still entry keeps its state while the player walks.
    struct ScreenOrigin {
        int32_t x, y, z;
    };
    static inline ScreenOrigin screenOrigin{0, 0, 0};
    static int32_t wrapAdd(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }
    static int32_t wrapSub(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    }

    int32_t getSx() const { return wrapSub(screenCoords.absSx, screenOrigin.x); }
    int32_t getSy() const { return wrapSub(screenCoords.absSy, screenOrigin.y); }
    int32_t getSz() const { return wrapSub(screenCoords.absSz, screenOrigin.z); }
    int32_t getAbsSx() const { return screenCoords.absSx; }
    int32_t getAbsSy() const { return screenCoords.absSy; }
    int32_t getAbsSz() const { return screenCoords.absSz; }
    int32_t getLastAbsSx() const { return screenCoords.lastAbsSx; }
    int32_t getLastAbsSy() const { return screenCoords.lastAbsSy; }
    int32_t getSw() const { return screenCoords.width; }
    int32_t getSh() const { return screenCoords.height; }
    int32_t getLastSw() const { return screenCoords.lastWidth; }
    int32_t getLastSh() const { return screenCoords.lastHeight; }
    const ScreenCoords& getScreenCoords() const { return screenCoords; }

    // After drawing: the current position, size, selection and occlusion become the last drawn.
    void updateScreenState();
    // Forgets the last drawn position, so that the next needsRedraw() answers true.
    void resetScreenState();
    // Stores the current projection, relative to the screen origin; the last-drawn copies stay.
    void setState(int32_t sx, int32_t sy, int32_t sz, int32_t width, int32_t height) {
        setAbsState(wrapAdd(sx, screenOrigin.x), wrapAdd(sy, screenOrigin.y), wrapAdd(sz, screenOrigin.z), width,
                    height);
    }
    // The same with the absolute places.
    void setAbsState(int32_t absSx, int32_t absSy, int32_t absSz, int32_t width, int32_t height) {
        ScreenCoords& s = screenCoords;
        s.absSx = absSx;
        s.absSy = absSy;
        s.absSz = absSz;
        s.width = width;
        s.height = height;
    }

    // True when the position or the selection changed since the last draw;
    // size and occlusion are not compared here.
    virtual bool needsRedraw() const;

    bool isSelected() const { return screenCoords.isSelected; }
    bool wasSelected() const { return screenCoords.lastSelected; }
    void setSelected(bool selected) {
        if (selected != screenCoords.isSelected) ++screenStateChanges;
        screenCoords.isSelected = selected;
    }
    int8_t getOcclusion() const { return screenCoords.occlusion; }
    void setOcclusion(int8_t occlusion) {
        if (occlusion != screenCoords.occlusion) ++screenStateChanges;
        screenCoords.occlusion = occlusion;
    }
    // Counts the changes by which an entry the frame did not place can come to
    // need a redraw: resets, selection and occlusion changes. The frame's own
    // placement (setState) is not counted.
    static inline uint64_t screenStateChanges = 0;
    bool isOccluder() const { return (screenCoords.occlusion & 1) != 0; }
    bool isOccludee() const { return (screenCoords.occlusion & 2) != 0; }

    // Position along map x and map z in tiles, and height.
    virtual float getU() const = 0;
    virtual float getV() const = 0;
    virtual int32_t getY() const = 0;
    // Extent along map z in tiles, and that of the shadow.
    virtual int32_t getDepth() const = 0;
    virtual int32_t getShadowDepth() const = 0;
    // Makes the renderer draw the entry again.
    virtual void forceRedraw() = 0;
    // The projected bounds, or null.
    virtual const std::vector<int32_t>* getBoundingBox() const = 0;
    // Advances the animation to the engine time now (milliseconds).
    virtual void advanceFrame(int64_t now, bool softScroll, const math::TileView& tv) = 0;
    virtual int32_t getFlags() const = 0;
    // The group ids, or null.
    virtual const std::vector<int16_t>* getGroupIDs() const = 0;
    virtual bool isPartOfGroup(int16_t id) const = 0;
    // The sprite model, or null.
    virtual std::shared_ptr<zun::kestavel::Model> getModel() const = 0;
    virtual bool isItem() const = 0;
    virtual bool isLight() const = 0;
    virtual bool isTile() const = 0;
    virtual bool isParticle() const = 0;
    virtual bool isPointer() const = 0;

    // Sorts entries (pointers of any kind) ascending by compareTo with a stable
    // merge sort that relies on nothing but the sign of each answer: entries that
    // answer 0, or answer inconsistently, keep a valid order and never break it.
    template <typename Ptr>
    static void sortByDrawOrder(std::vector<Ptr>& queue);

protected:
    MapEntryCore() = default;
    MapEntryCore(const MapEntryCore&) = default;
    MapEntryCore& operator=(const MapEntryCore&) = default;

    ScreenCoords screenCoords;
};

template <typename Ptr>
void MapEntryCore::sortByDrawOrder(std::vector<Ptr>& queue) {
    const size_t n = queue.size();
    if (n < 2) return;
    auto after = [](const Ptr& a, const Ptr& b) { return a->compareTo(*b) > 0; };

    // Insertion sort of short runs: an element moves left only past entries that
    // answer that they come after it.
    constexpr size_t RUN = 8;
    for (size_t start = 0; start < n; start += RUN) {
        size_t end = std::min(start + RUN, n);
        for (size_t i = start + 1; i < end; ++i) {
            Ptr moving = std::move(queue[i]);
            size_t j = i;
            while (j > start && after(queue[j - 1], moving)) {
                queue[j] = std::move(queue[j - 1]);
                --j;
            }
            queue[j] = std::move(moving);
        }
    }

    // Merges of neighbouring runs: the right element goes first only when the
    // left one answers that it comes after it.
    std::vector<Ptr> left;
    left.reserve(n / 2 + RUN);
    for (size_t width = RUN; width < n; width *= 2) {
        for (size_t lo = 0; lo + width < n; lo += 2 * width) {
            size_t mid = lo + width;
            size_t hi = std::min(lo + 2 * width, n);
            left.clear();
            for (size_t i = lo; i < mid; ++i) left.push_back(std::move(queue[i]));
            size_t i = 0, j = mid, k = lo;
            while (i < left.size()) {
                if (j < hi && after(left[i], queue[j])) {
                    queue[k++] = std::move(queue[j++]);
                } else {
                    queue[k++] = std::move(left[i++]);
                }
            }
        }
    }
}

}  // namespace quilmar::core
