// Writing a raster surface as a PNG file.
//
// A drawn page is nearly all white with black ink and a few other colours, so the file
// is written in the smallest form that holds every pixel exactly: with at most 256
// colours an indexed image of 1, 2, 4 or 8 bits a pixel (its palette in the order the
// colours first appear), otherwise 8-bit RGB. Rows are unfiltered in an indexed image
// and predicted from the row above in RGB; the image data is one zlib stream made by
// libdeflate at a fast level.
#include <cairo.h>
#include <libdeflate.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "detail/DeviceContext.h"
#include "Gdi.h"

namespace platform {
namespace {

// A fast level: a page compresses about as small as at the default level in a
// fraction of the time.
constexpr int kCompressionLevel = 4;
constexpr size_t kMaxPalette = 256;

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
    out.insert(out.end(), b, b + 4);
}

// A chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    PutBE32(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    PutBE32(out, libdeflate_crc32(0, out.data() + start, out.size() - start));
}

// The colours of an image, up to 256, each with its index in order of appearance.
class Palette {
public:
    // The index of a colour, added when new; -1 once there are more than 256.
    int IndexOf(uint32_t rgb) {
        size_t slot = Hash(rgb);
        while (used_[slot]) {
            if (keys_[slot] == rgb) return index_[slot];
            slot = (slot + 1) % kSlots;
        }
        if (colours_.size() >= kMaxPalette) return -1;
        used_[slot] = true;
        keys_[slot] = rgb;
        index_[slot] = static_cast<uint8_t>(colours_.size());
        colours_.push_back(rgb);
        return index_[slot];
    }
    const std::vector<uint32_t>& Colours() const { return colours_; }

private:
    static constexpr size_t kSlots = 1024;  // a quarter full at most
    static size_t Hash(uint32_t v) { return (v * 2654435761u) >> 22; }
    bool used_[kSlots] = {};
    uint32_t keys_[kSlots] = {};
    uint8_t index_[kSlots] = {};
    std::vector<uint32_t> colours_;
};

int BitsFor(size_t colours) {
    if (colours <= 2) return 1;
    if (colours <= 4) return 2;
    if (colours <= 16) return 4;
    return 8;
}

// The filtered rows of the image (each a filter byte and its samples), its colour
// type, bit depth and, for an indexed image, palette.
struct Rows {
    std::vector<uint8_t> bytes;
    uint8_t colourType = 2;
    uint8_t depth = 8;
    std::vector<uint8_t> palette;  // RGB triples
};

// Indexed rows when the image has at most 256 colours; false otherwise.
bool IndexedRows(cairo_surface_t* surface, int w, int h, Rows& out) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<uint8_t> indices(pixels);
    Palette palette;
    // The two colours met last (ink and paper, mostly) are looked up without the table.
    const uint32_t first = *reinterpret_cast<const uint32_t*>(data) & 0x00FFFFFFu;
    uint32_t a = first, b = first;
    uint8_t aIndex = static_cast<uint8_t>(palette.IndexOf(first)), bIndex = aIndex;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        uint8_t* to = indices.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) {
            // Runs of the colour met last (paper, mostly) four pixels at a time.
            while (x + 4 <= w && ((row[x] ^ a) & 0x00FFFFFFu) == 0 && ((row[x + 1] ^ a) & 0x00FFFFFFu) == 0 &&
                   ((row[x + 2] ^ a) & 0x00FFFFFFu) == 0 && ((row[x + 3] ^ a) & 0x00FFFFFFu) == 0) {
                std::memset(to + x, aIndex, 4);
                x += 4;
            }
            if (x >= w) break;
            const uint32_t rgb = row[x] & 0x00FFFFFFu;
            if (rgb == a) {
                to[x] = aIndex;
                continue;
            }
            if (rgb != b) {
                const int index = palette.IndexOf(rgb);
                if (index < 0) return false;
                b = rgb;
                bIndex = static_cast<uint8_t>(index);
            }
            std::swap(a, b);
            std::swap(aIndex, bIndex);
            to[x] = aIndex;
        }
    }
    const int bits = BitsFor(palette.Colours().size());
    const size_t rowBytes = (static_cast<size_t>(w) * static_cast<size_t>(bits) + 7) / 8;
    out.bytes.assign((rowBytes + 1) * static_cast<size_t>(h), 0);
    const int perByte = 8 / bits;
    for (int y = 0; y < h; ++y) {
        uint8_t* to = out.bytes.data() + (rowBytes + 1) * static_cast<size_t>(y) + 1;  // filter byte 0: none
        const uint8_t* from = indices.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        if (bits == 8) {
            std::memcpy(to, from, static_cast<size_t>(w));
            continue;
        }
        // The first pixel in the high bits; the last byte's unused bits stay 0.
        for (size_t b = 0; b < rowBytes; ++b) {
            unsigned v = 0;
            for (int k = 0, x = static_cast<int>(b) * perByte; k < perByte; ++k, ++x)
                v = (v << bits) | (x < w ? from[x] : 0u);
            to[b] = static_cast<uint8_t>(v);
        }
    }
    out.colourType = 3;
    out.depth = static_cast<uint8_t>(bits);
    for (uint32_t c : palette.Colours()) {
        out.palette.push_back(static_cast<uint8_t>(c >> 16));
        out.palette.push_back(static_cast<uint8_t>(c >> 8));
        out.palette.push_back(static_cast<uint8_t>(c));
    }
    return true;
}

