#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::ui {

// Describes the toolkit's types, which packages need as much as scripts do, and adds the importers of fonts.
void RegisterUITypes(TypeRegistry& types);
// Its second half.
void RegisterWidgetTypes(TypeRegistry& types);

}  // namespace tarvex::ui
