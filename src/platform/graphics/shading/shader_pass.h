#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/gl/program.h"
#include "platform/graphics/shading/render_state.h"
#include "platform/graphics/shading/shader.h"

// Private to the graphics folder.
namespace tarvex {

struct SourceLine {
  std::string text;
  int number = 0;
};

// Where a draw's values are looked for, in order. Entries may be null.
struct ValueSources {
  const PropertyValue* Find(int id) const;

  std::array<const PropertySheet*, 4> sheets{};
  // Has the textures that stand in for a property that is set to none.
  const PropertySheet* defaults = nullptr;
};

// A compiled variant, and the properties that feed it.
class ShaderVariant {
 public:
  explicit ShaderVariant(std::span<const gl::Program::Source> sources);

  static std::uint64_t NewEpoch();
  // Uses the program and gives it its values. Calls with the same `epoch` promise that no value has changed meanwhile.
  void Apply(const ValueSources& sources, std::uint64_t epoch);
  // After Apply.
  void SetObjectToWorld(const Matrix4x4& matrix);
  // How many instances one draw of it can have: 0 unless it reads each instance's matrix from the instances' block and
  // reads no single object's matrix besides.
  int InstanceCapacity() const { return m_ObjectToWorld || m_WorldToObject ? 0 : m_Program.InstanceCapacity(); }

 private:
  struct Number {
    const gl::Program::Uniform* uniform;
    int id;
    int sizedTextureId = -1;  // for a "_TexelSize"
    const PropertyValue* applied = nullptr;
  };

  void ApplyNumbers(const ValueSources& sources, bool same_epoch);
  void ApplyResources(const ValueSources& sources);

  gl::Program m_Program;
  std::vector<Number> m_Numbers;
  std::vector<int> m_SamplerIds, m_ImageIds, m_BufferIds;
  const gl::Program::Uniform* m_ObjectToWorld = nullptr;
  const gl::Program::Uniform* m_WorldToObject = nullptr;
  bool m_IsKernel;
  std::uint64_t m_Epoch = 0;
};

// A pass or a kernel: its source, its state, and its variants so far.
class ShaderPass {
 public:
  // A state value that the material supplies: the byte at `offset` of RenderState, which is at most `max`.
  struct StateProperty {
    int id;
    std::size_t offset;
    int max;
  };

  // Draws magenta.
  static ShaderPass& ErrorPass();

  // Null when it does not compile, which is logged once.
  ShaderVariant* Variant(const KeywordSet& keywords);
  // `keywords` with each keyword that the pass takes from values ("@keywordfrom") switched by the values that a draw
  // reads: on while one of them is set and not zero.
  KeywordSet WithValueKeywords(KeywordSet keywords, const ValueSources& sources);
  RenderState StateFor(const ValueSources& sources) const;

  std::string file;
  std::string name;
  ShaderTagId tag;
  Vector3Int groupSize;
  RenderState state;
  std::vector<StateProperty> stateProperties;
  std::vector<std::pair<gl::Stage, std::vector<SourceLine>>> stages;

  // What the code declares, with its includes.
  struct Declarations {
    struct FromValues {
      int keyword;  // its index
      std::vector<int> ids;
    };

    KeywordSet keywords;
    std::vector<FromValues> fromValues;
  };

 private:
  std::unique_ptr<ShaderVariant> Compile(const KeywordSet& keywords);
  // Reads the includes once.
  const Declarations& Declared();

  std::optional<Declarations> m_Declared;
  std::vector<std::pair<KeywordSet, std::unique_ptr<ShaderVariant>>> m_Variants;
};

// A ".shader" or ".compute" file, taken apart.
struct ShaderFile {
  // Throws FormatError with the file and line.
  static ShaderFile Parse(std::string_view source, const std::string& file, bool compute);
  // What the "@shader" line says; empty without one.
  static std::string DeclaredName(std::string_view source);

  std::string name;
  int queue = 2000;
  PropertySheet defaults;
  std::vector<std::unique_ptr<ShaderPass>> passes;
};

std::vector<SourceLine> SplitLines(std::string_view source);
std::vector<std::string> SplitWords(std::string_view line);

// The shader folder and the shaders that are known by name.
class ShaderLibrary {
 public:
  static ShaderLibrary& Get();

  void SetRoot(const std::filesystem::path& folder);
  // Throws for a file that is missing or outside the folder.
  const std::vector<SourceLine>& Include(const std::string& path);
  // `extension` tells shaders from compute shaders.
  void Add(std::string_view extension, Object& shader);
  static void Forget(const Object& shader);
  Ref<Object> Find(std::string_view extension, std::string_view name,
                   Ref<Object> (*parse)(std::string_view, const std::string&));

 private:
  struct Known {
    std::string key;
    Object* shader;
  };

  std::filesystem::path Root() const;

  std::filesystem::path m_Root;
  std::optional<std::map<std::string, std::string>> m_Files;  // by extension and name
  std::map<std::string, std::vector<SourceLine>> m_Includes;
  std::vector<Known> m_Known;
  std::vector<Ref<Object>> m_Loaded;  // Those from the folder stay.
};

}  // namespace tarvex