// 8-bit RGB rows, each predicted from the row above (filter "up").
void RgbRows(cairo_surface_t* surface, int w, int h, Rows& out) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const size_t rowBytes = static_cast<size_t>(w) * 3;
    out.bytes.assign((rowBytes + 1) * static_cast<size_t>(h), 0);
    std::vector<uint8_t> above(rowBytes, 0), current(rowBytes);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            current[3 * static_cast<size_t>(x)] = static_cast<uint8_t>(row[x] >> 16);
            current[3 * static_cast<size_t>(x) + 1] = static_cast<uint8_t>(row[x] >> 8);
            current[3 * static_cast<size_t>(x) + 2] = static_cast<uint8_t>(row[x]);
        }
        uint8_t* to = out.bytes.data() + (rowBytes + 1) * static_cast<size_t>(y);
        to[0] = 2;  // up
        for (size_t i = 0; i < rowBytes; ++i) to[1 + i] = static_cast<uint8_t>(current[i] - above[i]);
        above.swap(current);
    }
    out.colourType = 2;
    out.depth = 8;
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// The whole file of an RGB24 image surface; empty on failure.
std::vector<uint8_t> EncodePng(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (w <= 0 || h <= 0 || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) return {};
    Rows rows;
    if (!IndexedRows(surface, w, h, rows)) RgbRows(surface, w, h, rows);

    // Each thread keeps its compressor: making one costs more than a small image.
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(kCompressionLevel));
    if (!compressor) return {};
    std::vector<uint8_t> packed(libdeflate_zlib_compress_bound(compressor.get(), rows.bytes.size()));
    const size_t packedSize =
        libdeflate_zlib_compress(compressor.get(), rows.bytes.data(), rows.bytes.size(), packed.data(), packed.size());
    if (packedSize == 0) return {};

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBE32(header, static_cast<uint32_t>(w));
    PutBE32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {rows.depth, rows.colourType, 0, 0, 0});  // deflate, adaptive filters, no interlace
    PutChunk(file, "IHDR", header.data(), header.size());
    if (rows.colourType == 3) PutChunk(file, "PLTE", rows.palette.data(), rows.palette.size());
    PutChunk(file, "IDAT", packed.data(), packedSize);
    PutChunk(file, "IEND", nullptr, 0);
    return file;
}

}  // namespace

bool WritePng(HBITMAP bitmap, const std::string& path) {
    GdiObject* obj = GdiObject::FromHandle(bitmap);
    if (!obj || obj->Kind() != GdiKind::Bitmap) return false;
    auto* bmp = static_cast<BitmapObject*>(obj);
    if (!bmp->surface) return false;
    cairo_surface_flush(bmp->surface);
    const std::vector<uint8_t> file = EncodePng(bmp->surface);
    if (file.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && written;
}

bool WritePng(HDC hdc, const std::string& path) {
    const DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc || !dc->HasPixels()) return false;
    return WritePng(reinterpret_cast<HBITMAP>(dc->bitmap->Handle()), path);
}

}  // namespace platform
