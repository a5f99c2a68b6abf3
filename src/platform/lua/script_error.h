#pragma once

#include "platform/core/error.h"

namespace tarvex {

// A script did not compile, raised an error, or answered a value of the wrong type. The text ends in a traceback.
class ScriptError : public Error {
 public:
  using Error::Error;
};

}  // namespace tarvex
