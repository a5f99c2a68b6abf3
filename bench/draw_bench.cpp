// draw: a frame of 2,000 small lit cubes of 20 materials, one directional light, through the forward graph of the
// render pipeline on the headless device. The baseline draws the same cubes by hand in GL on a context of its own:
// sorted by material and then front to back, each material's cubes in instanced draws, the same lighting sums in its
// shader, into a target of the graph's formats, then copied to an sRGB one as the frame's end does.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl31.h>

#include <algorithm>

#include "bench/harness.h"
#include "platform/assets/built_in_resources.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/frame_loop.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/light.h"
#include "platform/graphics/components/renderer.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/pipeline/render_pipeline.h"
#include "platform/graphics/resources/mesh.h"
#include "platform/graphics/screen.h"
#include "platform/graphics/shading/material.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "render/core/camera/additional_camera_data.h"
#include "render/core/pipeline.h"
#include "render/core/pipeline_asset.h"
#include "render/register_types.h"

namespace tarvex::bench {
namespace {

constexpr int kWidth = 640, kHeight = 360;
// 2,000 cubes over 20 materials make 100 of each, fewer than kInstancesPerDraw, so the baseline
// needs one instanced draw per material: 20 in a frame.
constexpr int kRenderers = 2000, kMaterials = 20;
constexpr int kFrames = 20;
// Must equal the length of u_Models in the vertex shader. 128 matrices of 64 bytes take 8,192
// bytes, within the 16,384 that GLES 3 guarantees for a uniform block.
constexpr int kInstancesPerDraw = 128;

// The normal goes through the model matrix itself, not its inverse transpose. That holds only for
// uniform scales, such as the 0.3 of every cube here; the fragment shader normalizes the result.
const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(std140) uniform Instances { mat4 u_Models[128]; };
uniform mat4 u_ViewProjection;
out vec3 v_Position;
out vec3 v_Normal;
out vec2 v_UV;
void main() {
  mat4 model = u_Models[gl_InstanceID];
  v_Position = (model * vec4(a_Position, 1.0)).xyz;
  v_Normal = mat3(model) * a_Normal;
  v_UV = a_UV;
  gl_Position = u_ViewProjection * vec4(v_Position, 1.0);
})";

// The small constants keep the divisions finite: 1e-8 where light and view directions cancel out,
// 1e-4 where both cosines are zero, and 0.02 as the least roughness. A smoothness of 0.5 gives a
// roughness of 0.25, and a peak of 0.25 / 0.0625 = 4 where the normal meets the halfway vector.
const char* const kFragmentShader = R"(#version 300 es
precision highp float;
in vec3 v_Position;
in vec3 v_Normal;
in vec2 v_UV;
uniform sampler2D u_MainTex;
uniform vec4 u_Color;
uniform float u_Metallic;
uniform float u_Smoothness;
uniform vec3 u_CameraPosition;
uniform vec3 u_ToLight;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
layout(location = 0) out vec4 o_Color;
float saturate(float x) { return clamp(x, 0.0, 1.0); }
void main() {
  vec4 base = texture(u_MainTex, v_UV) * u_Color;
  vec3 normal = normalize(v_Normal);
  vec3 to_camera = normalize(u_CameraPosition - v_Position);
  vec3 diffuse = base.rgb * (1.0 - u_Metallic) * 0.96;
  vec3 specular = mix(vec3(0.04), base.rgb, u_Metallic);
  vec3 halfway = u_ToLight + to_camera;
  halfway *= inversesqrt(max(dot(halfway, halfway), 1e-8));
  float n_l = saturate(dot(normal, u_ToLight));
  float n_v = saturate(dot(normal, to_camera));
  float n_h = saturate(dot(normal, halfway));
  float roughness = max((1.0 - u_Smoothness) * (1.0 - u_Smoothness), 0.02);
  float peak = roughness / (1.0 + n_h * n_h * (roughness * roughness - 1.0));
  float visibility = 0.5 / max(mix(2.0 * n_l * n_v, n_l + n_v, roughness), 1e-4);
  vec3 fresnel = mix(specular, vec3(1.0), pow(1.0 - saturate(dot(halfway, u_ToLight)), 5.0));
  vec3 color = u_Ambient * (diffuse + specular) + u_LightColor * (diffuse + peak * peak * visibility * fresnel) * n_l;
  o_Color = vec4(color, base.a);
})";

