#pragma once

#include <string>

#include "PngFile.h"

namespace quilmar::sampledata {

// The scroll bar pictures of the theme, drawn from code: bevelled grey arrow
// buttons with a dark triangle, bevelled scrollers with a grip and darker
// tiles for the tracks.
class ScrollBarPictures {
public:
    // The files the scroll bar and the text output area load, without ".png".
    static constexpr const char* NAMES[] = {"up",           "down",           "left",           "right",
                                            "ver_scroller", "hor_scroller",   "ver_scroller_small",
                                            "ver_background", "hor_background"};

    // The picture of that name; an empty image for an unknown name.
    static RgbaImage render(const std::string& name);
};

}  // namespace quilmar::sampledata
