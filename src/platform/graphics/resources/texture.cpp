/*
 * Keeps pictures as rows of pixels in memory, bottom row first, and copies them to the device when
 * a shader needs them. PNG and JPEG files are decoded into that layout, with the size checked
 * before the pixels are allocated. Single pixels and lists go through Load and Store, which
 * translate between a colour and the stored format. Writes change only the memory: DeviceImage
 * uploads after Apply has marked the copy stale, or after the image was dropped because size or
 * format may have changed.
 */
#include "platform/graphics/resources/texture.h"

#include <fmt/core.h>
#include <png.h>
#include <stb_image_write.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

#include "platform/core/shared_state.h"
#include "platform/graphics/gl/device.h"
#include "platform/graphics/screen.h"

namespace tarvex {
namespace {

// The stored size, not the nominal one: RGB24 takes 4 bytes because it is kept with an alpha. A
// value outside the enum throws, which also stops the constructor through Resize.
std::size_t BytesPerPixel(TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8:
    case TextureFormat::R8: return 1;
    case TextureFormat::RGBA32:
    case TextureFormat::RGB24:
    case TextureFormat::RFloat: return 4;
    case TextureFormat::RGBAFloat: return 16;
  }
  throw Error(fmt::format("{} is not a texture format.", static_cast<int>(format)));
}

// Files run from the top row down, textures from the bottom row up.
Bytes FlipRows(const void* rgba, int width, int height) {
  // Takes 4 bytes per pixel, tightly packed. With 3 rows, row 0 lands in row 2, row 1 stays and
  // row 2 lands in row 0.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  Bytes flipped(row * static_cast<std::size_t>(height));
  for (std::size_t offset = 0; offset < flipped.size(); offset += row) {
    std::memcpy(&flipped[flipped.size() - row - offset], static_cast<const std::uint8_t*>(rgba) + offset, row);
  }
  return flipped;
}

// Maps any coordinate into 0..size-1; modes other than Clamp and Mirror repeat. For size 4, -1
// becomes 0 with Clamp, 3 with repeat and 0 with Mirror, where 5 becomes 2.
int WrapCoordinate(int value, int size, TextureWrapMode wrap) {
  if (wrap == TextureWrapMode::Clamp) return Clamp(value, 0, size - 1);
  const int period = wrap == TextureWrapMode::Mirror ? 2 * size : size;
  // The remainder of a negative number is negative or zero in C++, so the period is added and the
  // remainder taken again.
  const int phase = (value % period + period) % period;
  return phase < size ? phase : period - 1 - phase;
}

void CheckCount(std::size_t given, std::size_t needed) {
  if (given != needed) throw Error(fmt::format("The texture has {} pixels, but {} were given.", needed, given));
}

struct PlainTextures {
  Ref<Texture2D> white, black, grey, normal;
};

// Makes the shared texture on first use and answers the same one afterwards. No Apply is needed,
// since a new device image is filled on its first use anyway.
Ref<Texture2D> Plain(Ref<Texture2D> PlainTextures::*which, const char* name, const Color& color, bool linear = false) {
  Ref<Texture2D>& texture = detail::Shared<PlainTextures>().*which;
  if (!texture) {
    texture = New<Texture2D>(1, 1, TextureFormat::RGBA32, false, linear);
    texture->SetName(name);
    texture->SetPixel(0, 0, color);
  }
  return texture;
}

}  // namespace

void Texture::CheckSize(int width, int height) {
  if (std::min(width, height) < 1 || std::max(width, height) > kMaxSize) {
    throw Error(
        fmt::format("{} x {} is not a size for a picture: each side must be 1 to {}.", width, height, kMaxSize));
  }
}