GLuint Compile(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  // The log is cut to the buffer's length; the zeroed buffer is a valid empty string even if the
  // driver writes nothing.
  if (!compiled) {
    char text[1024] = {};
    glGetShaderInfoLog(shader, sizeof text, nullptr, text);
    throw Error(std::string("The baseline's shader does not compile: ") + text);
  }
  return shader;
}

// A second context on the device's display, so that the baseline's GL state never meets the device's.
class BaselineContext {
 public:
  // The device's context must be current on this thread when this is built, since the display and
  // the context to return to are read from the current state.
  BaselineContext() : m_Display(eglGetCurrentDisplay()), m_Device(eglGetCurrentContext()) {
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
    // The third argument asks for no sharing, so buffers, textures and programs made in one
    // context do not exist in the other. No config is needed, because the context draws into
    // framebuffer objects only and never to a surface.
    m_Own = eglCreateContext(m_Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (m_Own == EGL_NO_CONTEXT) throw Error("The baseline cannot have a GL context of its own.");
  }
  ~BaselineContext() {
    // A context that is still current is not destroyed until it is released, so the device's
    // context takes its place first.
    UseDevice();
    eglDestroyContext(m_Display, m_Own);
  }
  void UseOwn() const { eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Own); }
  void UseDevice() const { eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Device); }

 private:
  EGLDisplay m_Display;
  // Borrowed from the device, and so not destroyed here; only m_Own is.
  EGLContext m_Device;
  EGLContext m_Own;
};

struct Draw {
  Matrix4x4 model;
  int material;
  // Distance from the camera, written anew by each HandDrawing::Frame before it sorts; the value
  // given at creation is never used.
  float depth;
};

// What the fragment shader needs of one material. Draw::material is the index into the vector of
// these.
struct MaterialValues {
  Vector4 color;
  float metallic;
  float smoothness;
};

// The cubes drawn by hand: the scene's matrices and colours, the mesh's vertices.
class HandDrawing {
 public:
  // Needs the baseline's context to be current, as do Frame and Coverage, because every GL object
  // made here belongs to it. The camera's matrices and position are read once, so the camera must
  // stay still for as long as both sides are compared.
  HandDrawing(const Mesh& cube, std::vector<Draw> draws, std::vector<MaterialValues> materials, const Camera& camera)
      : m_Draws(std::move(draws)), m_Materials(std::move(materials)) {
    m_ViewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    m_CameraPosition = camera.GetTransform().Position();
    m_Program = glCreateProgram();
    glAttachShader(m_Program, Compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(m_Program, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
    glLinkProgram(m_Program);
    // Binding point 0 is the one that Frame binds each run's range of matrices to.
    glUniformBlockBinding(m_Program, glGetUniformBlockIndex(m_Program, "Instances"), 0);
    GLint alignment = 0;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    // Kept in floats, because m_Matrices is counted in floats. An alignment of 256 bytes becomes
    // 64 floats, or four matrices.
    m_Alignment = std::max<std::size_t>(static_cast<std::size_t>(alignment), 16) / sizeof(float);
    glGenBuffers(1, &m_Instances);
    // Frame addresses these by position, so the order matters: 0 is the view-projection matrix, 2
    // to 4 are the material's values and 5 to 8 the camera and the light. A new name belongs at
    // the end, or the indices in Frame must move with it.
    for (const char* name : {"u_ViewProjection", "u_MainTex", "u_Color", "u_Metallic", "u_Smoothness",
                             "u_CameraPosition", "u_ToLight", "u_LightColor", "u_Ambient"}) {
      m_Uniforms.push_back(glGetUniformLocation(m_Program, name));
    }

    std::vector<float> vertices;
    // Interleaves eight floats per vertex: position, normal, UV. The mesh must have as many
    // normals and UVs as positions, since one index reads all three.
    for (std::size_t i = 0; i < cube.Vertices().size(); ++i) {
      const Vector3 &p = cube.Vertices()[i], &n = cube.Normals()[i];
      const Vector2& uv = cube.UV()[i];
      vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    const std::vector<int>& indices = cube.Triangles();
    m_IndexCount = static_cast<GLsizei>(indices.size());
    glGenVertexArrays(1, &m_Vao);
    // Bound before the buffers, because the vertex array records the index buffer's binding and
    // the attribute pointers. Frame then restores all of it by binding m_Vao alone.
    glBindVertexArray(m_Vao);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(int)), indices.data(),
                 GL_STATIC_DRAW);
    // Attributes 0, 1 and 2 start at floats 0, 3 and 6, which are bytes 0, 12 and 24 of the
    // 32-byte vertex. The offset moves on before the attribute does, so its step is the size of
    // the attribute just set.
    for (GLuint attribute = 0, offset = 0; attribute < 3; offset += attribute == 2 ? 2 : 3, ++attribute) {
      glEnableVertexAttribArray(attribute);
      glVertexAttribPointer(attribute, attribute == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                            reinterpret_cast<const void*>(offset * sizeof(float)));
    }

    // White leaves u_Color unchanged in the product, yet the shader still pays for a texture read.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_White);
    glBindTexture(GL_TEXTURE_2D, m_White);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter reads mipmaps. With level 0 alone the texture would be
    // incomplete and would sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

    m_Scene = Target(true);
    m_Screen = Target(false);
  }

  // The share of the screen's pixels that differ from the background.
  double Coverage() const {
    // Reads what the last Frame left in the sRGB target, so at least one frame must have been
    // drawn.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth * kHeight * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Screen);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The first pixel read is the bottom left corner, taken as background; a cube drawn there
    // would spoil the count. Only the red channel is compared, and a difference of up to 8 of 255
    // still counts as background.
    const std::uint8_t background = pixels[0];
    int covered = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) covered += std::abs(pixels[i] - background) > 8;
    return static_cast<double>(covered) / (kWidth * kHeight);
  }

