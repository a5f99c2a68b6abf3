/*
 * Connects scripts and native services to the hot-update code, which is reached by reflection:
 * modules, classes and methods are looked up by name at run time. Bridge finds the general entry
 * points and remembers them, while HotClass finds classes through the shared module map.
 * ScreenEffect builds on HotClass to put the "ProjEff" component on an object and feed it
 * ProjEffData records, either once or step by step from a tween. The public effect methods each
 * create a ScreenEffect first, which also ends a running blur before new data goes out.
 */
#include "platform/animation/tween.h"
#include "platform/core/engine_log.h"
#include "platform/reflection/describe.h"
#include "script_services/facade/lua_helper.h"
#include "script_services/facade/ta_render_data.h"

namespace tarvex::services {
namespace {

using ProjEffData = TARenderData::ProjEffData;

constexpr const char* kHotScript = "HotScript";

// What has been found stays, for the rest of the process.
struct Bridge {
  static Bridge& Get() {
    static Bridge bridge;
    return bridge;
  }

  // Looks up the module, then the method, then calls it. `method` is a reference to the caller's
  // cache slot, so a successful lookup is kept there and later calls skip it. If no module
  // matches, or the method is not found, the call is dropped without an error and nothing is
  // cached for that step, so a later call tries again and can succeed once the module is loaded.
  void Call(const FunctionInfo*& method, std::string_view name, Any::List arguments) {
    if (!_hotScriptAssembly) {
      const auto& modules = Modules::All();
      // A partial match: a module named "HotScript.Main" would do as well as "HotScript".
      const auto found = std::ranges::find_if(modules, [](const Module& m) { return Contains(m.Name(), kHotScript); });
      if (found == modules.end()) return;
      _hotScriptAssembly = &*found;
    }
    if (!method) method = FindStaticMethod(_hotScriptAssembly->GetClass("LuaHelperNew", Module::Case::Ignore), name);
    if (method) method->Call(std::move(arguments));
  }

  const Module* _hotScriptAssembly = nullptr;
  // One slot for each method name. Two names sharing a slot would both call whichever was found
  // first.
  const FunctionInfo* _methodInfo = nullptr;
  // Also the answer to HasBridge, so it must stay null until the lookup succeeds.
  const FunctionInfo* _methodInfoNew = nullptr;
};

// Returns a class of a module, asking Modules only the first time a module name comes up. The map
// is the one that HotFixAssemblies hands out, so an entry already in it is used as it is.
const ClassInfo& HotClass(const std::string& module, const std::string& class_name) {
  auto& known = BridgeServices::HotFixAssemblies();
  if (!known.contains(module)) known.emplace(module, Borrow(Modules::Get(module)));
  return known[module]->GetClass(class_name);
}

// The screen effect on one object.
class ScreenEffect {
 public:
  // Gets or adds the component. A missing object, or a failure that GetOrAddComponent has logged,
  // leaves the effect empty, and SetData then does nothing. Copying an effect does not come
  // through here, so the copies held by tweens do not stop the blur.
  explicit ScreenEffect(const Ref<SceneObject>& object) {
    if (object) m_Component = BridgeServices::GetOrAddComponent(object, kHotScript, "ProjEff", true);
    // The effect has one record, so an earlier blur would overwrite what comes now.
    if (const TweenHandle blur = RunningBlur().lock(); blur && m_Component) blur->Kill();
  }

  // The last blur started by SetEffBlurChange, one for the whole process, whatever object it is
  // on. Being weak, it does not keep a finished tween alive, and lock() then gives null.
  static std::weak_ptr<Tween>& RunningBlur() {
    static std::weak_ptr<Tween> tween;
    return tween;
  }

  explicit operator bool() const { return static_cast<bool>(m_Component); }
  const Ref<Component>& GetComponent() const { return m_Component; }

  void SetData(const ProjEffData& data) const {
    if (!m_Component) return;
    // The target method is static and receives only the record, not the component, so the data is
    // not tied to one object.
    Require(FindStaticMethod(HotClass(kHotScript, "ProjEff"), "SetData"), "ProjEff.SetData").Call({data});
  }
  // Hands `data` over at every step, with one field on its way.
  TweenHandle Animate(ProjEffData data, float ProjEffData::*field, float from, float to, float seconds) const {
    // The step function owns copies of the effect and of `data`, which is why it is mutable and
    // may outlive the caller's variables. With intensity going from 0 to 1, the step at 0.5 sends
    // the full record with intensity 0.5.
    return Tween::Value(from, to, seconds, [effect = *this, data, field](float value) mutable {
      data.*field = value;
      effect.SetData(data);
    });
  }

