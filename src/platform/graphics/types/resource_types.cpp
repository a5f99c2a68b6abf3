/*
 * Describes the graphics classes to the reflection registry, which gives loading and saving their
 * fields and scripts their constructors, properties and methods. DescribeGraphicsResources is the
 * entry point and runs the other functions in turn. A material's values take the most work: Values
 * generates, for one kind of value, a stored map on Material, a getter and setter pair for
 * scripts, and the same pair for the shader globals, all through Access. The quoted names are the
 * contract with asset files and scripts, so renaming a C++ member leaves them intact, while
 * changing a string breaks whatever uses it.
 */
#include <map>

#include "platform/graphics/curves.h"
#include "platform/graphics/resources/sprite.h"
#include "platform/graphics/shading/compute.h"
#include "platform/graphics/shading/material.h"
#include "platform/graphics/types/descriptions.h"
#include "platform/reflection/describe.h"

namespace tarvex {
namespace {

using Kind = PropertyValue::Kind;

// How one kind of value is read from and written to a property sheet. Plain functions rather than member pointers:
// g++ 12 misreads calls through pointers to the base's members as type punning.
template <class T>
struct Access;
// The primary template has no body, so using Values with a type that lacks a specialization fails
// to compile.
template <>
struct Access<int> {
  static int Get(const PropertySheet& sheet, PropertyId id) { return sheet.GetInt(id); }
  static void Set(PropertySheet& sheet, PropertyId id, int value) { sheet.SetInt(id, value); }
};
template <>
struct Access<float> {
  static float Get(const PropertySheet& sheet, PropertyId id) { return sheet.GetFloat(id); }
  static void Set(PropertySheet& sheet, PropertyId id, float value) { sheet.SetFloat(id, value); }
};
template <>
struct Access<Vector4> {
  static Vector4 Get(const PropertySheet& sheet, PropertyId id) { return sheet.GetVector(id); }
  static void Set(PropertySheet& sheet, PropertyId id, const Vector4& value) { sheet.SetVector(id, value); }
};
// Color has its own accessors although it has four components like Vector4, because the sheet
// keeps it as a different kind. Going through SetVector would file it under the wrong map.
template <>
struct Access<Color> {
  static Color Get(const PropertySheet& sheet, PropertyId id) { return sheet.GetColor(id); }
  static void Set(PropertySheet& sheet, PropertyId id, const Color& value) { sheet.SetColor(id, value); }
};
template <>
struct Access<Ref<Texture>> {
  static Ref<Texture> Get(const PropertySheet& sheet, PropertyId id) { return sheet.GetTexture(id); }
  static void Set(PropertySheet& sheet, PropertyId id, const Ref<Texture>& value) { sheet.SetTexture(id, value); }
};

// One kind of a material's values: as a stored map by name, and as the methods that scripts call.
template <class T, Kind kKind, int kStride>
struct Values {
  using A = Access<T>;

  static std::map<std::string, T> GetAll(const Material& material) {
    std::map<std::string, T> values;
    for (const int id : material.Ids()) {
      const PropertyValue& value = *material.Find(id);
      // The kind alone isn't enough: float and Vector4 are both Kind::Floats, and only the stride,
      // 1 or 4, tells them apart. Array values are left out, because the map holds one T for each
      // name. A property that passes no instantiation's test is absent from all the stored maps.
      if (value.kind == kKind && value.stride == kStride && value.array.empty())
        values[PropertyName(id)] = A::Get(material, id);
    }
    return values;
  }
  // Writes only the names in the map and leaves other properties as they are. Loading {"a": 1}
  // into a material that also holds "b" keeps "b", unlike SetKeywords, which starts from nothing.
  static void SetAll(Material& material, const std::map<std::string, T>& values) {
    for (const auto& [name, value] : values) A::Set(material, name, value);
  }

