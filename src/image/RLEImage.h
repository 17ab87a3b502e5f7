#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zun::image {

// A run-length image as loaded from an RLE image file or a shadow RLE file.
// An RLE stream holds 32-bit words: a non-zero word is one drawn pixel, a zero
// word is followed by a count n >= 1 of transparent pixels. A shadow stream
// holds signed bytes: n > 0 pixels in shadow, n < 0 pixels lit. The runs of
// every row add up to the width.
struct RLEImage {
    // What getPixel answers for a shadowed pixel of a shadow image.
    static constexpr uint32_t SHADOW_PIXEL = 0xFF000000u;

    // Builds an image from the bytes of a file (big-endian). Null when the
    // bytes are shorter than the header and row table, a row starts outside
    // the data, a run is 0 or a row does not add up to exactly the width.
    static std::unique_ptr<RLEImage> fromFileBytes(const uint8_t* bytes, size_t size, bool isShadow);

    // The word at (x, y), or value inside a transparent run (a lit pixel of a
    // shadow image). Coordinates outside the image and streams that end early
    // give value.
    uint32_t getPixel(int32_t x, int32_t y, uint32_t value) const;

    // One drawn stretch of a row: its first column, its length and the stream
    // index of its first word.
    struct Span {
        uint16_t column;
        uint16_t length;
        uint32_t index;
    };

    // Builds the span table of an RLE stream: the stretches of drawn words of
    // each row up to the width, read as the blits read them (a row ends at a
    // zero count or at the stream's end). Call again after changing the
    // pixels or the row offsets; fromFileBytes builds it.
    void buildSpans();
    // The span table of any RLE stream (row starts as unsigned words, so a
    // negative signed offset lies past the stream): spans and, per row, the
    // index of its first span, with one closing entry. False, both left
    // empty, for a stream of 2^32 words or more, a width above 65535, or rows
    // whose spans would outnumber the stream's words (rows sharing words).
    static bool buildSpanTable(const uint32_t* stream, size_t length, const uint32_t* offsets, size_t rows,
                               uint64_t width, std::vector<Span>& spans, std::vector<uint32_t>& rowSpans);
    // Whether the span table was built for the present stream and rows.
    bool hasSpans() const {
        return !isShadow && rowSpans.size() == lineOffsets.size() + 1 && spanWords == pixels.size();
    }

    // Whether every row of an RLE stream (words; offsets in words) or of a
    // shadow stream (offsets in bytes) starts inside the stream and covers
    // exactly width pixels with runs of at least 1.
    template <typename Offset>
    static bool checkStream(const uint32_t* stream, size_t length, const Offset* offsets, size_t rows,
                            uint32_t width);
    template <typename Offset>
    static bool checkShadowStream(const int8_t* stream, size_t length, const Offset* offsets, size_t rows,
                                  uint32_t width);

    // The drawn word at column x of the coded row that starts at index start:
    // 0 inside a transparent run, at a zero count and past the stream. Serves
    // the RLE words and the indexed bytes alike (0, then a run length).
    template <typename Word>
    static Word wordAt(const Word* stream, size_t length, size_t start, uint64_t x);
    // Whether column x of the shadow row that starts at index start lies in a
    // shadowed run; false in a lit run, at a zero run and past the stream.
    static bool inShadowAt(const int8_t* stream, size_t length, size_t start, uint64_t x) {
        uint64_t column = 0;
        for (size_t i = start; i < length;) {
            int32_t run = stream[i++];
            uint64_t n = static_cast<uint64_t>(run < 0 ? -run : run);
            if (n == 0) return false;
            if (x < column + n) return run > 0;
            column += n;
        }
        return false;
    }

private:
    // The row walk of both checks over a stream of length elements: nextRun(i)
    // reads the run at i, moves i past it and gives its length, 0 for a bad run
    // or one that ends past the stream.
    template <typename Offset, typename NextRun>
    static bool checkRows(size_t length, const Offset* offsets, size_t rows, uint32_t width, NextRun nextRun);

public:
    uint16_t w = 0;
    uint16_t h = 0;
    // The transparency code stored in an RLE image file; 0 for a shadow image.
    uint8_t transparency = 0;
    std::vector<uint32_t> lineOffsets;
    // Words of the RLE stream, or bytes of the shadow stream.
    uint32_t nPixels = 0;
    // The RLE stream; empty for a shadow image.
    std::vector<uint32_t> pixels;
    // The shadow stream; empty unless isShadow.
    std::vector<int8_t> shadowPixels;
    bool isShadow = false;
    // The span table: the spans of row r are spans[rowSpans[r]] up to
    // spans[rowSpans[r + 1]]; spanWords is the stream length it was built for.
    std::vector<Span> spans;
    std::vector<uint32_t> rowSpans;
    size_t spanWords = 0;
};

template <typename Offset>
bool RLEImage::checkStream(const uint32_t* stream, size_t length, const Offset* offsets, size_t rows,
                           uint32_t width) {
    return checkRows(length, offsets, rows, width, [stream, length](size_t& i) -> uint64_t {
        if (i >= length) return 0;
        uint32_t word = stream[i++];
        if (word != 0) return 1;
        return i < length ? stream[i++] : 0;
    });
}

template <typename Offset>
bool RLEImage::checkShadowStream(const int8_t* stream, size_t length, const Offset* offsets, size_t rows,
                                 uint32_t width) {
    return checkRows(length, offsets, rows, width, [stream, length](size_t& i) -> uint64_t {
        if (i >= length) return 0;
        int32_t run = stream[i++];
        return static_cast<uint64_t>(run < 0 ? -run : run);
    });
}

template <typename Word>
Word RLEImage::wordAt(const Word* stream, size_t length, size_t start, uint64_t x) {
    uint64_t column = 0;
    for (size_t i = start; i < length;) {
        Word word = stream[i++];
        if (word != 0) {
            if (column == x) return word;
            ++column;
            continue;
        }
        if (i >= length) return 0;
        uint64_t n = stream[i++];
        if (n == 0 || x < column + n) return 0;
        column += n;
    }
    return 0;
}

template <typename Offset, typename NextRun>
bool RLEImage::checkRows(size_t length, const Offset* offsets, size_t rows, uint32_t width, NextRun nextRun) {
    for (size_t row = 0; row < rows; ++row) {
        int64_t start = static_cast<int64_t>(offsets[row]);
        if (start < 0 || static_cast<uint64_t>(start) > length) return false;
        size_t i = static_cast<size_t>(start);
        uint64_t column = 0;
        while (column < width) {
            uint64_t run = nextRun(i);
            if (run == 0) return false;
            column += run;
        }
        if (column != width) return false;
    }
    return true;
}

}  // namespace zun::image