  // One whole frame: sort, upload the matrices, draw each run of one material, copy to the
  // screen's target and wait for the GPU.
  void Frame() {
    // Sorted in every frame, as a pipeline must: by material, then front to back.
    for (Draw& draw : m_Draws) draw.depth = glm::distance(Vector3(draw.model[3]), m_CameraPosition);
    // Equal materials must end up side by side, because the runs below are cut from neighbours.
    // Front to back within a material lets the depth test reject hidden pixels before they are
    // shaded.
    std::ranges::sort(m_Draws, [](const Draw& a, const Draw& b) {
      return a.material != b.material ? a.material < b.material : a.depth < b.depth;
    });
    glBindFramebuffer(GL_FRAMEBUFFER, m_Scene);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // Clockwise triangles count as front faces, the reverse of GL's default, so culling drops the
    // counter-clockwise ones.
    glFrontFace(GL_CW);
    // glClear leaves the depth buffer alone while depth writes are off, so the mask must be on
    // before the clear.
    glDepthMask(GL_TRUE);
    // The same colour as the camera's background in MeasureDraw.
    glClearColor(0.1f, 0.2f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(m_Program);
    glBindVertexArray(m_Vao);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_White);
    glUniform1i(m_Uniforms[1], 0);
    glUniformMatrix4fv(m_Uniforms[0], 1, GL_FALSE, &m_ViewProjection[0][0]);
    glUniform3f(m_Uniforms[5], m_CameraPosition.x, m_CameraPosition.y, m_CameraPosition.z);
    glUniform3f(m_Uniforms[6], 0.3f, 0.8f, -0.5f);
    glUniform3f(m_Uniforms[7], 1, 1, 1);
    glUniform3f(m_Uniforms[8], 0.2f, 0.2f, 0.2f);
    // Every matrix of the frame in one upload, each draw's at an offset that a uniform block can start at.
    constexpr std::size_t kMatrixFloats = 16;
    // Clearing keeps the capacity, so frames after the first reuse the memory of both vectors.
    m_Runs.clear();
    m_Matrices.clear();
    // Cuts the sorted draws into runs of one material and at most 128 cubes. The 100 cubes of a
    // material here make one run; 300 would make runs of 128, 128 and 44.
    for (std::size_t first = 0; first < m_Draws.size();) {
      std::size_t end = first + 1;
      while (end < m_Draws.size() && end - first < kInstancesPerDraw &&
             m_Draws[end].material == m_Draws[first].material)
        ++end;
      // Rounds the length up to the next aligned start, filling with zeros. With an alignment of
      // 64 floats, 1,600 stays as it is and 1,616 becomes 1,664. It must come before the run is
      // recorded, whose offset is this length.
      m_Matrices.resize((m_Matrices.size() + m_Alignment - 1) / m_Alignment * m_Alignment);
      m_Runs.push_back({first, end, m_Matrices.size()});
      for (std::size_t i = first; i < end; ++i) {
        m_Matrices.insert(m_Matrices.end(), &m_Draws[i].model[0][0], &m_Draws[i].model[0][0] + kMatrixFloats);
      }
      first = end;
    }
    m_Matrices.resize(m_Matrices.size() + kInstancesPerDraw * kMatrixFloats);  // the last block's full length
    glBindBuffer(GL_UNIFORM_BUFFER, m_Instances);
    // Gives the buffer new storage in every frame, so the driver need not wait for draws that
    // still read the old contents.
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(m_Matrices.size() * sizeof(float)), m_Matrices.data(),
                 GL_STREAM_DRAW);
    int bound = -1;
    for (const Run& run : m_Runs) {
      // Material uniforms are sent only when the material changes; the second run of a material
      // that fills more than one draw reuses them. The initial -1 matches no material, so the
      // first run always sends its own.
      if (const int material = m_Draws[run.first].material; material != bound) {
        bound = material;
        const MaterialValues& values = m_Materials[static_cast<std::size_t>(bound)];
        glUniform4fv(m_Uniforms[2], 1, &values.color[0]);
        glUniform1f(m_Uniforms[3], values.metallic);
        glUniform1f(m_Uniforms[4], values.smoothness);
      }
      // The range always spans 128 matrices, as the shader's block is declared. After a shorter
      // run it reaches into what follows in the buffer, which gl_InstanceID never gets to. For the
      // last run, the extra length added above keeps the range inside the buffer.
      glBindBufferRange(GL_UNIFORM_BUFFER, 0, m_Instances, static_cast<GLintptr>(run.offset * sizeof(float)),
                        kInstancesPerDraw * kMatrixFloats * sizeof(float));
      // The null pointer is an offset of zero into the index buffer that m_Vao holds.
      glDrawElementsInstanced(GL_TRIANGLES, m_IndexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(run.end - run.first));
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Scene);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_Screen);
    // The copy encodes linear colour as sRGB, since the destination's format is sRGB. Both targets
    // have the same size, so nearest filtering takes each pixel as it is.
    glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Waits for the GPU, so the time taken includes the drawing and not just the issuing of
    // commands.
    glFinish();
  }

 private:
  // The scene's target is the forward graph's: linear colour in 11-11-10 floats, and 32-bit depth. The screen's is
  // sRGB.
  static GLuint Target(bool scene) {
    GLuint framebuffer = 0, texture = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, scene ? GL_R11F_G11F_B10F : GL_SRGB8_ALPHA8, kWidth, kHeight);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Only the scene's target is drawn with a depth test; the screen's just receives the copy.
    if (scene) {
      GLuint depth = 0;
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, kWidth, kHeight);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw Error("The baseline's target is incomplete.");
    return framebuffer;
  }

  // The draws of one instanced call, from `first` up to but not including `end`.
  struct Run {
    std::size_t first, end;  // among the sorted draws
    std::size_t offset;      // of its matrices, in floats
  };

  std::vector<Draw> m_Draws;
  std::vector<MaterialValues> m_Materials;
  std::vector<Run> m_Runs;
  std::vector<float> m_Matrices;
  // Of a uniform block's start, in floats; at least 4, which is 16 bytes.
  std::size_t m_Alignment = 4;
  GLuint m_Instances = 0;
  Matrix4x4 m_ViewProjection{1};
  Vector3 m_CameraPosition{0};
  GLuint m_Program = 0, m_Vao = 0, m_White = 0, m_Scene = 0, m_Screen = 0;
  GLsizei m_IndexCount = 0;
  std::vector<GLint> m_Uniforms;
};

}  // namespace

