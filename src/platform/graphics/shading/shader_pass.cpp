/*
 * Turns a parsed pass into programs, one for each combination of the keywords it declares, and
 * feeds them values. ShaderPass::Variant looks up or compiles a program; Compile expands each
 * stage with StageText, which puts includes in place, gathers declared keywords and remembers the
 * origin of every line for error messages. For a draw, WithValueKeywords and StateFor derive
 * keywords and render state from the value sources, then ShaderVariant::Apply sets uniforms and
 * binds resources. The object's matrices are set apart from that, by SetObjectToWorld.
 */
#include "platform/graphics/shading/shader_pass.h"

#include <fmt/core.h>

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>

#include "platform/core/engine_log.h"
#include "platform/core/shared_state.h"
#include "platform/core/text.h"
#include "platform/graphics/gl/device.h"
#include "platform/graphics/shading/compute.h"

namespace tarvex {
namespace {

// In the program, because it must work when the shader folder does not.
constexpr std::string_view kErrorShader = R"(@shader "Hidden/Error"
@pass
@vertex
uniform mat4 _ObjectToWorld, _MatrixVP;
layout(location = 0) in vec3 a_Position;
void main() { gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_Position, 1.0); }
@fragment
out vec4 o_Color;
void main() { o_Color = vec4(1.0, 0.0, 1.0, 1.0); })";

// GLSL ES has no default precision for several of these types, so a shader that used one without
// its own qualifier would not compile.
constexpr std::string_view kPrecisions =
    "precision highp float; precision highp int; precision highp sampler2D; precision highp sampler3D; "
    "precision highp sampler2DShadow; precision highp isampler2D; precision highp usampler2D; "
    "precision highp image2D; precision highp image3D; precision highp iimage2D; precision highp iimage3D;";
// Indexed by the value of gl::Stage, so the order has to be that of its enumerators.
constexpr const char* kStageMacros[] = {"VERTEX_STAGE", "FRAGMENT_STAGE", "COMPUTE_STAGE"};
constexpr std::size_t kMaxLines = 200'000;

// One stage's code with its includes in place, and the origin of each line.
class StageText {
 public:
  using Declarations = ShaderPass::Declarations;

  // Expansion happens on construction and adds to `declared`, which the stages of a pass share.
  // Declared builds these objects for that effect alone.
  StageText(gl::Stage stage, const std::string& file, const std::vector<SourceLine>& lines, Declarations& declared)
      : m_Stage(stage), m_Files{file} {
    Expand(0, lines, declared);
  }

  // The version has to come first, and extensions have to precede the precision statements, which
  // are ordinary code. The head is counted here because its length depends on the keywords; Locate
  // needs that count and gives right places only after this call.
  gl::Program::Source Assemble(const KeywordSet& keywords) {
    std::string head = "#version 310 es\n" + m_Extensions;
    head += fmt::format("#define {} 1\n", kStageMacros[static_cast<int>(m_Stage)]);
    for (const std::string& keyword : keywords.Names()) head += fmt::format("#define {} 1\n", keyword);
    head += fmt::format("{}\n", kPrecisions);
    m_HeadLines = static_cast<std::size_t>(std::ranges::count(head, '\n'));
    return {m_Stage, head + m_Body};
  }

  // Drivers write places as "0:LINE" or "0(LINE)"; these become "FILE:LINE".
  std::string Locate(const std::string& log) const {
    std::vector<std::string> messages = Split(Trim(log), '\n');
    for (std::string& message : messages) {
      // npos is the largest value, so min picks whichever form occurs first, or npos when neither
      // does.
      const std::size_t start = std::min(message.find("0:"), message.find("0("));
      const std::size_t end = start == message.npos ? start : message.find_first_not_of("0123456789", start + 2);
      const auto line =
          end == message.npos ? std::nullopt : ParseNumber<std::size_t>(message.substr(start + 2, end - start - 2));
      // Lines of the head have no origin, and a number beyond the body is no line of this code;
      // such messages stay as they are.
      if (!line || *line <= m_HeadLines || *line - m_HeadLines > m_Origins.size()) continue;
      const auto [file, number] = m_Origins[*line - m_HeadLines - 1];
      message.replace(start, end - start, fmt::format("{}:{}", m_Files[file], number));
    }
    return Join(messages, "\n");
  }

