// A screenshot DOSBox wrote (PNG), as RGB pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace leafwell::dos {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

struct CaptureImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row after row

  const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Nothing when the file is not (yet) a whole PNG picture.
std::optional<CaptureImage> ReadCaptureImage(const std::filesystem::path& path);

}  // namespace leafwell::dos
