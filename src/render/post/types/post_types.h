#pragma once

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::render {

// Describes the post-processing settings, volume components and passes, under "Kes.Rendering.Vantor.".
void RegisterPostTypes(TypeRegistry& types);
// Depth of field and the stencil stroke; part of RegisterPostTypes.
void RegisterLensTypes(TypeRegistry& types);
// The camera effect stack, the stage blur and the volume fader; part of RegisterPostTypes.
void RegisterGameEffectTypes(TypeRegistry& types);
// Tilt-shift, motion, Panini and radial blur; part of RegisterPostTypes.
void RegisterBlurTypes(TypeRegistry& types);
// Height fog, light shafts, volumetric fog, ambient occlusion and reflections; part of RegisterPostTypes.
void RegisterScreenTypes(TypeRegistry& types);

}  // namespace tarvex::render