  // Builds the script names from the type's name: "Float" yields GetFloat and SetFloat on a
  // material, and GetGlobalFloat and SetGlobalFloat as static methods of Shader. The map itself is
  // hidden from scripts, which go value by value. Material and the globals can share the accessors
  // because both are passed as a PropertySheet.
  static void Describe(ClassBuilder<Material>& material, ClassBuilder<Shader>& shader, const char* field,
                       const std::string& type) {
    material.Field(field, &GetAll, &SetAll)
        .NotScriptable()
        .Method("Get" + type, [](const Material& self, std::string_view name) { return A::Get(self, name); })
        .Method("Set" + type, [](Material& self, std::string_view name, const T& value) { A::Set(self, name, value); });
    shader.StaticMethod("GetGlobal" + type, [](std::string_view name) { return A::Get(Shader::Globals(), name); })
        .StaticMethod("SetGlobal" + type,
                      [](std::string_view name, const T& value) { A::Set(Shader::Globals(), name, value); });
  }
};

void SetKeywords(Material& material, const std::vector<std::string>& keywords) {
  // Clearing first makes the list replace the old set: with A and B enabled, assigning B and C
  // leaves B and C. An empty list turns every keyword off.
  material.ClearKeywords();
  for (const std::string& keyword : keywords) material.EnableKeyword(keyword);
}

void DescribeShading(TypeRegistry& types) {
  auto shader = types.Class<Shader, Object>("Engine.Shader");
  shader.StaticMethod("Find", &Shader::Find)
      .StaticMethod("EnableKeyword", &Shader::EnableKeyword)
      .StaticMethod("DisableKeyword", &Shader::DisableKeyword)
      .StaticMethod("IsKeywordEnabled", &Shader::IsKeywordEnabled);
  // This builder and the shader's are kept in variables because each Values line below adds
  // members to both classes.
  auto material = types.Class<Material, Object>("Engine.Material");
  material.Constructor<Ref<Shader>>()
      .Field("shader", &Material::GetShader, &Material::SetShader)
      .Field("renderQueue", &Material::RenderQueue, &Material::SetRenderQueue)
      .Field(
          "keywords", [](const Material& self) { return self.Keywords().Names(); }, &SetKeywords)
      .Property("MainTexture", &Material::MainTexture, &Material::SetMainTexture)
      .Property("MainColor", &Material::MainColor, &Material::SetMainColor)
      .Method("Clone", &Material::Clone)
      .Method("EnableKeyword", &Material::EnableKeyword)
      .Method("DisableKeyword", &Material::DisableKeyword)
      .Method("IsKeywordEnabled", &Material::IsKeywordEnabled)
      .Method("HasProperty", [](const Material& self, std::string_view name) { return self.HasProperty(name); });
  // Kind and stride have to match what the sheet's setter for that type stores. If they differ,
  // the script methods still work, but GetAll skips the values and they go missing from the stored
  // map.
  Values<int, Kind::Int, 4>::Describe(material, shader, "ints", "Int");
  Values<float, Kind::Floats, 1>::Describe(material, shader, "floats", "Float");
  Values<Vector4, Kind::Floats, 4>::Describe(material, shader, "vectors", "Vector");
  Values<Color, Kind::Color, 4>::Describe(material, shader, "colors", "Color");
  Values<Ref<Texture>, Kind::Texture, 0>::Describe(material, shader, "textures", "Texture");

  types.Class<ComputeShader, Object>("Engine.ComputeShader");
  using Variant = ShaderVariantCollection::Variant;
  // Described next to the collection, whose "variants" field is made of these.
  types.Class<Variant>("Engine.ShaderVariant").Field("shader", &Variant::shader).Field("keywords", &Variant::keywords);
  types.Class<ShaderVariantCollection, Object>("Engine.ShaderVariantCollection")
      .Field("variants", &ShaderVariantCollection::variants)
      .Property("IsWarmedUp", &ShaderVariantCollection::IsWarmedUp)
      .Method("WarmUp", &ShaderVariantCollection::WarmUp);
}

void DescribeTextures(TypeRegistry& types) {
  // The base class comes before Texture2D and RenderTexture, which name it as their parent. Width
  // and Height have no setter, so they can be read but not assigned.
  types.Class<Texture, Object>("Engine.Texture")
      .Property("Width", &Texture::Width)
      .Property("Height", &Texture::Height)
      .Field("filter", &Texture::Filter, &Texture::SetFilter)
      .Field("wrap", &Texture::Wrap, &Texture::SetWrap);
  types.Class<Texture2D, Texture>("Engine.Texture2D")
      .Constructor<int, int, TextureFormat, bool, bool>(Default(TextureFormat::RGBA32), Default(false), Default(false))
      .Method("GetPixel", &Texture2D::GetPixel)
      .Method("SetPixel", &Texture2D::SetPixel)
      .Method("Apply", &Texture2D::Apply)
      .Method("LoadImage", &Texture2D::LoadImage)
      .Method("EncodeToPNG", &Texture2D::EncodeToPNG);
  using Descriptor = RenderTextureDescriptor;
  // These names are also the keys of a .rendertexture file, because its importer reads the whole
  // file as one descriptor.
  types.Class<Descriptor>("Engine.RenderTextureDescriptor")
      .Field("width", &Descriptor::width)
      .Field("height", &Descriptor::height)
      .Field("colorFormat", &Descriptor::colorFormat)
      .Field("depthBufferBits", &Descriptor::depthBufferBits)
      .Field("graphicsFormat", &Descriptor::graphicsFormat)
      .Field("sRGB", &Descriptor::sRGB)
      .Field("enableRandomWrite", &Descriptor::enableRandomWrite)
      .Field("useMipMap", &Descriptor::useMipMap)
      .Field("autoGenerateMips", &Descriptor::autoGenerateMips)
      .Field("mipCount", &Descriptor::mipCount)
      .Field("msaaSamples", &Descriptor::msaaSamples)
      .Field("volumeDepth", &Descriptor::volumeDepth)
      .Field("dimension", &Descriptor::dimension);
  types.Class<RenderTexture, Texture>("Engine.RenderTexture")
      .Constructor<int, int, int, RenderTextureFormat>(Default(0), Default(RenderTextureFormat::ARGB32))
      .Field("descriptor", &RenderTexture::Descriptor, &RenderTexture::SetDescriptor)
      .Method("Release", &RenderTexture::Release);
}

void DescribeCurves(TypeRegistry& types) {
  types.Class<Keyframe>("Engine.Keyframe")
      .Attribute("compact")
      .Field("time", &Keyframe::time)
      .Field("value", &Keyframe::value)
      .Field("inTangent", &Keyframe::inTangent)
      .Field("outTangent", &Keyframe::outTangent);
  // Evaluate works on the keys alone, so they are all that has to be stored. The gradient below
  // follows the same pattern with two separate key lists, which may differ in length and times.
  types.Class<AnimationCurve>("Engine.AnimationCurve")
      .Field("keys", &AnimationCurve::keys)
      .Method("Evaluate", &AnimationCurve::Evaluate);
  types.Class<GradientColorKey>("Engine.GradientColorKey")
      .Field("color", &GradientColorKey::color)
      .Field("time", &GradientColorKey::time);
  types.Class<GradientAlphaKey>("Engine.GradientAlphaKey")
      .Field("alpha", &GradientAlphaKey::alpha)
      .Field("time", &GradientAlphaKey::time);
  types.Class<Gradient>("Engine.Gradient")
      .Field("colorKeys", &Gradient::colorKeys)
      .Field("alphaKeys", &Gradient::alphaKeys)
      .StaticMethod("Between", &Gradient::Between)
      .Method("Evaluate", &Gradient::Evaluate);
}

}  // namespace

// As a member of Sprite it can name the m_ fields whatever their access. Those fields are for
// storage only and hidden from scripts, which get the getters under capitalized names instead, so
// a sprite can't be altered from a script through them. Validate is hooked in after loading
// because a load writes the fields directly and bypasses Create. In Create, the defaults are an
// empty rectangle, the pivot (0.5, 0.5) and 100 pixels per unit.
void Sprite::Describe(TypeRegistry& types) {
  types.Class<Sprite, Object>("Engine.Sprite")
      .Field("texture", &Sprite::m_Texture)
      .NotScriptable()
      .Field("rect", &Sprite::m_Rect)
      .NotScriptable()
      .Field("pivot", &Sprite::m_Pivot)
      .NotScriptable()
      .Field("pixelsPerUnit", &Sprite::m_PixelsPerUnit)
      .NotScriptable()
      .Field("atlasTag", &Sprite::m_AtlasTag)
      .NotScriptable()
      .AfterLoad(&Sprite::Validate)
      .StaticMethod("Create", &Sprite::Create, Default(Rect()), Default(Vector2(0.5f)), Default(100))
      .Property("Texture", &Sprite::GetTexture)
      .Property("PixelRect", &Sprite::PixelRect)
      .Property("Pivot", &Sprite::Pivot)
      .Property("PixelsPerUnit", &Sprite::PixelsPerUnit)
      .Property("LocalBounds", &Sprite::LocalBounds);
}

void DescribeGraphicsResources(TypeRegistry& types) {
  DescribeTextures(types);
  DescribeShading(types);
  DescribeCurves(types);
  Sprite::Describe(types);
  // The atlas and the mesh below expose getters and lookups but no fields, so their contents
  // aren't stored through reflection; ImportAtlas and ImportMesh fill them by calling their
  // methods.
  types.Class<SpriteAtlas, Object>("Engine.SpriteAtlas")
      .Property("Tag", &SpriteAtlas::Tag)
      .Property("Sprites", &SpriteAtlas::Sprites)
      .Method("GetSprite", &SpriteAtlas::GetSprite);
  types.Class<Mesh, Object>("Engine.Mesh")
      .StaticMethod("Primitive", &Mesh::Primitive)
      .Property("VertexCount", &Mesh::VertexCount)
      .Property("SubMeshCount", &Mesh::SubMeshCount)
      .Property("LocalBounds", &Mesh::LocalBounds);
}

}  // namespace tarvex