 private:
  void Add(std::string_view text, std::size_t file, int number) {
    // Body and origins grow together, one origin for each line, so the text passed in must not
    // contain a line break. The limit stops includes that multiply each other.
    if (m_Origins.size() == kMaxLines) throw FormatError("the includes make the code too long");
    m_Body.append(text).push_back('\n');
    m_Origins.emplace_back(file, number);
  }

  void Expand(std::size_t file, const std::vector<SourceLine>& lines, Declarations& declared) {
    // Preprocessor conditions are not evaluated here, so keywords and includes inside a skipped
    // #if are read as well. Lines that are taken out do not shift the places of errors, because
    // each added line carries its own number.
    for (const auto& [text, number] : lines) {
      const std::string_view line = Trim(text);
      if (line.starts_with("@keywords")) {
        const std::vector<std::string> words = SplitWords(line);
        for (std::size_t i = 1; i < words.size(); ++i) declared.keywords.Set(words[i], true);
      } else if (line.starts_with("@keywordfrom")) {
        DeclareFromValues(SplitWords(line), file, number, declared);
      } else if (line.starts_with("#extension")) {
        // Moved into the head, since GLSL wants extensions ahead of other code, and an include or
        // the common code may bring one in late.
        m_Extensions += text + '\n';
      } else if (line.starts_with("#include")) {
        const std::vector<std::string> pieces = Split(line, '"');
        Include(pieces.size() > 2 ? pieces[1] : "", file, number, declared);
      } else {
        Add(text, file, number);
      }
    }
  }

  // "@keywordfrom KEYWORD _Value ...": a keyword of its own, which no material or global switches.
  void DeclareFromValues(const std::vector<std::string>& words, std::size_t file, int number, Declarations& declared) {
    const int keyword = words.size() > 2 ? KeywordSet::IndexOf(words[1]) : -1;
    if (keyword < 0) {
      throw FormatError(
          fmt::format("{}:{}: @keywordfrom takes a keyword and the values that switch it", m_Files[file], number));
    }
    // Shared code is expanded once for each stage, so the same line is met again; the first
    // declaration of a keyword stands.
    if (std::ranges::find(declared.fromValues, keyword, &Declarations::FromValues::keyword) !=
        declared.fromValues.end()) {
      return;
    }
    // It also joins the declared keywords, or the mask in Variant and Compile would remove it.
    declared.keywords.Set(keyword, true);
    std::vector<int> ids;
    for (std::size_t i = 2; i < words.size(); ++i) ids.push_back(PropertyToID(words[i]));
    declared.fromValues.push_back({keyword, std::move(ids)});
  }

  // A guard, not a list of what was seen, makes it count once: the first include may stand in a skipped #if.
  void Include(const std::string& path, std::size_t from, int number, Declarations& declared) {
    // A file's number is its place in m_Files, where 0 is the pass's own file. The number also
    // names the guard, which spares turning a path into an identifier.
    const auto file = static_cast<std::size_t>(std::ranges::find(m_Files, path) - m_Files.begin());
    if (file == m_Files.size()) m_Files.push_back(path);
    // A file that includes itself, directly or through others, would expand without end. Its guard
    // is already defined at this point, so nothing is lost by leaving it out.
    if (std::ranges::count(m_Open, file) > 0) return;
    const std::vector<SourceLine>* lines = nullptr;
    try {
      lines = &ShaderLibrary::Get().Include(path);
    } catch (const Error&) {
      throw FormatError(fmt::format("{}:{}: there is no include \"{}\"", m_Files[from], number, path));
    }
    m_Open.push_back(file);
    // The guard lines have no place in the included file and are attributed to the #include line.
    Add(fmt::format("#ifndef INCLUDED_{}", file), from, number);
    Add(fmt::format("#define INCLUDED_{}", file), from, number);
    Expand(file, *lines, declared);
    Add("#endif", from, number);
    m_Open.pop_back();
  }

