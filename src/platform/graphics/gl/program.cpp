/*
 * Compiles and links shaders, then asks the driver which blocks, uniforms, samplers and storage
 * resources the program has. Values are kept as raw 32-bit words, in one list for loose uniforms
 * and one for each block. Setting a value compares it with those words: a changed loose uniform is
 * uploaded at once, while a changed block is only flagged. Blocks have to be reflected before
 * uniforms, which refer to them by index.
 */
#include "platform/graphics/gl/program.h"

#include <fmt/core.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "platform/graphics/gl/api.h"
#include "platform/graphics/gl/device.h"

namespace tarvex::gl {
namespace {

using Scalar = Program::Uniform::Scalar;

// Describes a type as columns of `rows` scalars, so a vector is a single column.
struct Shape {
  GLenum type;
  Scalar scalar;
  int rows;
  int columns = 1;
};

// A type missing here, such as a vector of bools or a matrix that is not 3 x 3 or 4 x 4, makes
// ReflectUniform throw.
constexpr Shape kShapes[] = {{GL_FLOAT, Scalar::Float, 1},
                             {GL_FLOAT_VEC2, Scalar::Float, 2},
                             {GL_FLOAT_VEC3, Scalar::Float, 3},
                             {GL_FLOAT_VEC4, Scalar::Float, 4},
                             {GL_INT, Scalar::Int, 1},
                             {GL_INT_VEC2, Scalar::Int, 2},
                             {GL_INT_VEC3, Scalar::Int, 3},
                             {GL_INT_VEC4, Scalar::Int, 4},
                             {GL_UNSIGNED_INT, Scalar::Unsigned, 1},
                             {GL_UNSIGNED_INT_VEC2, Scalar::Unsigned, 2},
                             {GL_UNSIGNED_INT_VEC3, Scalar::Unsigned, 3},
                             {GL_UNSIGNED_INT_VEC4, Scalar::Unsigned, 4},
                             {GL_BOOL, Scalar::Bool, 1},
                             {GL_FLOAT_MAT3, Scalar::Float, 3, 3},
                             {GL_FLOAT_MAT4, Scalar::Float, 4, 4}};

std::optional<SamplerType> SamplerTypeOf(GLint type) {
  switch (type) {
    case GL_SAMPLER_2D: return SamplerType::Float;
    case GL_SAMPLER_3D: return SamplerType::Volume;
    case GL_SAMPLER_2D_SHADOW: return SamplerType::Shadow;
    case GL_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_2D: return SamplerType::Integer;
    default: return std::nullopt;
  }
}

// Unsigned image types are not listed, so they go on to the table of shapes and are refused there.
bool IsStorageImage(GLint type) {
  return type == GL_IMAGE_2D || type == GL_IMAGE_3D || type == GL_INT_IMAGE_2D || type == GL_INT_IMAGE_3D;
}

GLint Query(GLuint program, GLenum interface, GLuint index, GLenum property) {
  GLint value = 0;
  glGetProgramResourceiv(program, interface, index, 1, &property, 1, nullptr, &value);
  return value;
}

GLuint CountOf(GLuint program, GLenum interface) {
  GLint count = 0;
  glGetProgramInterfaceiv(program, interface, GL_ACTIVE_RESOURCES, &count);
  return static_cast<GLuint>(count);
}

// OpenGL reports an array as name[0], and the suffix is cut so that it is found by its plain name.
// Names beyond 255 characters are truncated.
std::string NameOf(GLuint program, GLenum interface, GLuint index) {
  char text[256] = "";
  glGetProgramResourceName(program, interface, index, sizeof text, nullptr, text);
  std::string_view name = text;
  if (name.ends_with("[0]")) name.remove_suffix(3);
  return std::string(name);
}

// `read` is the shader or the program variant of the call, which share one signature.
std::string LogOf(GLuint object, decltype(glGetShaderInfoLog) read) {
  char text[4096] = "";
  read(object, sizeof text, nullptr, text);
  return text;
}

// Turns a number into the bits the shader will see. For integers the fraction is dropped, and
// going through 64 bits lets -1 become 0xFFFFFFFF, which is also the bit pattern of a signed -1.
// NaN and anything from 2^32 up fail the comparison and give 0.
std::uint32_t ToWord(float value, Scalar scalar) {
  if (scalar == Scalar::Float) return std::bit_cast<std::uint32_t>(value);
  if (scalar == Scalar::Bool) return value != 0;
  return std::abs(value) < 0x1p32f ? static_cast<std::uint32_t>(static_cast<std::int64_t>(value)) : 0;
}

}  // namespace

// `sources` may not be empty, as its last stage is the one named in link and reflection errors.
// m_InstanceBlock must be known before ReflectUniform runs, hence the order.
Program::Program(std::span<const Source> sources) : m_LastStage(sources.back().stage) {
  Link(sources);
  ReflectBlocks();
  for (GLuint i = 0, count = CountOf(m_Name, GL_UNIFORM); i < count; ++i) ReflectUniform(i);
  ReflectStorageBuffers();
}

Program::~Program() {
  if (Device* device = Device::Current()) device->Forget(*this);
}

void Program::Link(std::span<const Source> sources) {
  constexpr GLenum kStages[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER};
  GLint succeeded = GL_FALSE;
  for (const Source& source : sources) {
    const GLuint shader = glCreateShader(kStages[static_cast<int>(source.stage)]);
    // A shader attached to a program lives on until the program lets it go, so it can be released
    // at the end of each round, and also when compiling throws.
    const ScopeExit release([shader] { glDeleteShader(shader); });
    const char* code = source.code.c_str();
    glShaderSource(shader, 1, &code, nullptr);
    glCompileShader(shader);
    glGetShaderiv(shader, GL_COMPILE_STATUS, &succeeded);
    if (!succeeded) throw CompileError(source.stage, LogOf(shader, glGetShaderInfoLog));
    glAttachShader(m_Name, shader);
  }
  glLinkProgram(m_Name);
  glGetProgramiv(m_Name, GL_LINK_STATUS, &succeeded);
  if (!succeeded) throw CompileError(m_LastStage, LogOf(m_Name, glGetProgramInfoLog));
}

void Program::ReflectBlocks() {
  for (GLuint i = 0, count = CountOf(m_Name, GL_UNIFORM_BLOCK); i < count; ++i) {
    const GLint size = Query(m_Name, GL_UNIFORM_BLOCK, i, GL_BUFFER_DATA_SIZE);
    if (NameOf(m_Name, GL_UNIFORM_BLOCK, i) == kInstanceBlockName) {
      glUniformBlockBinding(m_Name, i, Device::Get().InstanceBinding());
      m_InstanceBlock = static_cast<int>(i);
      m_InstanceCapacity = size / kInstanceMatrixBytes;
      // The empty entry keeps m_Blocks in step with OpenGL's block indices, by which Store looks
      // blocks up.
      m_Blocks.emplace_back();
      continue;
    }
    // Rounds up to whole words: 18 bytes need 5 words, and so a buffer of 20 bytes.
    const auto words = static_cast<std::size_t>(size + 3) / 4;
    glUniformBlockBinding(m_Name, i, i);
    m_Blocks.push_back({std::make_unique<Buffer>(words * 4), std::vector<std::uint32_t>(words)});
  }
}

void Program::ReflectUniform(unsigned index) {
  const auto query = [&](GLenum property) { return Query(m_Name, GL_UNIFORM, index, property); };
  const GLint type = query(GL_TYPE);
  Uniform uniform{.name = NameOf(m_Name, GL_UNIFORM, index),
                  .count = query(GL_ARRAY_SIZE),
                  .location = query(GL_LOCATION),
                  .block = query(GL_BLOCK_INDEX)};
  // A uniform outside any block reports block -1. Members of the instance block are left out of
  // m_Uniforms and cannot be set by name.
  if (uniform.block >= 0 && uniform.block == m_InstanceBlock) return;

  // Samplers get units 0, 1, 2 and so on in the order they are reported. An array of samplers, or
  // one too many for the units, falls through to the table of shapes and is refused.
  if (const auto sampler = SamplerTypeOf(type); sampler && uniform.count == 1 && m_Samplers.size() < Device::kUnits) {
    const int unit = static_cast<int>(m_Samplers.size());
    glProgramUniform1i(m_Name, uniform.location, unit);
    return m_Samplers.push_back({uniform.name, unit, *sampler});
  }
  if (IsStorageImage(type) && uniform.count == 1) {
    GLint unit = 0;
    // The unit comes from the binding written in the shader, and is read back here.
    glGetUniformiv(m_Name, uniform.location, &unit);
    return AddBound(m_StorageImages, {uniform.name, unit});
  }

  const Shape* shape = std::ranges::find(kShapes, static_cast<GLenum>(type), &Shape::type);
  // Store writes matrices column by column, so row-major ones are turned away.
  if (shape == std::end(kShapes) || query(GL_IS_ROW_MAJOR)) {
    throw CompileError(m_LastStage, fmt::format("the type of the uniform {} is not supported", uniform.name));
  }
  uniform.scalar = shape->scalar;
  uniform.rows = shape->rows;
  uniform.columns = shape->columns;
  if (uniform.block >= 0) {
    // OpenGL gives these in bytes and the words are 4 bytes each. An array of vec3 in a std140
    // block has a stride of 16 bytes, which becomes 4 words.
    uniform.offset = query(GL_OFFSET) / 4;
    uniform.elementStride = query(GL_ARRAY_STRIDE) / 4;
    uniform.columnStride = query(GL_MATRIX_STRIDE) / 4;
  } else {
    // Loose uniforms are packed without gaps, as glUniform expects. An array of two mat3 takes 18
    // words, its second element starting 9 after the first.
    uniform.offset = static_cast<int>(m_Words.size());
    uniform.elementStride = uniform.rows * uniform.columns;
    uniform.columnStride = uniform.rows;
    // The new words are zero, as are the uniforms of a freshly linked program, so the first
    // comparison in Set is already right.
    m_Words.resize(m_Words.size() + static_cast<std::size_t>(uniform.elementStride * uniform.count));
  }
  m_Uniforms.push_back(std::move(uniform));
}

void Program::ReflectStorageBuffers() {
  for (GLuint i = 0, count = CountOf(m_Name, GL_SHADER_STORAGE_BLOCK); i < count; ++i) {
    AddBound(m_StorageBuffers, {NameOf(m_Name, GL_SHADER_STORAGE_BLOCK, i),
                                Query(m_Name, GL_SHADER_STORAGE_BLOCK, i, GL_BUFFER_BINDING)});
  }
}

// OpenGL ES cannot move these to another unit after linking.
void Program::AddBound(std::vector<Resource>& resources, Resource resource) const {
  // Two resources on one unit would replace each other when bound, so the clash is reported while
  // the program is made.
  if (const auto other = std::ranges::find(resources, resource.unit, &Resource::unit); other != resources.end()) {
    throw CompileError(m_LastStage, fmt::format("{} and {} have the same binding", other->name, resource.name));
  }
  resources.push_back(std::move(resource));
}

// Asks word_at for each component and keeps the strides of the destination, leaving padding alone.
// Parts are numbered as in a 4 x 4 matrix whatever the real size: column 1, row 2 is part 6, so a
// mat3 picks its corner out of 16 numbers.
template <class Read>
void Program::Store(const Uniform& uniform, Read word_at) {
  Block* block = uniform.block >= 0 ? &m_Blocks[static_cast<std::size_t>(uniform.block)] : nullptr;
  std::uint32_t* words = (block ? block->words : m_Words).data() + uniform.offset;
  bool changed = false;
  for (int element = 0; element < uniform.count; ++element) {
    for (int column = 0; column < uniform.columns; ++column) {
      std::uint32_t* target = words + element * uniform.elementStride + column * uniform.columnStride;
      for (int row = 0; row < uniform.rows; ++row) {
        const std::uint32_t word = word_at(element, column * 4 + row);
        changed |= std::exchange(target[row], word) != word;
      }
    }
  }
  if (!changed) return;
  if (block) {
    block->changed = true;
  } else {
    Upload(uniform);
  }
}

// `stride` is how many numbers the caller gives for each element. When they already lie as the
// loose words do, they are compared and copied in one go. The comparison is by bits, so 0 and -0
// count as different.
void Program::Set(const Uniform& uniform, std::span<const float> numbers, int stride) {
  const bool same_layout = uniform.block < 0 && uniform.scalar == Scalar::Float && uniform.elementStride == stride &&
                           std::ssize(numbers) >= stride * uniform.count;
  if (same_layout) {
    std::uint32_t* words = m_Words.data() + uniform.offset;
    const std::size_t size = sizeof(float) * static_cast<std::size_t>(stride * uniform.count);
    if (std::memcmp(words, numbers.data(), size) == 0) return;
    std::memcpy(words, numbers.data(), size);
    return Upload(uniform);
  }
  // A list of single numbers may also fill one vector.
  if (stride == 1 && uniform.count == 1) stride = 4;
  // Numbers the caller did not give become 0: 1, 2, 3 with stride 1 fill a lone vec4 as (1, 2, 3,
  // 0). With stride 4, a vec3 takes the first three of each four.
  Store(uniform, [&](int element, int part) {
    const auto index = static_cast<std::size_t>(element * stride + part);
    return part < stride && index < numbers.size() ? ToWord(numbers[index], uniform.scalar) : 0;
  });
}

void Program::Set(const Uniform& uniform, int value) {
  // Integers skip the detour through float, which cannot hold all of them: 16777217 would turn
  // into 16777216.
  const bool exact = uniform.scalar == Scalar::Int || uniform.scalar == Scalar::Unsigned;
  const std::uint32_t word =
      exact ? static_cast<std::uint32_t>(value) : ToWord(static_cast<float>(value), uniform.scalar);
  // Only the first component of the first element gets the value; the others are set to zero.
  Store(uniform, [word](int element, int part) { return element == 0 && part == 0 ? word : 0; });
}

// The glUniform calls act on the program in use, so this one must be in use when a loose uniform
// changes.
void Program::Upload(const Uniform& uniform) {
  static constexpr std::array kFloats{glUniform1fv, glUniform2fv, glUniform3fv, glUniform4fv};
  static constexpr std::array kInts{glUniform1iv, glUniform2iv, glUniform3iv, glUniform4iv};
  static constexpr std::array kUnsigneds{glUniform1uiv, glUniform2uiv, glUniform3uiv, glUniform4uiv};
  const std::uint32_t* words = m_Words.data() + uniform.offset;
  const auto size = static_cast<std::size_t>(uniform.rows - 1);
  if (uniform.columns > 1) {
    const auto upload = uniform.columns == 4 ? glUniformMatrix4fv : glUniformMatrix3fv;
    upload(uniform.location, uniform.count, GL_FALSE, reinterpret_cast<const GLfloat*>(words));
  } else if (uniform.scalar == Scalar::Float) {
    kFloats[size](uniform.location, uniform.count, reinterpret_cast<const GLfloat*>(words));
  } else if (uniform.scalar == Scalar::Unsigned) {
    kUnsigneds[size](uniform.location, uniform.count, words);
  } else {
    // Bools go this way too, as their words are 0 or 1.
    kInts[size](uniform.location, uniform.count, reinterpret_cast<const GLint*>(words));
  }
  ++Device::Get().Counters().uniformUploads;
}

}  // namespace tarvex::gl
