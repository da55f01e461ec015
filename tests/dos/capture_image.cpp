/*
 * Reads a PNG file through libpng's simplified interface into packed RGB pixels, giving nothing if
 * either reading step fails.
 */
#include "tests/dos/capture_image.h"

#include <png.h>

#include <cstring>

namespace leafwell::dos {

std::optional<CaptureImage> ReadCaptureImage(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  CaptureImage capture;
  capture.width = static_cast<int>(image.width);
  capture.height = static_cast<int>(image.height);
  capture.pixels.resize(static_cast<size_t>(capture.width) * static_cast<size_t>(capture.height));
  // libpng writes three bytes per pixel straight into the vector, row after row without gaps (row
  // stride 0), so padding inside Rgb would shift the colours.
  static_assert(sizeof(Rgb) == 3);
  const bool read = png_image_finish_read(&image, nullptr, capture.pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  if (!read) return std::nullopt;
  return capture;
}

}  // namespace leafwell::dos