  gl::Stage m_Stage;
  std::vector<std::string> m_Files;
  std::vector<std::size_t> m_Open;
  std::string m_Extensions;
  std::string m_Body;
  std::vector<std::pair<std::size_t, int>> m_Origins;
  std::size_t m_HeadLines = 0;
};

// Parsed through ShaderFile and not Shader::Parse, so it is not registered and Shader::Find does
// not return it.
struct ErrorShader {
  ShaderFile file = ShaderFile::Parse(kErrorShader, "the error shader", false);
};

// Entry i belongs to resource i of the program; ApplyResources relies on that.
std::vector<int> IdsOf(const std::vector<gl::Program::Resource>& resources) {
  std::vector<int> ids;
  for (const gl::Program::Resource& resource : resources) ids.push_back(PropertyToID(resource.name));
  return ids;
}

Texture* FindTexture(const ValueSources& sources, int id) {
  const PropertyValue* value = sources.Find(id);
  // A property that is set but holds no texture, such as one set to null, falls back to the
  // default that the shader declares.
  if (value && !value->texture && sources.defaults) value = sources.defaults->Find(id);
  return value ? value->texture.Get() : nullptr;
}

// The span looks into the matrix and must not outlive it. A temporary argument lasts until the end
// of the call that uses the span.
std::span<const float> NumbersOf(const Matrix4x4& matrix) { return {&matrix[0].x, 16}; }

}  // namespace

const PropertyValue* ValueSources::Find(int id) const {
  // Earlier sheets win, and a null entry is skipped.
  for (const PropertySheet* sheet : sheets) {
    if (const PropertyValue* value = sheet ? sheet->Find(id) : nullptr) return value;
  }
  return nullptr;
}

ShaderVariant::ShaderVariant(std::span<const gl::Program::Source> sources)
    : m_Program(sources),
      m_SamplerIds(IdsOf(m_Program.Samplers())),
      m_ImageIds(IdsOf(m_Program.StorageImages())),
      m_BufferIds(IdsOf(m_Program.StorageBuffers())),
      m_IsKernel(sources.front().stage == gl::Stage::Compute) {
  constexpr std::string_view kSizeSuffix = "_TexelSize";
  // The two object matrices are kept out of m_Numbers, as Apply would otherwise look them up and
  // overwrite what SetObjectToWorld has set. The stored pointers need the program's uniform list
  // to stay where it is.
  for (const gl::Program::Uniform& uniform : m_Program.Uniforms()) {
    const std::string_view name = uniform.name;
    if (name == "_ObjectToWorld") {
      m_ObjectToWorld = &uniform;
    } else if (name == "_WorldToObject") {
      m_WorldToObject = &uniform;
    } else {
      m_Numbers.push_back(
          {&uniform, PropertyToID(name),
           name.ends_with(kSizeSuffix) ? PropertyToID(name.substr(0, name.size() - kSizeSuffix.size())) : -1});
    }
  }
}

std::uint64_t ShaderVariant::NewEpoch() {
  static std::uint64_t last = 0;
  return ++last;
}

// Within one epoch, a uniform whose value still has the same address is not sent again. A changed
// content behind the same address goes unnoticed, so a caller has to pass a new epoch after
// changing values.
void ShaderVariant::Apply(const ValueSources& sources, std::uint64_t epoch) {
  gl::Device::Get().Use(m_Program);
  ApplyNumbers(sources, std::exchange(m_Epoch, epoch) == epoch);
  ApplyResources(sources);
}