// Builds the scene once, hands its matrices and colours to the baseline, times both sides in turn,
// and then checks that their pictures agree before it answers the figure.
Figure MeasureDraw() {
  const Scratch scratch;
  PrepareApplication(scratch.Path());
  Graphics::Open({.width = kWidth, .height = kHeight, .shaderPath = SourcePath("shaders")});
  TypeRegistry::Instance().Include(&render::RegisterTypes);
  Application::Settings().packagePath = SourcePath("sample/package");
  const auto asset = BuiltInResources::Load<render::HybridRenderPipelineAsset>("Rendering/Pipeline");
  GraphicsSettings::Get().renderPipelineAsset = asset;

  const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = {0.1f, 0.2f, 0.4f, 1};
  render::CameraExtensions::GetHybridAdditionalCameraData(*camera)->SetRenderer(0);
  const Ref<Light> light = SceneObject::Create("Sun")->AddComponent<Light>();
  light->type = LightType::Directional;
  light->GetTransform().SetLocalEulerAngles({50, -30, 0});

  std::vector<Ref<Material>> materials;
  std::vector<MaterialValues> values;
  for (int m = 0; m < kMaterials; ++m) {
    // Over the 20 materials red climbs from 0.3 to 0.965 and green falls from 0.9 to 0.33, so no
    // channel leaves the range from 0 to 1.
    const Color color{0.3f + 0.035f * m, 0.9f - 0.03f * m, 0.5f, 1};
    materials.push_back(Material::Create("Vantor/Lit"));
    materials.back()->SetMainColor(color);
    values.push_back({color.ToVector(), 0, 0.5f});
  }
  std::vector<Draw> draws;
  for (int i = 0; i < kRenderers; ++i) {
    // 7 and 20 share no factor, so each material gets exactly 100 cubes while neighbours differ:
    // cubes 0 to 3 take materials 0, 7, 14 and 1. Creation order is therefore far from the sorted
    // order.
    const int material = (i * 7) % kMaterials;
    const Ref<MeshRenderer> cube =
        MeshRenderer::CreatePrimitive(PrimitiveType::Cube, materials[static_cast<std::size_t>(material)]);
    // A grid of 50 columns by 40 rows, one cube to a cell, at seven depths from 20 to 26. Cube
    // 1,234 is in column 34 and row 24, at x 7.2, y 2 and z 22.
    const Vector3 position{(i % 50) * 0.8f - 20, (i / 50 % 40) * 0.5f - 10, 20.0f + static_cast<float>(i % 7)};
    cube->GetTransform().SetLocalPosition(position);
    cube->GetTransform().SetLocalScale(Vector3(0.3f));
    // Taken after position and scale are set. The baseline keeps this copy, so a cube that moved
    // later would differ between the two sides.
    draws.push_back({cube->GetTransform().LocalToWorld(), material, 0});
  }
  Clock::Drive(1.0 / 60);
  FrameLoop::RunFrame();
  // Read between the two frames, so the difference printed below is the second frame's draws
  // alone, without those of the first.
  const GraphicsCounters before = Graphics::Counters();
  FrameLoop::RunFrame();
  Graphics::Finish();
  std::fprintf(stderr, "draw: our frame makes %lld draws\n",
               static_cast<long long>(Graphics::Counters().draws - before.draws));

  // Made after Graphics::Open, whose context must be current here, and declared before `hand`, so
  // that it outlives it.
  const BaselineContext baseline_context;
  // The constructor of HandDrawing makes its GL objects in whichever context is current, so the
  // switch surrounds it.
  baseline_context.UseOwn();
  HandDrawing hand(*Mesh::Primitive(PrimitiveType::Cube), std::move(draws), std::move(values), *camera);
  baseline_context.UseDevice();

  // A run is 20 frames, each waited for, as the baseline's frames are. The change of context sits
  // in `prepare`, outside the timed part, and must happen before every run because the other side
  // ran in between.
  const Side ours{[] {
                    for (int i = 0; i < kFrames; ++i) {
                      FrameLoop::RunFrame();
                      Graphics::Finish();
                    }
                  },
                  [&] { baseline_context.UseDevice(); }};
  const Side baseline{[&] {
                        for (int i = 0; i < kFrames; ++i) hand.Frame();
                      },
                      [&] { baseline_context.UseOwn(); }};
  // An odd number of rounds makes each median one of the measured times.
  const Figure figure = Interleave(9, ours, baseline);

  // Both sides must have drawn the cubes, and about as many pixels of them.
  baseline_context.UseOwn();
  const double hand_coverage = hand.Coverage();
  baseline_context.UseDevice();
  const std::vector<Color> screen = Screen::Target()->ReadColors();
  // The same test as Coverage: red against the first pixel, with 8/255 as the limit, here on
  // colours held as floats.
  const auto our_covered = std::ranges::count_if(
      screen, [&](const Color& color) { return std::abs(color.r - screen.front().r) > 8.0f / 255; });
  const double our_coverage = static_cast<double>(our_covered) / static_cast<double>(screen.size());
  std::fprintf(stderr, "draw: the cubes cover %.1f%% of our screen and %.1f%% of the baseline's\n", 100 * our_coverage,
               100 * hand_coverage);
  // The first condition catches two empty pictures, whose coverages would agree at zero. The
  // second allows a fifth of our own coverage either way: at 40%, the baseline may cover from 32%
  // to 48%.
  if (our_coverage < 0.05 || std::abs(our_coverage - hand_coverage) > 0.2 * our_coverage) {
    throw Error("The two sides did not draw the same cubes.");
  }
  if (const std::string error = Graphics::TakeError(); !error.empty()) throw Error("The device reported " + error);
  return figure;
}

}  // namespace tarvex::bench