 private:
  Ref<Component> m_Component;
};

}  // namespace

void BridgeServices::CommonBridgeFunction(const std::string& name, const std::optional<std::string>& argument,
                                          bool is_json, Callback<void(const std::optional<std::string>&)> callback) {
  Bridge::Get().Call(Bridge::Get()._methodInfo, "CommonBridgeFunction", {name, argument, is_json, callback});
}

void BridgeServices::CommonBridgeFunctionNew(const std::string& name, Callback<void(const Any&)> callback,
                                             const Any::List& arguments) {
  // FromList packs the arguments into one value, so the bridge method gets exactly three: a list
  // of 1 and 2 arrives as its third argument, not as a third and fourth.
  Bridge::Get().Call(Bridge::Get()._methodInfoNew, "CommonBridgeFunctionNew",
                     {name, callback, Any::FromList(arguments)});
}

void BridgeServices::CommonBridgeFunctionListArg(const std::string& name, const Any::List& arguments,
                                                 Callback<void(const Any&)> callback) {
  CommonBridgeFunctionNew(name, std::move(callback), arguments);
}

// True only after a CommonBridgeFunctionNew call, direct or through CommonBridgeFunctionListArg,
// has found its method. CommonBridgeFunction fills the other slot and does not count.
bool BridgeServices::HasBridge() { return Bridge::Get()._methodInfoNew != nullptr; }

std::map<std::string, std::shared_ptr<const Module>>& BridgeServices::HotFixAssemblies() {
  static std::map<std::string, std::shared_ptr<const Module>> modules;
  return modules;
}

// Null can mean two things: the component is absent and `add` is false, which logs nothing, or
// something threw, which logs a warning.
Ref<Component> BridgeServices::GetOrAddComponent(const Ref<SceneObject>& object, const std::string& module,
                                                 const std::string& class_name, bool add) {
  try {
    const ClassInfo& type = HotClass(module, class_name);
    const Ref<Component> found = object->GetComponent(type);
    return found || !add ? found : object->AddComponent(type);
  } catch (const std::exception& error) {
    EngineLog::Warning(error.what());
    return nullptr;
  }
}

// Adds a component even if the object has one of that class, and lets errors reach the caller,
// unlike GetOrAddComponent.
Ref<Component> BridgeServices::AddComponent(SceneObject& object, const std::string& module,
                                            const std::string& class_name) {
  return object.AddComponent(HotClass(module, class_name));
}

void BridgeServices::AddComponent(SceneObject& object, const std::string& type) {
  // Only these three engine types can be added by bare name; any other is ignored. "BoxCollider"
  // becomes "Engine.BoxCollider" for the registry.
  if (type != "SphereCollider" && type != "BoxCollider" && type != "Animator") return;
  const std::string name = "Engine." + type;
  object.AddComponent(Require(TypeRegistry::Instance().FindClass(name), name));
}

// Switches the bloom and glitch effect. `values` holds intensity, iterations and soft threshold:
// (2, 4, 0.5) gives intensity 2, 4 iterations and threshold softness 0.5. Fields not named in the
// record keep their defaults.
void BridgeServices::SetProjEffWishValue(const Ref<SceneObject>& object, bool is_open, const Vector3& values) {
  const ScreenEffect effect(object);
  if (!effect) return;
  effect.GetComponent()->SetEnabled(is_open);
  // Closing only disables the component; it stays on the object and no new record is sent.
  if (!is_open) return;
  effect.SetData({.Bloom = true,
                  .intensity = values.x,
                  .iterations = ToInteger(values.y),
                  .softThreshold = values.z,
                  .Glitch = true,
                  .fade = 1});
}

void BridgeServices::SetProjEffCreatRoleValue(const Ref<SceneObject>& object, bool is_skeleton) {
  const ScreenEffect effect(object);
  // No test for an empty effect is needed in either branch, as SetData makes it.
  if (!is_skeleton) return effect.SetData({.Jitter = true, ._ScanLineJitter = {0.01f, 0.95f}, .gammaFix = true});
  effect.SetData({.Bloom = true,
                  .intensity = 1.8f,
                  .intensityOuter = 1.5f,
                  .iterations = 5,
                  .threshold = 0.8f,
                  .softThreshold = 0.5f,
                  .gammaFix = true,
                  .color = Color::White()});
}

// Here `is_skeleton` switches the blur on or off. `values` are the starting width, the final width
// and the seconds: (0, 3, 0.5) widens from 0 to 3 in half a second. With false, the record sent
// has Blur off and no tween starts.
void BridgeServices::SetEffBlurChange(const Ref<SceneObject>& object, bool is_skeleton, const Vector3& values) {
  const ScreenEffect effect(object);
  const ProjEffData data{.Blur = is_skeleton};
  effect.SetData(data);
  if (!effect || !is_skeleton) return;
  // Remembered so that the next ScreenEffect can stop it; otherwise its steps would go on
  // overwriting the newer record.
  ScreenEffect::RunningBlur() = effect.Animate(data, &ProjEffData::Width, values.x, values.y, values.z);
}

// Flashes the object in a colour for 0.8 seconds, then removes the effect. If the component cannot
// be had, it returns at once and the callback does not run.
void BridgeServices::PlayAtlasMaterialAni(const Ref<SceneObject>& object, const Color& color, Action callback) {
  const ScreenEffect effect(object);
  if (!effect) return;
  // The colour's own alpha is dropped and 0 sent in its place.
  const ProjEffData data{
      .Bloom = true, .intensityOuter = 1, .color = {color.r, color.g, color.b, 0}, ._GrayBackGround = true};
  effect.SetData(data);
  // Intensity rises from 0 to 1 in 0.2 seconds and falls back in 0.6. Both tweens carry their own
  // copy of the same record, so only intensity differs between steps.
  Tween::Sequence()
      ->Append(effect.Animate(data, &ProjEffData::intensity, 0, 1, 0.2f))
      ->Append(effect.Animate(data, &ProjEffData::intensity, 1, 0, 0.6f))
      ->OnComplete([effect, callback] {
        // Goes before the callback, which can therefore put a new effect on the object without
        // this removal taking it away.
        DestroyImmediate(effect.GetComponent());
        if (callback) callback();
      });
}

void BridgeServices::Describe(TypeRegistry& types, FacadeBuilder& facade) {
  // Field names are registered exactly as the members are spelt, including the leading
  // underscores.
  types.Class<ProjEffData>("TARenderData.ProjEffData")
      .Field("Bloom", &ProjEffData::Bloom)
      .Field("intensity", &ProjEffData::intensity)
      .Field("intensityOuter", &ProjEffData::intensityOuter)
      .Field("iterations", &ProjEffData::iterations)
      .Field("threshold", &ProjEffData::threshold)
      .Field("softThreshold", &ProjEffData::softThreshold)
      .Field("Glitch", &ProjEffData::Glitch)
      .Field("GlitchEffectIntensity", &ProjEffData::GlitchEffectIntensity)
      .Field("Speed", &ProjEffData::Speed)
      .Field("Amount", &ProjEffData::Amount)
      .Field("BlockScaleX", &ProjEffData::BlockScaleX)
      .Field("BlockScaleY", &ProjEffData::BlockScaleY)
      .Field("JitterThreshold", &ProjEffData::JitterThreshold)
      .Field("JitterStr", &ProjEffData::JitterStr)
      .Field("Jitter", &ProjEffData::Jitter)
      .Field("_ScanLineJitter", &ProjEffData::_ScanLineJitter)
      .Field("Blur", &ProjEffData::Blur)
      .Field("Width", &ProjEffData::Width)
      .Field("DownSamplingTimes", &ProjEffData::DownSamplingTimes)
      .Field("fade", &ProjEffData::fade)
      .Field("gammaFix", &ProjEffData::gammaFix)
      .Field("color", &ProjEffData::color)
      .Field("_GrayBackGround", &ProjEffData::_GrayBackGround)
      .Field("data1", &ProjEffData::data1)
      .Field("data2", &ProjEffData::data2);
  types.Class<Module>("Engine.Module").Property("Name", &Module::Name);

  using Text = const std::string&;
  const Default none{Any()};
  // Defaults fill the trailing parameters, so a script can call either bridge function with just a
  // name. The two AddComponent overloads need casts, since the bare name does not say which one is
  // meant.
  facade.StaticProperty("HotFixAssemblies", &HotFixAssemblies)
      .StaticMethod("CommonBridgeFunction", &CommonBridgeFunction, none, Default(false), none)
      .StaticMethod("CommonBridgeFunctionNew", &CommonBridgeFunctionNew, none, Default(Any::List()))
      .StaticMethod("CommonBridgeFunctionListArg", &CommonBridgeFunctionListArg, none)
      .StaticMethod("GetOrAddComponent", &GetOrAddComponent, Default(true))
      .StaticMethod("AddComponent", static_cast<Ref<Component> (*)(SceneObject&, Text, Text)>(&AddComponent))
      .StaticMethod("AddComponent", static_cast<void (*)(SceneObject&, Text)>(&AddComponent))
      .StaticMethod("SetProjEffWishValue", &SetProjEffWishValue)
      .StaticMethod("SetProjEffCreatRoleValue", &SetProjEffCreatRoleValue)
      .StaticMethod("SetEffBlurChange", &SetEffBlurChange)
      .StaticMethod("PlayAtlasMaterialAni", &PlayAtlasMaterialAni, none)
      // A script cannot say which shape it wants, so the widest comes first: it passes on all that the others would.
      .StaticMethod("LuaFun2CSAct", &LuaFun2CSAct<Any, Any, Any, Any>)
      .StaticMethod("LuaFun2CSAct", &LuaFun2CSAct<Any, Any, Any>)
      .StaticMethod("LuaFun2CSAct", &LuaFun2CSAct<Any, Any>)
      .StaticMethod("LuaFun2CSAct", &LuaFun2CSAct<Any>)
      .StaticMethod(
          "LuaFun2CSAct", +[](Action action) { return LuaFun2CSAct(std::move(action)); });
}

}  // namespace tarvex::services
