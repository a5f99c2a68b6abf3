#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/graphics/formats.h"

namespace tarvex {

namespace gl {
class Image;
}

// Pixel (0, 0) and texture coordinate (0, 0) are at the bottom left.
class Texture : public Object {
 public:
  static constexpr int kMaxSize = 16384;
  // Throws for a side outside 1..kMaxSize.
  static void CheckSize(int width, int height);

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual GraphicsFormat Format() const = 0;
  virtual TextureDimension Dimension() const { return TextureDimension::Tex2D; }
  bool IsSrgb() const { return IsSrgbFormat(Format()); }

  FilterMode Filter() const { return m_Filter; }
  void SetFilter(FilterMode filter) { m_Filter = filter; }
  TextureWrapMode Wrap() const { return m_Wrap; }
  void SetWrap(TextureWrapMode wrap) { m_Wrap = wrap; }

  // For the device: what shaders sample, made and brought up to date on demand.
  virtual gl::Image& DeviceImage() = 0;

 private:
  FilterMode m_Filter = FilterMode::Bilinear;
  TextureWrapMode m_Wrap = TextureWrapMode::Clamp;
};

enum class TextureFormat {
  RGBA32,
  RGB24,   // stored as RGBA32 whose alpha stays 1
  Alpha8,  // one byte; sampled and read as (1, 1, 1, a)
  R8,
  RFloat,  // The device keeps both at half precision, so that they can be filtered.
  RGBAFloat,
};

// The pixels of a PNG or JPEG file as RGBA32, row by row from the bottom.
struct DecodedImage {
  // The most pixels a file may decode to, 64 MiB of RGBA32.
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;

  // Picks the decoder by the file's signature, whatever its name. Any thread may call. Throws FormatError: "The picture
  // is damaged." for a file that is neither or does not decode, and one naming the size for a picture whose side is
  // past kMaxSize or whose pixels are past kMaxPixels.
  static DecodedImage From(ByteView file);

  int width = 0;
  int height = 0;
  Bytes pixels;
};

// A picture in memory with a copy on the device. Changes reach the device after Apply. Imported from ".png".
class Texture2D : public Texture {
 public:
  // Starts as zeros. `linear` says that RGBA32 and RGB24 values are not sRGB colours; other formats never are.
  explicit Texture2D(int width = 1, int height = 1, TextureFormat format = TextureFormat::RGBA32, bool mipmaps = false,
                     bool linear = false);
  Texture2D(DecodedImage image, bool mipmaps, bool linear);
  ~Texture2D() override;

  // Shared 1 x 1 textures. Black is transparent; Normal is a flat normal map.
  static Ref<Texture2D> White();
  static Ref<Texture2D> Black();
  static Ref<Texture2D> Grey();
  static Ref<Texture2D> Normal();
  // Decodes a PNG or JPEG file. Throws FormatError.
  static Ref<Texture2D> Decode(ByteView file, bool linear = false);

  int Width() const override { return m_Width; }
  int Height() const override { return m_Height; }
  GraphicsFormat Format() const override;
  TextureFormat PixelFormat() const { return m_Format; }
  // Changes the size and zeroes the pixels.
  void Resize(int width, int height);

  // Values are as stored, without sRGB conversion. GetPixel wraps coordinates by the wrap mode; SetPixel ignores those
  // outside. Lists run row by row from the bottom and must cover the whole picture.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
  std::vector<Color> GetPixels() const;
  void SetPixels(std::span<const Color> colors);
  std::vector<Color32> GetPixels32() const;
  void SetPixels32(std::span<const Color32> colors);
  std::span<std::uint8_t> RawData() { return m_Pixels; }
  void Apply() { m_Stale = true; }

  // Copies a rectangle of the active target (RenderTexture::Active, else the screen) to (x, y), as stored there.
  // Throws when the rectangle leaves either picture.
  void ReadPixels(const Rect& source, int x, int y);
  // Replaces size and pixels by those of a PNG or JPEG file; false, and no change, when it is neither.
  bool LoadImage(ByteView file);
  Bytes EncodeToPNG() const;

  gl::Image& DeviceImage() override;

 protected:
  void Dismantle() override;

 private:
  Color Load(std::size_t index) const;
  void Store(std::size_t index, const Color& color);
  std::size_t PixelCount() const { return static_cast<std::size_t>(m_Width) * m_Height; }

  int m_Width = 0;
  int m_Height = 0;
  TextureFormat m_Format;
  bool m_Mipmaps;
  bool m_Linear;
  bool m_Stale = true;
  Bytes m_Pixels;
  std::unique_ptr<gl::Image> m_Image;
};

// A texture that is drawn into: colour, depth, or both. Its memory is made on first use and starts as zeros, with
// depth at the far plane. Imported from ".rendertexture", a JSON descriptor.
class RenderTexture : public Texture {
 public:
  // Throws for a side outside 1..16384.
  explicit RenderTexture(const RenderTextureDescriptor& descriptor = {});
  // sRGB where the format has such a form.
  RenderTexture(int width, int height, int depth_bits = 0, RenderTextureFormat format = RenderTextureFormat::ARGB32);
  ~RenderTexture() override;

  // From a pool by descriptor; contents are whatever was left. Textures that rest for some frames are freed, or,
  // while one is still published as a global shader texture, left to that.
  static Ref<RenderTexture> GetTemporary(const RenderTextureDescriptor& descriptor);
  static Ref<RenderTexture> GetTemporary(int width, int height, int depth_bits = 0,
                                         RenderTextureFormat format = RenderTextureFormat::ARGB32);
  // Does nothing for a texture that is not lent out by the pool.
  static void ReleaseTemporary(const Ref<RenderTexture>& texture);

  // The bound colour target. None stands for the screen.
  static Ref<RenderTexture> Active();
  static void SetActive(const Ref<RenderTexture>& texture);

  int Width() const override { return m_Descriptor.width; }
  int Height() const override { return m_Descriptor.height; }
  GraphicsFormat Format() const override;
  TextureDimension Dimension() const override { return m_Descriptor.dimension; }
  int AntiAliasing() const { return m_Descriptor.msaaSamples; }
  const RenderTextureDescriptor& Descriptor() const { return m_Descriptor; }
  // Releases the memory when the descriptor differs.
  void SetDescriptor(const RenderTextureDescriptor& descriptor);

  void Create();
  bool IsCreated() const { return m_Color || m_Depth; }
  // Frees the memory. The next use makes it anew.
  void Release();

  // Waits for the device and answers the colour texels of a 2D texture as stored (so sRGB stays encoded), row by row
  // from the bottom. The second form is for the integer formats.
  std::vector<Color> ReadColors();
  std::vector<glm::ivec4> ReadIntegers();

  gl::Image& DeviceImage() override;
  // For the device; null where the texture has none.
  gl::Image* ColorImage();
  gl::Image* DepthImage();

 protected:
  void Dismantle() override { Release(); }

 private:
  RenderTextureDescriptor m_Descriptor;
  std::unique_ptr<gl::Image> m_Color;
  std::unique_ptr<gl::Image> m_Depth;
};

}  // namespace tarvex