void ShaderVariant::ApplyNumbers(const ValueSources& sources, bool same_epoch) {
  for (Number& number : m_Numbers) {
    if (const Texture* texture = number.sizedTextureId < 0 ? nullptr : FindTexture(sources, number.sizedTextureId)) {
      const Vector2 size(texture->Width(), texture->Height());
      // A texture of 256 by 128 gives 1/256, 1/128, 256, 128.
      m_Program.Set(*number.uniform, std::array{1 / size.x, 1 / size.y, size.x, size.y}, 4);
      continue;
    }
    const PropertyValue* value = sources.Find(number.id);
    // The exchange comes first so that it runs whatever the other tests say. A size uniform is
    // never skipped: the branch above may have written it since, without recording that in
    // `applied`.
    if (std::exchange(number.applied, value) == value && same_epoch && number.sizedTextureId < 0) continue;
    if (value && value->kind != PropertyValue::Kind::Int) {
      m_Program.Set(*number.uniform, value->Numbers(), value->stride);
    } else {
      // A uniform keeps its number between draws, so a property that is not set is written as 0
      // instead of keeping the last draw's value.
      m_Program.Set(*number.uniform, value ? value->integer : 0);
    }
  }
}

void ShaderVariant::ApplyResources(const ValueSources& sources) {
  gl::Device& device = gl::Device::Get();
  for (std::size_t i = 0; i < m_SamplerIds.size(); ++i) {
    if (Texture* texture = FindTexture(sources, m_SamplerIds[i])) {
      device.BindSampler(m_Program.Samplers()[i], &texture->DeviceImage(), texture->Filter(), texture->Wrap());
    } else {
      // A sampler without a texture is still bound, with null, so that it does not keep what an
      // earlier draw left there.
      device.BindSampler(m_Program.Samplers()[i], nullptr, FilterMode::Point, TextureWrapMode::Clamp);
    }
  }
  for (std::size_t i = 0; i < m_ImageIds.size(); ++i) {
    const gl::Program::Resource& image = m_Program.StorageImages()[i];
    auto* texture = dynamic_cast<RenderTexture*>(FindTexture(sources, m_ImageIds[i]));
    if (!texture || !texture->Descriptor().enableRandomWrite || !texture->ColorImage()) {
      throw Error(fmt::format("The image {} needs a render texture with random write.", image.name));
    }
    device.BindStorageImage(image.unit, *texture->ColorImage());
  }
  for (std::size_t i = 0; i < m_BufferIds.size(); ++i) {
    const gl::Program::Resource& block = m_Program.StorageBuffers()[i];
    const PropertyValue* value = sources.Find(m_BufferIds[i]);
    ComputeBuffer* buffer = value ? value->buffer.Get() : nullptr;
    // A kernel might write into the shared zeros.
    if (!buffer && m_IsKernel) throw Error(fmt::format("The block {} needs a compute buffer.", block.name));
    device.BindStorageBuffer(block.unit, buffer ? &buffer->DeviceBuffer() : nullptr);
  }
}

// Apply leaves these two alone, so further objects with the same values need only this call. The
// inverse is computed only for a shader that uses it, and affineInverse expects a last row of 0,
// 0, 0, 1.
void ShaderVariant::SetObjectToWorld(const Matrix4x4& matrix) {
  if (m_ObjectToWorld) m_Program.Set(*m_ObjectToWorld, NumbersOf(matrix), 16);
  if (m_WorldToObject) m_Program.Set(*m_WorldToObject, NumbersOf(glm::affineInverse(matrix)), 16);
}

ShaderPass& ShaderPass::ErrorPass() { return *detail::Shared<ErrorShader>().file.passes.front(); }

