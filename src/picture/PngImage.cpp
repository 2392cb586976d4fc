#include "picture/PngImage.h"

#include <png.h>

#include <cstring>
#include <new>
#include <vector>

namespace trovanka {

EncodedPng encodePng(const Canvas& picture) {
    if (picture.width() < 1 || picture.height() < 1) return {{}, "obrázek nemá žádný bod"};
    // The raster's packed colours (red in the low byte) as rows of red, green and blue bytes.
    std::vector<png_byte> rgbRows(std::size_t(picture.width()) * std::size_t(picture.height()) * 3);
    std::size_t at = 0;
    for (const TColor color : picture.pixels()) {
        rgbRows[at++] = png_byte(color & 0xFF);
        rgbRows[at++] = png_byte((color >> 8) & 0xFF);
        rgbRows[at++] = png_byte((color >> 16) & 0xFF);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width());
    image.height = png_uint_32(picture.height());
    image.format = PNG_FORMAT_RGB;
    // The faster compression: a map picture comes out about a tenth larger in a fraction of the time.
    image.flags = PNG_IMAGE_FLAG_FAST;
    // One pass into a buffer of the largest size such an image can take, cut to what it took.
    EncodedPng encoded;
    encoded.bytes.resize(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = encoded.bytes.size();
    if (!png_image_write_to_memory(&image, encoded.bytes.data(), &size, 0, rgbRows.data(), 0, nullptr)) {
        EncodedPng failed{{}, image.message};
        png_image_free(&image);
        return failed;
    }
    encoded.bytes.resize(size);
    return encoded;
}

}  // namespace trovanka