namespace {

constexpr std::string_view kDamaged = "The picture is damaged.";

// Both decoders report the size before they allocate the pixels, so that a file cannot announce more than we take.
void CheckDecodedSize(int width, int height) {
  if (std::min(width, height) < 1) throw FormatError(std::string(kDamaged));
  // The side limit alone would let through 16384 x 16384. The pixel limit of 2^24 admits 4096 x
  // 4096 or 16384 x 1024, but not one row more.
  if (std::max(width, height) > Texture::kMaxSize ||
      static_cast<std::int64_t>(width) * height > DecodedImage::kMaxPixels) {
    throw FormatError(fmt::format("The picture is too large: {} x {}.", width, height));
  }
}

DecodedImage DecodePng(ByteView file) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  // Frees libpng's state on each way out, including the throws below.
  const ScopeExit free_png([&] { png_image_free(&png); });
  if (!png_image_begin_read_from_memory(&png, file.data(), file.size())) throw FormatError(std::string(kDamaged));
  // The header's sizes are unsigned 32-bit; capping them at INT_MAX keeps a huge one from turning
  // negative in the cast, so it is reported as too large.
  CheckDecodedSize(static_cast<int>(std::min<png_uint_32>(png.width, INT_MAX)),
                   static_cast<int>(std::min<png_uint_32>(png.height, INT_MAX)));
  // Reading the header fills in the file's own format, so this must come after it, and before the
  // size and stride macros, which depend on it.
  png.format = PNG_FORMAT_RGBA;
  DecodedImage image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  // A negative stride writes the rows from the bottom up.
  const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(png));
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), stride, nullptr)) {
    throw FormatError(std::string(kDamaged));
  }
  return image;
}

DecodedImage DecodeJpeg(ByteView file) {
  const std::unique_ptr<void, decltype(&tjDestroy)> decoder(tjInitDecompress(), &tjDestroy);
  if (!decoder) throw Error("The JPEG decoder could not start.");
  auto* const bytes = const_cast<unsigned char*>(file.data());
  const auto length = static_cast<unsigned long>(file.size());
  DecodedImage image;
  int subsampling = 0, colours = 0;
  if (tjDecompressHeader3(decoder.get(), bytes, length, &image.width, &image.height, &subsampling, &colours) != 0) {
    throw FormatError(std::string(kDamaged));
  }
  // Must stay ahead of the resize, which takes its size from what the file claims.
  CheckDecodedSize(image.width, image.height);
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
  // The scan limit keeps a progressive file of endless scans from taking endless time. A warning (such as data that
  // ends early, shown grey) leaves a whole picture, as a viewer would show it.
  constexpr int kFlags = TJFLAG_BOTTOMUP | TJFLAG_LIMITSCANS;
  // The 0 is the pitch and means rows without padding, which matches the buffer sized above.
  if (tjDecompress2(decoder.get(), bytes, length, image.pixels.data(), image.width, 0, image.height, TJPF_RGBA,
                    kFlags) != 0 &&
      tjGetErrorCode(decoder.get()) != TJERR_WARNING) {
    throw FormatError(std::string(kDamaged));
  }
  return image;
}

}  // namespace

DecodedImage DecodedImage::From(ByteView file) {
  const std::string_view start = AsText(file);
  if (start.starts_with("\x89PNG\r\n\x1A\n")) return DecodePng(file);
  // The decoder takes its length as unsigned long, which has 32 bits on some platforms. A longer
  // JPEG is refused here, before the cast could cut its length short.
  if (start.starts_with("\xFF\xD8\xFF") && file.size() <= ULONG_MAX) return DecodeJpeg(file);
  throw FormatError(std::string(kDamaged));
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipmaps, bool linear)
    : m_Format(format), m_Mipmaps(mipmaps), m_Linear(linear) {
  Resize(width, height);
}

Texture2D::Texture2D(DecodedImage image, bool mipmaps, bool linear)
    : m_Width(image.width),
      m_Height(image.height),
      m_Format(TextureFormat::RGBA32),
      m_Mipmaps(mipmaps),
      m_Linear(linear),
      m_Pixels(std::move(image.pixels)) {
  // The image comes from outside with its size and pixels as separate public fields, so they are
  // checked against each other before Load and Store index by them.
  CheckSize(m_Width, m_Height);
  CheckCount(m_Pixels.size() / 4, PixelCount());
}

// Defaulted here, where gl::Image is complete.
Texture2D::~Texture2D() = default;
// Only the device copy goes; the pixels stay in memory.
void Texture2D::Dismantle() { m_Image.reset(); }