ShaderVariant* ShaderPass::Variant(const KeywordSet& keywords) {
  if (m_Declared) {
    // Undeclared keywords are masked out: if the pass declares A and B, asking with A and C gives
    // the same variant as asking with A.
    const KeywordSet key = keywords & m_Declared->keywords;
    for (const auto& [known, variant] : m_Variants) {
      if (known == key) return variant.get();
    }
  }
  gl::Device::Get();  // Without a device nothing is known about the code, so no failure must be remembered.
  // Compile has to finish before the key is formed, because it fills m_Declared. A failure is
  // stored as null, so later calls return null without compiling or logging again.
  std::unique_ptr<ShaderVariant> variant = Compile(keywords);
  return m_Variants.emplace_back(keywords & m_Declared->keywords, std::move(variant)).second.get();
}

KeywordSet ShaderPass::WithValueKeywords(KeywordSet keywords, const ValueSources& sources) {
  const auto is_set = [&sources](int id) {
    const PropertyValue* value = sources.Find(id);
    if (!value) return false;
    switch (value->kind) {
      case PropertyValue::Kind::None: return false;
      case PropertyValue::Kind::Int: return value->integer != 0;
      case PropertyValue::Kind::Texture: return static_cast<bool>(value->texture);
      case PropertyValue::Kind::Buffer: return static_cast<bool>(value->buffer);
      // One number other than 0 is enough, in a vector as in an array.
      default: return std::ranges::any_of(value->Numbers(), [](float number) { return number != 0; });
    }
  };
  // Sets each keyword on or off, replacing whatever the caller passed for it. With "@keywordfrom
  // FOG _Density", a density of 0.5 switches FOG on, and 0 or an unset value switches it off.
  for (const auto& [keyword, ids] : Declared().fromValues) keywords.Set(keyword, std::ranges::any_of(ids, is_set));
  return keywords;
}

const ShaderPass::Declarations& ShaderPass::Declared() {
  // Needs no compiling, so the keywords of a pass can be known before its first variant exists.
  if (!m_Declared) {
    Declarations& declared = m_Declared.emplace();
    try {
      for (const auto& [stage, lines] : stages) StageText(stage, file, lines, declared);  // reads them as it expands
    } catch (const FormatError&) {
      declared = {};  // Compiling reports it.
    }
  }
  return *m_Declared;
}

std::unique_ptr<ShaderVariant> ShaderPass::Compile(const KeywordSet& keywords) {
  Declarations& declared = m_Declared.emplace();
  std::vector<StageText> texts;
  std::string reason;
  try {
    // All stages are expanded before one is assembled: a keyword declared only in the fragment
    // code has to be defined in the vertex code too, and the set is complete only after this loop.
    for (const auto& [stage, lines] : stages) texts.emplace_back(stage, file, lines, declared);
    std::vector<gl::Program::Source> sources;
    for (StageText& text : texts) sources.push_back(text.Assemble(keywords & declared.keywords));
    return std::make_unique<ShaderVariant>(sources);
  } catch (const gl::CompileError& error) {
    // An error of another stage than the fragment one is placed with the first text, which is the
    // vertex or compute code.
    reason = (error.stage == gl::Stage::Fragment ? texts.back() : texts.front()).Locate(error.what());
  } catch (const FormatError& error) {
    reason = error.what();
  }
  EngineLog::Error(fmt::format("Shader error in {}, pass '{}', keywords [{}]:\n{}", file, name,
                               Join((keywords & m_Declared->keywords).Names(), " "), reason));
  return nullptr;
}

RenderState ShaderPass::StateFor(const ValueSources& sources) const {
  RenderState result = state;
  for (const auto [id, offset, max] : stateProperties) {
    const PropertyValue* value = sources.Find(id);
    // Limits the number to 0 through max and drops its fraction: for a blend mode 12 becomes 10
    // and 2.9 becomes 2. An unset value, a negative one and NaN give 0, so the byte is one its
    // type can hold.
    const float number = value && value->vector.x > 0 ? std::min(value->vector.x, static_cast<float>(max)) : 0;
    reinterpret_cast<std::uint8_t*>(&result)[offset] = static_cast<std::uint8_t>(number);
  }
  return result;
}

}  // namespace tarvex
