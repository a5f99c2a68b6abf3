/*
 * Opens an OpenGL ES 3.1 context through EGL that has no surface, makes it current on the calling
 * thread, and takes it all down again on destruction.
 */
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <fmt/core.h>

#include "platform/graphics/gl/contexts.h"

namespace tarvex::gl {

HeadlessContext::HeadlessContext()
    : m_Display(eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)) {
  constexpr EGLint kVersion[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
  if (m_Display && eglInitialize(m_Display, nullptr, nullptr) && eglBindAPI(EGL_OPENGL_ES_API)) {
    m_Context = eglCreateContext(m_Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, kVersion);
    if (m_Context && eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context)) return;
  }
  // The error is read before eglTerminate, which would replace it. The destructor does not run
  // after a throw, so the display is closed here.
  const EGLint error = eglGetError();
  if (m_Display) eglTerminate(m_Display);
  throw Error(fmt::format("No headless OpenGL ES 3.1 context can be made (EGL error {:#06x}).", error));
}

HeadlessContext::~HeadlessContext() {
  // A context that is still current would outlive eglDestroyContext, so it is released first.
  eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(m_Display, m_Context);
  eglTerminate(m_Display);
  eglReleaseThread();
}

}  // namespace tarvex::gl