Ref<Texture2D> Texture2D::White() { return Plain(&PlainTextures::white, "White", Color::White()); }
Ref<Texture2D> Texture2D::Black() { return Plain(&PlainTextures::black, "Black", Color::Clear()); }
// Grey and Normal are linear so that a shader reads their 0.5 as about 0.5; sRGB decoding would
// darken it to roughly 0.21. White and Black sit at the ends of the curve, which it leaves alone.
Ref<Texture2D> Texture2D::Grey() { return Plain(&PlainTextures::grey, "Grey", {0.5f, 0.5f, 0.5f, 0.5f}, true); }
Ref<Texture2D> Texture2D::Normal() { return Plain(&PlainTextures::normal, "Normal", {0.5f, 0.5f, 1, 1}, true); }

Ref<Texture2D> Texture2D::Decode(ByteView file, bool linear) {
  return New<Texture2D>(DecodedImage::From(file), false, linear);
}

// m_Linear matters only for RGBA32 and RGB24, which reach the default case; the others have no
// sRGB form here.
GraphicsFormat Texture2D::Format() const {
  switch (m_Format) {
    case TextureFormat::Alpha8:
    case TextureFormat::R8: return GraphicsFormat::R8_UNorm;
    case TextureFormat::RFloat: return GraphicsFormat::R16_SFloat;
    case TextureFormat::RGBAFloat: return GraphicsFormat::R16G16B16A16_SFloat;
    default: return m_Linear ? GraphicsFormat::R8G8B8A8_UNorm : GraphicsFormat::R8G8B8A8_SRGB;
  }
}

void Texture2D::Resize(int width, int height) {
  // Comes first so that a refused size leaves the texture as it was.
  CheckSize(width, height);
  m_Pixels.assign(BytesPerPixel(m_Format) * static_cast<std::size_t>(width * height), 0);
  m_Width = width;
  m_Height = height;
  // Restores RGB24's rule that alpha is 255, which the zero fill has just broken.
  for (std::size_t i = 0; m_Format == TextureFormat::RGB24 && i < PixelCount(); ++i) m_Pixels[i * 4 + 3] = 255;
  // The device image was made for the old size. DeviceImage makes another and uploads to it, even
  // without Apply.
  m_Image.reset();
}

// The index is not checked; callers pass one below PixelCount.
Color Texture2D::Load(std::size_t index) const {
  const std::uint8_t* pixel = &m_Pixels[index * BytesPerPixel(m_Format)];
  switch (m_Format) {
    case TextureFormat::Alpha8: return Color32{255, 255, 255, pixel[0]}.ToColor();
    case TextureFormat::R8: return Color32{pixel[0]}.ToColor();
    case TextureFormat::RGBA32:
    case TextureFormat::RGB24: return Color32{pixel[0], pixel[1], pixel[2], pixel[3]}.ToColor();
    default:
      Color color;
      std::memcpy(static_cast<void*>(&color), pixel, BytesPerPixel(m_Format));
      return color;
  }
}

// The inverse of Load, again with an unchecked index. The float formats copy the colour's leading
// bytes, so RFloat keeps red alone.
void Texture2D::Store(std::size_t index, const Color& color) {
  const std::size_t size = BytesPerPixel(m_Format);
  std::uint8_t* pixel = &m_Pixels[index * size];
  if (m_Format == TextureFormat::RFloat || m_Format == TextureFormat::RGBAFloat) {
    std::memcpy(pixel, &color, size);
    return;
  }
  Color32 bytes = Color32::From(color);
  // Only the first byte is copied for the one-byte formats, so Alpha8 moves alpha into red's
  // place; R8 needs no step because red is there already.
  if (m_Format == TextureFormat::Alpha8) bytes.r = bytes.a;
  if (m_Format == TextureFormat::RGB24) bytes.a = 255;
  std::memcpy(pixel, &bytes, size);
}

