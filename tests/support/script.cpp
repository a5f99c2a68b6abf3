/*
 * Sets up a Lua state of its own for a test and turns a script error into text.
 */
#include "support/script.h"

#include "platform/reflection/type_registry.h"

namespace tarvex::testing {

Script::Script(void (*register_types)(TypeRegistry&)) : m_State(std::make_shared<LuaState>()) {
  TypeRegistry::Instance().Include(register_types);
  for (const char* module : {"rapidjson", "lpeg", "pb", "ffi"}) m_State->AddBuiltInModule(module);
}

// Exceptions other than ScriptError pass through to the test.
std::string Script::ErrorOf(std::string_view code) const {
  try {
    Run(code);
    return {};
  } catch (const ScriptError& error) {
    return error.what();
  }
}

}  // namespace tarvex::testing
