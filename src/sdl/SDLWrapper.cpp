/*
 * Wraps SDL video for the game: a shared state started on first use holds the display surface and
 * the fullscreen, SDL and MMX flags, and the remaining functions create surfaces in the display's
 * colour layout, load, copy, read and write pictures, and save a surface as a TGA file. Loading
 * runs one path: the file is opened through a reader that pads short reads with zeros and records
 * them, ImageHeader checks format and size, the recorded reads are reset, SDL_image decodes, a
 * decode that ran past the data is refused, and the surface is converted to the screen's layout.
 * Every accessor takes null surfaces and returns 0, null or nothing for them.
 */
#include "sdl/SDLWrapper.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/RLEImage.h"
#include "sdl/ImageHeader.h"
#include "sdl/SDLWrapperExt.h"
#include "sdl/SurfaceLock.h"
#include "tools/Fatal.h"
#include "tools/FunctionName.h"
#include "tools/INIParser.h"
#include "tools/Logger.h"
#include "tools/ReplacingFile.h"
#include "tools/SystemProperties.h"

using zun::tools::Fatal;
using zun::tools::Logger;

namespace quilmar::sdl {

using zun::tools::FunctionName;

namespace {

// State shared by all SDLWrapper statics; display stays null unless startSDL opened it, and hasMMX
// is false whenever SDL was not started.
struct WrapperState {
    SDL_Surface* display = nullptr;
    bool fullscreen = false;
    bool useSDL = false;
    bool hasMMX = false;
};

// The state without its start. startSDL runs inside the start and must use this one: calling
// wrapperState there would re-enter the initializer of its static, which the language leaves
// undefined.
WrapperState& rawWrapperState() {
    static WrapperState s;
    return s;
}

// The class start runs once, on the first use of the wrapperState.
WrapperState& wrapperState() {
    // The order matters: fullscreen is set before startSDL because startSDL reads it to open the
    // display, and MMX is only asked once SDL has started. A function-local static runs this
    // lambda once even with several threads.
    static const bool started = [] {
        WrapperState& s = rawWrapperState();
        s.display = nullptr;
        s.fullscreen = zun::tools::INIParser::getBoolean("sdl.fullscreen", false);
        s.useSDL = SDLWrapper::startSDL(zun::tools::SystemProperties::getBoolean("SDL"));
        s.hasMMX = s.useSDL && SDLWrapper::hasMMX();
        return true;
    }();
    (void)started;
    return rawWrapperState();
}

// The default layout, 32-bit with red in the third byte and no alpha, used when no screen is
// given.
struct Masks {
    uint32_t r = 0x00FF0000u;
    uint32_t g = 0x0000FF00u;
    uint32_t b = 0x000000FFu;
    uint32_t a = 0;
};

// The screen's own channel masks; a null screen or format keeps the defaults.
Masks screenMasks(SDL_Surface* screen) {
    Masks masks;
    if (screen != nullptr && screen->format != nullptr) {
        masks.r = screen->format->Rmask;
        masks.g = screen->format->Gmask;
        masks.b = screen->format->Bmask;
        masks.a = screen->format->Amask;
    }
    return masks;
}

Uint32 surfaceFlags(bool useVRAM) { return useVRAM ? SDL_HWSURFACE : SDL_SWSURFACE; }

// failure is a printf format taking one string, the reason. Negative sizes are refused before SDL
// is asked; any failure is logged and gives null.
SDL_Surface* createSurface(const char* failure, int32_t width, int32_t height, int depth, bool useVRAM,
                           const Masks& masks) {
    if (width < 0 || height < 0) {
        SDLWrapperExt::println(Logger::ERROR, failure, "negative size");
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurface(surfaceFlags(useVRAM), width, height, depth, masks.r, masks.g, masks.b, masks.a);
    if (surface == nullptr) SDLWrapperExt::println(Logger::ERROR, failure, SDL_GetError());
    return surface;
}

// The raw pixel value at (x, y), read by the surface's bytes per pixel.
uint32_t readPixel(const SDL_Surface* image, int32_t x, int32_t y) {
    // The row offset is computed in ptrdiff_t so the product of y and pitch is not formed in int.
    const uint8_t* row = static_cast<const uint8_t*>(image->pixels) + static_cast<ptrdiff_t>(y) * image->pitch;
    switch (image->format->BytesPerPixel) {
        case 1:
            return row[x];
        case 2: {
            uint16_t v;
            // memcpy reads the value without assuming the pixel is aligned.
            std::memcpy(&v, row + 2 * x, 2);
            return v;
        }
        case 3: {
            const uint8_t* p = row + 3 * x;
            // Three-byte pixels are assembled by byte order: on little-endian bytes 0x11 0x22 0x33
            // give 0x332211, on big-endian 0x112233.
            if (SDL_BYTEORDER == SDL_LIL_ENDIAN) return p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16;
            return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
        }
        // Four bytes per pixel; x is widened so 4 * x cannot overflow int.
        default: {
            uint32_t v;
            std::memcpy(&v, row + 4 * static_cast<ptrdiff_t>(x), 4);
            return v;
        }
    }
}

// Guards every pixel accessor: besides the bounds, a surface without pixel memory counts as
// outside.
bool inside(const SDL_Surface* image, int32_t x, int32_t y) {
    return image != nullptr && image->pixels != nullptr && x >= 0 && y >= 0 && x < image->w && y < image->h;
}

// The palette entry as opaque 0xAARRGGBB, e.g. (0x10, 0x20, 0x30) gives 0xFF102030; a missing
// palette or an index past ncolors gives opaque black.
uint32_t paletteColor(const SDL_Surface* image, uint32_t index) {
    const SDL_Palette* palette = image->format->palette;
    if (palette == nullptr || index >= static_cast<uint32_t>(palette->ncolors)) return 0xFF000000u;
    const SDL_Color& c = palette->colors[index];
    return 0xFF000000u | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

// A file read through SDL_RWops whose reads past its end fill the rest of the
// buffer with zero bytes while reporting the short count. SDL_image's PNG
// reader ignores short reads, so libpng would walk the stale bytes of its
// buffers for ever; zeros make it stop at an invalid chunk. The file notes
// reads that came back short, so that a picture whose data ends early is
// refused instead of being completed with zeros.
namespace zeroPaddedFile {

// Owned through the RWops' data1 from open until close deletes it.
struct Source {
    std::FILE* file;
    // A read returned fewer bytes than asked for; a read found no byte at all.
    bool shortRead = false;
    bool readAtEnd = false;
};

Source& sourceOf(SDL_RWops* context) { return *static_cast<Source*>(context->hidden.unknown.data1); }
std::FILE* fileOf(SDL_RWops* context) { return sourceOf(context).file; }

// Maps SDL's whence to stdio and returns the new position; -1 when fseek fails or the position
// does not fit an int, which ImageHeader treats as failure.
int SDLCALL seek(SDL_RWops* context, int offset, int whence) {
    int origin = whence == RW_SEEK_CUR ? SEEK_CUR : whence == RW_SEEK_END ? SEEK_END : SEEK_SET;
    if (std::fseek(fileOf(context), offset, origin) != 0) {
        SDL_SetError("Error seeking in datastream");
        return -1;
    }
    long position = std::ftell(fileOf(context));
    return position < 0 || position > INT32_MAX ? -1 : static_cast<int>(position);
}

// Always fills the whole buffer and returns the whole items read. Example: size 4, maxnum 3 asks
// 12 bytes; if fread gives 6, bytes 6 to 11 are zeroed, shortRead is set and 1 is returned.
// readAtEnd is set only when nothing at all came back.
int SDLCALL read(SDL_RWops* context, void* ptr, int size, int maxnum) {
    if (size <= 0 || maxnum <= 0) return 0;
    Source& source = sourceOf(context);
    size_t wanted = static_cast<size_t>(size) * static_cast<size_t>(maxnum);
    // Once the end was met, the rest is zeros without asking the file again.
    size_t got = source.readAtEnd ? 0 : std::fread(ptr, 1, wanted, source.file);
    if (got < wanted) {
        std::memset(static_cast<uint8_t*>(ptr) + got, 0, wanted - got);
        source.shortRead = true;
        if (got == 0) source.readAtEnd = true;
    }
    return static_cast<int>(got / static_cast<size_t>(size));
}

// The stream is opened read-only, so every write fails with an SDL error.
int SDLCALL write(SDL_RWops*, const void*, int, int) {
    SDL_SetError("Error writing to datastream");
    return -1;
}

// Frees the Source and the RWops itself; the result reflects only fclose.
int SDLCALL close(SDL_RWops* context) {
    Source* source = &sourceOf(context);
    int result = std::fclose(source->file) == 0 ? 0 : -1;
    delete source;
    SDL_FreeRW(context);
    return result;
}

// Opens the file (UTF-8 path) for reading; null with SDL's error text set.
SDL_RWops* open(const std::string& path) {
    // Binary mode, so no line ending is translated on any platform.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        SDL_SetError("Couldn't open %s", path.c_str());
        return nullptr;
    }
    SDL_RWops* context = SDL_AllocRW();
    // The file is closed here so a failed allocation leaves no handle open.
    if (context == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    context->seek = seek;
    context->read = read;
    context->write = write;
    context->close = close;
    // Both read flags start false through their member initializers.
    context->hidden.unknown.data1 = new Source{file};
    return context;
}

// Forgets the reads so far (the header's look ahead may pass a short file's end).
void forgetReads(SDL_RWops* context) {
    // Needed before decoding: the header reads up to 24 bytes, so on a short file readAtEnd may be
    // set, and while set every later read returns only zeros without touching the file even after
    // seeking back.
    Source& source = sourceOf(context);
    source.shortRead = source.readAtEnd = false;
}

// Whether the decoder asked for data the file does not hold. JPEG decoding
// reads in blocks, so a block cut by the end is normal there; a read that finds
// nothing means the decoder wanted more than the file has. PNG and TGA read
// exactly what they decode.
bool endedEarly(SDL_RWops* context, ImageHeader::Format format) {
    // JPEG counts only a read that found no byte; PNG and TGA count any short read.
    const Source& source = sourceOf(context);
    return format == ImageHeader::Format::JPEG ? source.readAtEnd : source.shortRead;
}

}  // namespace zeroPaddedFile

}  // namespace

// Forces the shared state's start: SDL init and display opening when the SDL property is on.
void SDLWrapper::start() { (void)wrapperState(); }

SDL_Surface* SDLWrapper::display() { return wrapperState().display; }

bool SDLWrapper::FULLSCREEN() { return wrapperState().fullscreen; }
bool SDLWrapper::USE_SDL() { return wrapperState().useSDL; }

bool SDLWrapper::HAS_MMX() { return wrapperState().hasMMX; }
// Overrides the detected value; it still starts the state first if that has not happened.
void SDLWrapper::setHasMMX(bool value) { wrapperState().hasMMX = value; }

// With flag false nothing starts and SDL counts as unused; otherwise SDL is initialised and the
// display opened at WIDTH x HEIGHT x DEPTH as a software surface, fullscreen by the state.
bool SDLWrapper::startSDL(bool flag) {
    if (!flag) return false;
    init();
    rawWrapperState().display = openDisplay(WIDTH, HEIGHT, DEPTH, rawWrapperState().fullscreen, false);
    return true;
}

// Any SDL failure here ends the process through Fatal::exit(1). Key repeat starts after 500 ms and
// repeats every 30 ms; the exit handler is registered only once even if init runs again.
void SDLWrapper::init() {
    Logger::println("\n\n\n\tcalling SDL_Init()\n\n", Logger::INFO);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        SDLWrapperExt::println(Logger::ERROR, "quilmar::sdl::SDLWrapper::init() failed:  %s", SDL_GetError());
        Fatal::exit(1);
    }
    SDL_ShowCursor(0);
    SDL_EnableUNICODE(1);
    if (SDL_EnableKeyRepeat(500, 30) != 0) {
        SDLWrapperExt::println(Logger::ERROR, "quilmar::sdl::SDLWrapper::init() EnableKeyRepeat failed: %s",
                               SDL_GetError());
        Fatal::exit(1);
    }
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(SDLWrapperExt::quit);
    }
}

SDL_Surface* SDLWrapper::openDisplay(int32_t width, int32_t height, int32_t depth, bool fullScreen, bool useVRAM) {
    // Hardware double buffering only with useVRAM; otherwise flags stay 0, a software display. A
    // mode SDL cannot set ends the process.
    Uint32 flags = useVRAM ? (SDL_HWSURFACE | SDL_DOUBLEBUF) : 0;
    if (fullScreen) flags |= SDL_FULLSCREEN;
    SDL_Surface* surface = SDL_SetVideoMode(width, height, depth, flags);
    if (surface == nullptr) {
        SDLWrapperExt::println(Logger::ERROR, "quilmar::sdl::SDLWrapper::openDisplay(%d,%d) failed: %s", width,
                               height, SDL_GetError());
        Fatal::exit(1);
    }
    SDL_WM_SetCaption("Quilmar", "Quilmar");
    return surface;
}

bool SDLWrapper::hasMMX() { return SDL_HasMMX() == SDL_TRUE; }

void SDLWrapper::update(SDL_Surface* screen) {
    if (screen == nullptr) {
        SDLWrapperExt::println(Logger::ERROR, "quilmar::sdl::SDLWrapper::update() failed: %s", "no display");
        return;
    }
    // SDL_Flip swaps the buffers of a double-buffered display or updates the whole screen
    // otherwise.
    if (SDL_Flip(screen) < 0)
        SDLWrapperExt::println(Logger::ERROR, "quilmar::sdl::SDLWrapper::update() failed: %s", SDL_GetError());
}

SDL_Surface* SDLWrapper::createScreenSurface(int32_t width, int32_t height, bool useVRAM) {
    return createScreenSurface(width, height, useVRAM, display());
}

SDL_Surface* SDLWrapper::createScreenSurface(int32_t width, int32_t height, bool useVRAM, SDL_Surface* screen) {
    // A 32-bit surface with the screen's masks, including its alpha mask, which may be zero.
    return createSurface((FunctionName::of() + " failed: %s\n").c_str(), width, height, 32, useVRAM,
                         screenMasks(screen));
}

SDL_Surface* SDLWrapper::createSurface32(int32_t width, int32_t height, bool useVRAM) {
    return createSurface32(width, height, useVRAM, display());
}

SDL_Surface* SDLWrapper::createSurface32(int32_t width, int32_t height, bool useVRAM, SDL_Surface* screen) {
    Masks masks = screenMasks(screen);
    // Alpha takes every bit no colour uses: with the default masks that is 0xFF000000.
    masks.a = ~(masks.r | masks.g | masks.b);
    return createSurface("quilmar::sdl::SDLWrapper::createSurface32 failed: %s\n", width, height, 32, useVRAM,
                         masks);
}

SDL_Surface* SDLWrapper::createSurface8(int32_t width, int32_t height, bool useVRAM) {
    return createSurface8(width, height, useVRAM, display());
}

SDL_Surface* SDLWrapper::createSurface8(int32_t width, int32_t height, bool useVRAM, SDL_Surface* screen) {
    Masks masks = screenMasks(screen);
    masks.a = ~(masks.r | masks.g | masks.b);
    return createSurface("quilmar::sdl::SDLWrapper::createSurface8 failed: %s\n", width, height, 8, useVRAM, masks);
}

SDL_Surface* SDLWrapper::loadImage(const std::string& name, bool useVRAM, bool convertToDisplayFormat) {
    (void)useVRAM;  // loaded images are always software surfaces
    return loadImage(name, false, convertToDisplayFormat ? display() : nullptr);
}

SDL_Surface* SDLWrapper::loadImage(const std::string& name, bool hardware, SDL_Surface* screen) {
    SDL_RWops* file = zeroPaddedFile::open(name);
    if (file == nullptr) {
        SDLWrapperExt::println(Logger::ERROR, "quilmar::sdl::SDLWrapper::loadImage() failed: %s", SDL_GetError());
        return nullptr;
    }
    // The header decides the decoder and refuses pictures too large to hold
    // before SDL_image allocates them.
    ImageHeader header = ImageHeader::read(file, ImageHeader::isTgaName(name));
    if (!header.accepted()) {
        // The file is closed before logging; the message gives the quoted name and the header's
        // reason.
        SDL_RWclose(file);
        SDLWrapperExt::println(Logger::ERROR, "quilmar::sdl::SDLWrapper::loadImage() failed: %s",
                               ("\"" + name + "\": " + header.error).c_str());
        return nullptr;
    }
    zeroPaddedFile::forgetReads(file);
    SDL_Surface* loaded = header.format == ImageHeader::Format::PNG    ? IMG_LoadPNG_RW(file)
                          : header.format == ImageHeader::Format::JPEG ? IMG_LoadJPG_RW(file)
                                                                       : IMG_LoadTGA_RW(file);
    // Taken before SDL_RWclose, which deletes the Source holding the flags.
    const bool cutShort = zeroPaddedFile::endedEarly(file, header.format);
    SDL_RWclose(file);
    // A decoder that succeeded on zero padding produced a picture partly made up; it is freed and
    // refused.
    if (loaded != nullptr && cutShort) {
        SDL_FreeSurface(loaded);
        SDLWrapperExt::println(Logger::ERROR, "quilmar::sdl::SDLWrapper::loadImage() failed: %s",
                               ("\"" + name + "\": picture data ends before its pixels").c_str());
        return nullptr;
    }
    if (loaded == nullptr) {
        SDLWrapperExt::println(Logger::ERROR, "quilmar::sdl::SDLWrapper::loadImage() failed: %s", SDL_GetError());
        return nullptr;
    }
    SDLWrapperExt::println(Logger::INFO, "quilmar::sdl::SDLWrapper::loadImage(): image \"%s\" successfully loaded",
                           name.c_str());
    return convertImage(loaded, hardware, screen);
}

// Takes ownership of loaded. A null loaded or screen returns loaded unchanged, and a failed
// conversion returns the unconverted surface, so the caller always owns what comes back.
SDL_Surface* SDLWrapper::convertImage(SDL_Surface* loaded, bool hardware, SDL_Surface* screen) {
    if (loaded == nullptr || screen == nullptr) return loaded;
    // The display's colour layout with the image's own alpha channel and colour key.
    SDL_PixelFormat format = *screen->format;
    format.Amask = loaded->format->Amask;
    format.Ashift = loaded->format->Ashift;
    format.Aloss = loaded->format->Aloss;
    format.colorkey = loaded->format->colorkey;
    // The colour key flag of the picture is carried over to the converted surface.
    Uint32 flags = (hardware ? SDL_HWSURFACE : SDL_SWSURFACE) | (loaded->flags & SDL_SRCCOLORKEY);
    SDL_Surface* converted = SDL_ConvertSurface(loaded, &format, flags);
    if (converted == nullptr) {
        SDLWrapperExt::println(Logger::ERROR, "quilmar::sdl::SDLWrapper::loadImage()-conversion failed: %s",
                               SDL_GetError());
        return loaded;
    }
    SDL_FreeSurface(loaded);
    return converted;
}

// A copy with the same size, depth and masks; pixels go row by row, then palette and colour key.
SDL_Surface* SDLWrapper::getImageCopy(SDL_Surface* image, bool useVRAM) {
    if (image == nullptr) return nullptr;
    const SDL_PixelFormat* f = image->format;
    SDL_Surface* copy = SDL_CreateRGBSurface(surfaceFlags(useVRAM), image->w, image->h, f->BitsPerPixel, f->Rmask,
                                             f->Gmask, f->Bmask, f->Amask);
    if (copy == nullptr) {
        SDLWrapperExt::println(Logger::ERROR, "%s failed: %s\n", FunctionName::of().c_str(), SDL_GetError());
        return nullptr;
    }
    {
        SurfaceLock sourceLock(image, (FunctionName::of() + " lock imagePtr surface failed: %s\n").c_str());
        SurfaceLock copyLock(copy, (FunctionName::of() + " lock copy surface failed: %s\n").c_str());
        // The two surfaces may pad rows differently, so only the smaller pitch is copied per row.
        size_t rowBytes = static_cast<size_t>(std::min(image->pitch, copy->pitch));
        // A picture without pixels has no pixel memory at all: nothing to copy.
        bool empty = rowBytes == 0 || image->pixels == nullptr || copy->pixels == nullptr;
        for (int y = 0; y < image->h && !empty; ++y) {
            std::memcpy(static_cast<uint8_t*>(copy->pixels) + static_cast<ptrdiff_t>(y) * copy->pitch,
                        static_cast<const uint8_t*>(image->pixels) + static_cast<ptrdiff_t>(y) * image->pitch,
                        rowBytes);
        }
    }
    // Only 8-bit surfaces have palettes; both must have one before the colours are copied.
    if (f->palette != nullptr && copy->format->palette != nullptr)
        SDL_SetPalette(copy, SDL_LOGPAL | SDL_PHYSPAL, f->palette->colors, 0, f->palette->ncolors);
    if (image->flags & SDL_SRCCOLORKEY) SDL_SetColorKey(copy, SDL_SRCCOLORKEY, f->colorkey);
    return copy;
}

void SDLWrapper::freeImage(SDL_Surface* image) {
    if (image != nullptr) SDL_FreeSurface(image);
}

int32_t SDLWrapper::getImageWidth(SDL_Surface* image) { return image ? image->w : 0; }
int32_t SDLWrapper::getImageHeight(SDL_Surface* image) { return image ? image->h : 0; }
bool SDLWrapper::isIndexedImage(SDL_Surface* image) { return image && image->format->BitsPerPixel == 8; }

// Outside or null gives 0; an 8-bit picture gives its palette colour as 0xFFRRGGBB, any other
// depth its raw value in the surface's own layout.
uint32_t SDLWrapper::getImagePixel(SDL_Surface* image, int32_t x, int32_t y) {
    if (!inside(image, x, y)) return 0;
    SurfaceLock lock(image, "quilmar::sdl::SDLWrapper::getImagePixel lock imagePtr surface failed: %s\n");
    uint32_t value = readPixel(image, x, y);
    if (image->format->BytesPerPixel == 1) return paletteColor(image, value);
    return value;
}

void SDLWrapper::setIndex(SDL_Surface* image, int32_t x, int32_t y, uint8_t index) {
    // Writes only to 8-bit surfaces; other depths and points outside are silently ignored.
    if (!inside(image, x, y) || image->format->BytesPerPixel != 1) return;
    SurfaceLock lock(image, "quilmar::sdl::SDLWrapper::setIndex lock imagePtr surface failed: %s\n");
    static_cast<uint8_t*>(image->pixels)[static_cast<ptrdiff_t>(y) * image->pitch + x] = index;
}

// Entries are 0xRRGGBB with the top byte ignored, e.g. 0x00102030 gives r 0x10, g 0x20, b 0x30;
// entries past 256 are dropped.
void SDLWrapper::setPalette(SDL_Surface* image, std::span<const uint32_t> palette) {
    if (image == nullptr) return;
    SDL_Color colors[256];
    int count = static_cast<int>(std::min<size_t>(palette.size(), 256));
    for (int i = 0; i < count; ++i) {
        colors[i].r = static_cast<Uint8>(palette[i] >> 16);
        colors[i].g = static_cast<Uint8>(palette[i] >> 8);
        colors[i].b = static_cast<Uint8>(palette[i]);
        colors[i].unused = 0;
    }
    SurfaceLock lock(image, "quilmar::sdl::SDLWrapper::setPalette lock imagePtr surface failed: %s\n");
    SDL_SetPalette(image, SDL_LOGPAL | SDL_PHYSPAL, colors, 0, count);
}

uint32_t SDLWrapper::getRLEImagePixel(const zun::image::RLEImage* image, int32_t x0, int32_t y0, uint32_t value) {
    // Without an image the given value comes back unchanged.
    if (image == nullptr) return value;
    return image->getPixel(x0, y0, value);
}

void SDLWrapper::setClipRect(SDL_Surface* dst, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (dst == nullptr) return;
    SDL_Rect rect;
    // Narrowed to SDL_Rect's 16-bit fields; SDL then clips the rectangle to the surface.
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(w);
    rect.h = static_cast<Uint16>(h);
    SDL_SetClipRect(dst, &rect);
}

// Writes an uncompressed 24-bit TGA: an 18-byte header, then every row top to bottom as blue,
// green, red bytes.
bool SDLWrapper::saveTGAImage(SDL_Surface* img, const std::string& str) {
    if (img == nullptr) {
        SDLWrapperExt::println(Logger::ERROR, "quilmar::sdl::SDLWrapper::saveImage failed: no image for %s\n",
                               str.c_str());
        return false;
    }
    // Written beside the target and renamed onto it at the end: a failed write leaves no cut picture.
    zun::tools::ReplacingFile file(str);
    if (!file.isOpen()) {
        SDLWrapperExt::println(Logger::ERROR, "quilmar::sdl::SDLWrapper::saveImage failed: could not open file %s: %s\n",
                               str.c_str(), file.errorText().c_str());
        return false;
    }
    // Image type 2, uncompressed true colour, with no ID field, no colour map and origin 0, 0.
    const uint8_t start[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    bool written = file.write(start, sizeof start);
    {
        SurfaceLock lock(img, "quilmar::sdl::SDLWrapper::saveImage lock surface surface failed: %s\n");
        // Width and height as little-endian 16-bit values, 24 bits per pixel, and descriptor 0x20
        // for a top-left origin, so rows go out in the surface's order.
        const uint8_t size[6] = {static_cast<uint8_t>(img->w), static_cast<uint8_t>(img->w >> 8),
                                 static_cast<uint8_t>(img->h), static_cast<uint8_t>(img->h >> 8), 24, 0x20};
        written = written && file.write(size, sizeof size);
        std::vector<uint8_t> row(3 * static_cast<size_t>(img->w));
        // Four-byte pixels are taken as they stand, their low three bytes as blue, green, red;
        // other depths go through SDL_GetRGB into the same 0xRRGGBB form.
        bool direct = img->format->BytesPerPixel == 4;
        for (int y = 0; y < img->h && written; ++y) {
            uint8_t* out = row.data();
            for (int x = 0; x < img->w; ++x) {
                uint32_t v = readPixel(img, x, y);
                if (!direct) {
                    Uint8 r, g, b;
                    SDL_GetRGB(v, img->format, &r, &g, &b);
                    v = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
                }
                *out++ = static_cast<uint8_t>(v);
                *out++ = static_cast<uint8_t>(v >> 8);
                *out++ = static_cast<uint8_t>(v >> 16);
            }
            // One write per row; the loop stops at the first failed write.
            written = file.write(row.data(), row.size());
        }
    }
    // Only a successful commit puts the new file in place of the target; on failure the error is
    // logged and false returned.
    if (!file.commit()) {
        SDLWrapperExt::println(Logger::ERROR, "quilmar::sdl::SDLWrapper::saveImage failed: could not write file %s: %s\n",
                               str.c_str(), file.errorText().c_str());
        return false;
    }
    return true;
}

}  // namespace quilmar::sdl
