#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SDL_RWops;

namespace quilmar::sdl {

// The format and size of a picture file, read from its first bytes without
// decoding it, so that a file is refused before SDL_image allocates its
// pixels. The game's pictures are PNG (theme, fonts, textures), JPEG (the
// login background) and TGA; every other format is refused. PNG and JPEG are
// known by their signatures; TGA has none and is taken by the file name's
// ".tga" ending, as SDL_image does. A PNG file must also hold every chunk
// up to IEND whole, and a JPEG file must reach its EOI with every scan's data
// at least as long as its blocks take (the decoder would fill the rest with
// zeros, so a few hundred bytes could claim a picture at the size cap); JPEG
// frames whose scans that check cannot bound (arithmetic coding, lossless,
// hierarchical) are refused.
class ImageHeader {
public:
    enum class Format { NONE, PNG, JPEG, TGA };

    // Largest width and height of a picture; no picture of the game comes near.
    static constexpr uint32_t MAX_SIDE = 8192;
    // Largest number of pixels of a picture: the largest of the theme and the
    // models with ample room.
    static constexpr uint64_t MAX_PIXELS = 4096 * 4096;

    // Reads the header from the current position of src and seeks back there.
    // tgaName: the file's name ends with ".tga" (any case).
    static ImageHeader read(SDL_RWops* src, bool tgaName);
    // Whether a path names a TGA file by its ending.
    static bool isTgaName(std::string_view path);

    // True when the format is known, the size within MAX_SIDE and MAX_PIXELS,
    // and (TGA) the file long enough for its pixels.
    bool accepted() const { return error.empty(); }

    Format format = Format::NONE;
    uint32_t width = 0;
    uint32_t height = 0;
    // Why the file is refused; empty when accepted.
    std::string error;

private:
    // Refuses a PNG stream starting at start whose chunks do not lie wholly
    // inside it up to IEND: SDL_image's PNG reader ignores the end of the file
    // and libpng would read on without end.
    void checkPngChunks(SDL_RWops* src, int start);
    // Refuses a TGA file (header b, stream starting at start) shorter than the
    // least its pixels take: every pixel for the plain form, one packet of up
    // to 128 pixels for every 128 for the run-length form.
    void checkTgaLength(SDL_RWops* src, int start, const uint8_t* b);
    // Refuses a picture whose sides or pixels exceed the caps.
    void checkSize();
    // The frame size from the markers of a JPEG stream, src just past its SOI,
    // then, in the same walk, refuses a stream whose frame lies above the caps
    // or is not one of the Huffman-coded baseline, extended and progressive
    // kinds, that ends before its EOI, or whose scan has less coded data than
    // the least its blocks take: at least a bit a block for a DC scan, two for
    // a sequential one.
    void readJpeg(SDL_RWops* src);
};

}  // namespace quilmar::sdl
