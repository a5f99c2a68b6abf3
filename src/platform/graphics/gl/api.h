#pragma once

#include <GLES3/gl31.h>
// The extensions need the core header first.
#include <GLES2/gl2ext.h>

#include "platform/graphics/formats.h"

// Private to this folder.
namespace tarvex::gl {

struct FormatCodes {
  GLenum storage;
  GLenum channels;
  GLenum type;  // of the values that are uploaded
};

FormatCodes CodesOf(GraphicsFormat format);

}  // namespace tarvex::gl