Color Texture2D::GetPixel(int x, int y) const {
  return Load(
      static_cast<std::size_t>(WrapCoordinate(y, m_Height, Wrap()) * m_Width + WrapCoordinate(x, m_Width, Wrap())));
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
  if (x >= 0 && y >= 0 && x < m_Width && y < m_Height) Store(static_cast<std::size_t>(y * m_Width + x), color);
}

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> colors(PixelCount());
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = Load(i);
  return colors;
}

void Texture2D::SetPixels(std::span<const Color> colors) {
  // Checked before the first write, so a list of the wrong length changes nothing.
  CheckCount(colors.size(), PixelCount());
  for (std::size_t i = 0; i < colors.size(); ++i) Store(i, colors[i]);
}

std::vector<Color32> Texture2D::GetPixels32() const {
  std::vector<Color32> colors(PixelCount());
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = Color32::From(Load(i));
  return colors;
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
  CheckCount(colors.size(), PixelCount());
  for (std::size_t i = 0; i < colors.size(); ++i) Store(i, colors[i].ToColor());
}

void Texture2D::ReadPixels(const Rect& source, int x, int y) {
  const Ref<RenderTexture> active = RenderTexture::Active();
  // Active answers null when the screen is bound, so the screen's target has to be put back in
  // here.
  const Ref<RenderTexture> target = active ? active : Screen::Target();
  const gl::Area area(ToInteger(source.x), ToInteger(source.y), ToInteger(source.width), ToInteger(source.height));
  const auto fits = [&area](int left, int bottom, const Texture& texture) {
    // Compares with the room left instead of adding, which could overflow for a huge rectangle. At
    // left 90 in a width of 100 there is room for 10, so a width of 20 fails.
    return std::min({left, bottom, area.z, area.w}) >= 0 && area.z <= texture.Width() - left &&
           area.w <= texture.Height() - bottom;
  };
  if (!fits(area.x, area.y, *target) || !fits(x, y, *this)) throw Error("ReadPixels reaches outside a picture.");

  const std::vector<Color> colors =
      gl::Device::Get().ReadColors(Require(target->ColorImage(), "the colour of a depth texture"), area);
  // Colours come row by row from the bottom: with a width of 4, number 6 goes to (x + 2, y + 1).
  // They land in memory only, so the device needs Apply afterwards.
  for (int i = 0; i < std::ssize(colors); ++i)
    SetPixel(x + i % area.z, y + i / area.z, colors[static_cast<std::size_t>(i)]);
}

bool Texture2D::LoadImage(ByteView file) {
  try {
    // Decoded into a local first, so that a failure leaves format, size and pixels untouched. The
    // mipmap and linear settings stay as they were, and errors other than FormatError go on to the
    // caller.
    DecodedImage image = DecodedImage::From(file);
    m_Format = TextureFormat::RGBA32;
    m_Width = image.width;
    m_Height = image.height;
    m_Pixels = std::move(image.pixels);
    m_Image.reset();
    return true;
  } catch (const FormatError&) {
    return false;
  }
}

Bytes Texture2D::EncodeToPNG() const {
  // Written from 8-bit RGBA whatever the stored format, with the top row first as the encoder
  // expects.
  const Bytes rows = FlipRows(GetPixels32().data(), m_Width, m_Height);
  Bytes file;
  const auto append = [](void* context, void* data, int size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &file, m_Width, m_Height, 4, rows.data(), 0)) {
    throw Error("The picture cannot be encoded.");
  }
  return file;
}

gl::Image& Texture2D::DeviceImage() {
  if (!m_Image) {
    m_Image = std::make_unique<gl::Image>(gl::ImageLayout{.width = m_Width,
                                                          .height = m_Height,
                                                          .format = Format(),
                                                          .levels = m_Mipmaps ? gl::FullMipCount(m_Width, m_Height) : 1,
                                                          .generateMips = m_Mipmaps,
                                                          .redIsAlpha = m_Format == TextureFormat::Alpha8});
    // A new image has no pixels yet, so it needs an upload even if the flag was cleared by an
    // earlier one.
    m_Stale = true;
  }
  // Reads and clears the flag in one step, so further calls skip the upload until the next Apply.
  if (std::exchange(m_Stale, false)) m_Image->Upload(m_Pixels.data());
  return *m_Image;
}

}  // namespace tarvex
