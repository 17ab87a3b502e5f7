#pragma once

#include <cstdint>
#include <span>
#include <string>

struct SDL_Surface;

namespace zun::image {
struct RLEImage;
}

namespace quilmar::sdl {

// The program's one door to SDL 1.2 and SDL_image. Class-wide only. The class
// starts on first use of its state (display, flags, factories): SDL comes up
// and the 1024 x 768 x 32 display opens when the start-up property "SDL" is
// "true"; the configuration store must be loaded before, since "sdl.fullscreen"
// is read then. Surfaces are handed out as owned pointers; null means none and
// whoever holds one frees it with freeImage.
class SDLWrapper {
public:
    static constexpr int32_t WIDTH = 1024;
    static constexpr int32_t HEIGHT = 768;
    static constexpr int32_t DEPTH = 32;
    static constexpr SDL_Surface* NULL_PTR = nullptr;
    static constexpr bool VRAM_ALLOWED = false;

    SDLWrapper() = delete;

    // Runs the class start if it has not run yet.
    static void start();
    // The display surface; null when SDL did not start. Never freed by the program.
    static SDL_Surface* display();
    // "sdl.fullscreen" as read at class start.
    static bool FULLSCREEN();
    // True once SDL has started and the display is open.
    static bool USE_SDL();
    // Whether the MMX forms of the frame-buffer routines are used.
    static bool HAS_MMX();
    // Selects the plain or MMX forms (for tests).
    static void setHasMMX(bool value);

    // Starts SDL and opens the display when flag is set; false otherwise.
    static bool startSDL(bool flag);
    // Starts SDL's video; failures end the process with code 1.
    static void init();
    // Sets the video mode and caption; failure ends the process with code 1.
    static SDL_Surface* openDisplay(int32_t width, int32_t height, int32_t depth, bool fullScreen, bool useVRAM);
    static bool hasMMX();
    // Presents the display; a failure is logged and the frame is lost.
    static void update(SDL_Surface* screen);

    // Surface factories: null after an ERROR line. Without a display the
    // standard layout 0x00RRGGBB is used.
    static SDL_Surface* createScreenSurface(int32_t width, int32_t height, bool useVRAM);
    static SDL_Surface* createScreenSurface(int32_t width, int32_t height, bool useVRAM, SDL_Surface* screen);
    static SDL_Surface* createSurface32(int32_t width, int32_t height, bool useVRAM);
    static SDL_Surface* createSurface32(int32_t width, int32_t height, bool useVRAM, SDL_Surface* screen);
    static SDL_Surface* createSurface8(int32_t width, int32_t height, bool useVRAM);
    static SDL_Surface* createSurface8(int32_t width, int32_t height, bool useVRAM, SDL_Surface* screen);

    // Loads a PNG, JPEG or TGA file (UTF-8 path) through SDL_image, converted
    // to the display's layout with its own alpha channel and colour key when
    // asked. Other formats and pictures wider or higher than
    // ImageHeader::MAX_SIDE are refused with the ERROR line before decoding.
    static SDL_Surface* loadImage(const std::string& name, bool useVRAM, bool convertToDisplayFormat);
    // The inner form: screen null loads without conversion.
    static SDL_Surface* loadImage(const std::string& name, bool hardware, SDL_Surface* screen);
    // A decoded picture in the layout of screen (its own alpha channel and
    // colour key kept), which replaces it; the picture itself when screen is
    // null or the conversion fails.
    static SDL_Surface* convertImage(SDL_Surface* loaded, bool hardware, SDL_Surface* screen);
    // A new surface of the same size and layout with the pixels, palette and colour key of image.
    static SDL_Surface* getImageCopy(SDL_Surface* image, bool useVRAM);
    // Frees a surface; null is ignored.
    static void freeImage(SDL_Surface* image);
    static int32_t getImageWidth(SDL_Surface* image);
    static int32_t getImageHeight(SDL_Surface* image);
    static bool isIndexedImage(SDL_Surface* image);

    // The colour at (x, y): a palette entry with alpha 0xFF for 8-bit surfaces,
    // else the stored pixel value read by the surface's bytes per pixel. 0 outside.
    static uint32_t getImagePixel(SDL_Surface* image, int32_t x, int32_t y);
    // Writes an index into an 8-bit surface; other surfaces and points outside are ignored.
    static void setIndex(SDL_Surface* image, int32_t x, int32_t y, uint8_t index);
    // Sets the logical and physical palette from up to 256 0xAARRGGBB colours (alpha ignored).
    static void setPalette(SDL_Surface* image, std::span<const uint32_t> palette);
    // The word at (x0, y0) of a run-length image, or value inside a transparent run.
    static uint32_t getRLEImagePixel(const zun::image::RLEImage* image, int32_t x0, int32_t y0, uint32_t value);
    // SDL's clip rectangle: x and y wrap to 16-bit signed, w and h to 16-bit unsigned values.
    static void setClipRect(SDL_Surface* dst, int32_t x, int32_t y, int32_t w, int32_t h);

    // Writes an uncompressed 24-bit top-down TGA file; blue, green and red come
    // from each pixel's value. The file replaces the target only when written
    // whole; false (logged with the reason) when it could not be.
    static bool saveTGAImage(SDL_Surface* img, const std::string& str);
};

}  // namespace quilmar::sdl
