/*
 * Turns asset files and named lookups into graphics objects. Mesh, atlas and render texture files
 * are read as JSON into plain structs through their reflection descriptions, shader files are
 * parsed as text, and pictures are decoded to pixels first and handed on as an untyped pointer.
 * Each importer adds what it builds to the Import. AddGraphicsImporters ties this together: it
 * describes the file structs, then registers the functions by extension or by scheme.
 */
#include "platform/assets/importer.h"
#include "platform/graphics/resources/sprite.h"
#include "platform/graphics/shading/compute.h"
#include "platform/graphics/shading/material.h"
#include "platform/graphics/types/descriptions.h"
#include "platform/reflection/describe.h"

namespace tarvex {
namespace {

struct PictureSettings {
  bool sRGB = true;
  bool mipmaps = false;
  FilterMode filter = FilterMode::Bilinear;
  TextureWrapMode wrap = TextureWrapMode::Clamp;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
};

// The four channels run parallel to the vertices: each is either empty or exactly as long, which
// ImportMesh checks. The index lists are separate, one for each submesh.
struct MeshFile {
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector4> tangents;
  std::vector<Color> colors;
  std::vector<Vector2> uv;
  std::vector<std::vector<int>> subMeshes;
};

struct AtlasEntry {
  std::string name;
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
};

struct AtlasFile {
  std::string tag;
  Ref<Texture2D> texture;
  std::vector<AtlasEntry> sprites;
};

void DescribeFiles(TypeRegistry& types) {
  types.Class<PictureSettings>("Engine.PictureSettings")
      .Field("sRGB", &PictureSettings::sRGB)
      .Field("mipmaps", &PictureSettings::mipmaps)
      .Field("filter", &PictureSettings::filter)
      .Field("wrap", &PictureSettings::wrap)
      .Field("pivot", &PictureSettings::pivot)
      .Field("pixelsPerUnit", &PictureSettings::pixelsPerUnit);
  types.Class<MeshFile>("Engine.MeshFile")
      .Field("vertices", &MeshFile::vertices)
      .Field("normals", &MeshFile::normals)
      .Field("tangents", &MeshFile::tangents)
      .Field("colors", &MeshFile::colors)
      .Field("uv", &MeshFile::uv)
      .Field("subMeshes", &MeshFile::subMeshes);
  types.Class<AtlasEntry>("Engine.AtlasEntry")
      .Field("name", &AtlasEntry::name)
      .Field("rect", &AtlasEntry::rect)
      .Field("pivot", &AtlasEntry::pivot)
      .Field("pixelsPerUnit", &AtlasEntry::pixelsPerUnit);
  types.Class<AtlasFile>("Engine.AtlasFile")
      .Field("tag", &AtlasFile::tag)
      .Field("texture", &AtlasFile::texture)
      .Field("sprites", &AtlasFile::sprites);
}

template <class T>
T Read(const Import& import, const Json& json) {
  // JSON null gives a default T, so a picture without settings keeps the initializers above: sRGB
  // on, no mipmaps, a centred pivot and 100 pixels per unit.
  return json.IsNull() ? T() : LoadValue(json, kValueType<T>, import.Options()).template As<T>();
}

template <class T>
T Read(const Import& import) {
  return Read<T>(import, Json::Parse(AsText(import.bytes)));
}

// The shared_ptr<void> still destroys a DecodedImage correctly, since make_shared fixed the
// deleter, but the type is lost and ImportPicture has to cast back to the same one.
std::shared_ptr<void> DecodePicture(ByteView file) { return std::make_shared<DecodedImage>(DecodedImage::From(file)); }

void ImportPicture(const Import& import) {
  const auto settings = Read<PictureSettings>(import, import.settings);
  // Moves the pixels out, so import.decoded is spent afterwards and can't serve a second import.
  // The last argument is sRGB negated: the default of true passes false.
  const Ref<Texture2D> texture =
      New<Texture2D>(std::move(*static_cast<DecodedImage*>(import.decoded.get())), settings.mipmaps, !settings.sRGB);
  texture->SetFilter(settings.filter);
  texture->SetWrap(settings.wrap);
  import.Add(texture);
  import.Add(Sprite::Create(texture, {}, settings.pivot, settings.pixelsPerUnit));
}

void ImportMesh(const Import& import) {
  const auto file = Read<MeshFile>(import);
  // Runs before the mesh exists, so a bad file adds nothing to the import. With 24 vertices a
  // channel may hold 24 entries or none, while 23 throws.
  for (const std::size_t size : {file.normals.size(), file.tangents.size(), file.colors.size(), file.uv.size()}) {
    if (size != 0 && size != file.vertices.size()) throw FormatError("A channel is not as long as the vertex list.");
  }
  const Ref<Mesh> mesh = New<Mesh>();
  import.Add(mesh);
  mesh->SetVertices(file.vertices);
  mesh->SetTangents(file.tangents);
  mesh->SetColors(file.colors);
  mesh->SetUV(file.uv);
  mesh->SetSubMeshCount(static_cast<int>(file.subMeshes.size()));
  for (int i = 0; const std::vector<int>& indices : file.subMeshes) mesh->SetTriangles(indices, i++);
  // Comes last because recalculated normals depend on the vertices and triangles set above.
  file.normals.empty() ? mesh->RecalculateNormals() : mesh->SetNormals(file.normals);
}

void ImportAtlas(const Import& import) {
  const Ref<SpriteAtlas> atlas = New<SpriteAtlas>();
  import.Add(atlas);
  const auto file = Read<AtlasFile>(import);
  atlas->SetTag(file.tag);
  for (const AtlasEntry& entry : file.sprites) {
    // All entries share the file's one texture and differ in the rectangle they show.
    const Ref<Sprite> sprite = Sprite::Create(file.texture, entry.rect, entry.pivot, entry.pixelsPerUnit);
    sprite->SetName(entry.name);
    atlas->Add(sprite);
    import.Add(sprite);
  }
}

void ImportRenderTexture(const Import& import) {
  import.Add(New<RenderTexture>(Read<RenderTextureDescriptor>(import)));
}

template <class T>
void ImportShader(const Import& import) {
  import.Add(T::Parse(AsText(import.bytes), import.path));
}

// Both kinds share one scheme, so the list has two elements for any name, the shader first, and a
// miss isn't filtered out here.
std::vector<Ref<Object>> FindShaders(std::string_view name) { return {Shader::Find(name), ComputeShader::Find(name)}; }

std::vector<Ref<Object>> FindPrimitive(std::string_view name) {
  // The name is matched through the reflected enum, so PrimitiveType has to be described before
  // the first lookup. An unknown name gives an empty list.
  const auto type = TypeRegistry::Instance().FindEnum(typeid(PrimitiveType))->ValueOf(name);
  if (!type) return {};
  return {Mesh::Primitive(static_cast<PrimitiveType>(*type))};
}

}  // namespace

void AddGraphicsImporters(TypeRegistry& types) {
  DescribeFiles(types);
  for (const char* extension : {".png", ".jpg"}) Assets::AddImporter(extension, {&ImportPicture, &DecodePicture});
  Assets::AddImporter(".mesh", {&ImportMesh});
  Assets::AddImporter(".spriteatlas", {&ImportAtlas});
  Assets::AddImporter(".rendertexture", {&ImportRenderTexture});
  Assets::AddImporter(".shader", {&ImportShader<Shader>});
  Assets::AddImporter(".compute", {&ImportShader<ComputeShader>});
  // These types load through their own reflected fields and take no import function.
  Assets::AddJsonImporter(".mat", typeid(Material));
  Assets::AddJsonImporter(".sprite", typeid(Sprite));
  Assets::AddJsonImporter(".shadervariants", typeid(ShaderVariantCollection));
  Assets::AddScheme("shader", &FindShaders);
  Assets::AddScheme("mesh", &FindPrimitive);
}

}  // namespace tarvex
