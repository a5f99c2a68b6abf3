/*
 * Enters the game scene classes into a TypeRegistry under text names, so that its users can build
 * them and reach their members. RegisterGameSceneTypes is the way in and runs five describers,
 * from variables and records up to the steps, programs and scenes that use them. A base that is
 * described here comes before the classes that name it. Nothing is kept between the calls but what
 * the registry receives.
 */
#include "platform/reflection/describe.h"
#include "resource_runtime/game_scene/game_scene.h"
#include "resource_runtime/game_scene/procedure_steps.h"
#include "resource_runtime/game_scene/variable.h"
#include "resource_runtime/runtime_types.h"

namespace tarvex::runtime {
namespace {

using Step = std::shared_ptr<BaseProcedure>;

// Named("Record.Recorder") gives "Tarvex.Managers.GameScene.Runtime.Record.Recorder". A change of
// the prefix renames everything described through it, though not the variables, which are named in
// other ways.
std::string Named(std::string_view name) { return "Tarvex.Managers.GameScene.Runtime." + std::string(name); }

template <class Var>
void DescribeVariable(TypeRegistry& types, std::string_view name) {
  types.Class<Var, Variable>(RuntimeTypeName(name))
      .ConstructedBy(
          [](const Any& value) {
            const auto variable = std::make_shared<Var>();
            // Without an argument the value is the default Any{}, SetValue is skipped, and the
            // variable stays as it was made. A given value, say 5 for VarInt, goes through
            // SetValue as a later assignment would.
            if (!value.IsNone()) variable->SetValue(value);
            return std::shared_ptr<Variable>(variable);
          },
          Default(Any{}));
}

void DescribeVariables(TypeRegistry& types) {
  // Members are described once, on the base, so the classes below add just their constructors.
  // Type has a getter alone and answers text, while Value can also be set.
  types.Class<Variable>("Tarvex.Managers.ResourceManagerV2.Framework.Variable")
      .Property("Type", [](const Variable& variable) { return TypeName(variable.Type()); })
      .Property("Value", &Variable::GetValue, &Variable::SetValue)
      .Method("GetValue", &Variable::GetValue)
      .Method("SetValue", &Variable::SetValue)
      .Method("Reset", &Variable::Reset)
      .Method("ToString", &Variable::ToString);
  // Nothing compares the text with the template argument, so the two have to be kept equal by
  // hand.
  DescribeVariable<VarBool>(types, "VarBool");
  DescribeVariable<VarByte>(types, "VarByte");
  DescribeVariable<VarSByte>(types, "VarSByte");
  DescribeVariable<VarChar>(types, "VarChar");
  DescribeVariable<VarChars>(types, "VarChars");
  DescribeVariable<VarBytes>(types, "VarBytes");
  DescribeVariable<VarShort>(types, "VarShort");
  DescribeVariable<VarUShort>(types, "VarUShort");
  DescribeVariable<VarInt>(types, "VarInt");
  DescribeVariable<VarUInt>(types, "VarUInt");
  DescribeVariable<VarLong>(types, "VarLong");
  DescribeVariable<VarULong>(types, "VarULong");
  DescribeVariable<VarFloat>(types, "VarFloat");
  DescribeVariable<VarDouble>(types, "VarDouble");
  DescribeVariable<VarDecimal>(types, "VarDecimal");
  DescribeVariable<VarDateTime>(types, "VarDateTime");
  DescribeVariable<VarString>(types, "VarString");
  DescribeVariable<VarColor>(types, "VarColor");
  DescribeVariable<VarColor32>(types, "VarColor32");
  DescribeVariable<VarVector2>(types, "VarVector2");
  DescribeVariable<VarVector3>(types, "VarVector3");
  DescribeVariable<VarVector4>(types, "VarVector4");
  DescribeVariable<VarQuaternion>(types, "VarQuaternion");
  DescribeVariable<VarRect>(types, "VarRect");
  DescribeVariable<VarEngineObject>(types, "VarEngineObject");
  DescribeVariable<VarSceneObject>(types, "VarSceneObject");
  DescribeVariable<VarMaterial>(types, "VarMaterial");
  DescribeVariable<VarTexture>(types, "VarTexture");
  DescribeVariable<VarTransform>(types, "VarTransform");
  DescribeVariable<VarObject>(types, "VarObject");
}

void DescribeRecords(TypeRegistry& types) {
  // GetDataAs, which the C++ steps use, is a template without a single address to give, so reading
  // goes through GetData here.
  types.Class<Recorder>(Named("Record.Recorder"))
      .Method("GetAllDataName", &Recorder::GetAllDataName)
      .Method("GetAllData", &Recorder::GetAllData)
      .Method("HasData", &Recorder::HasData)
      .Method("GetData", &Recorder::GetData)
      .Method("SetData", &Recorder::SetData)
      .Method("DeleteData", &Recorder::DeleteData);
  types.Class<RecorderGroup>(Named("Record.RecorderGroup"))
      .Method("HasGroup", &RecorderGroup::HasGroup)
      .Method("GetRecorder", &RecorderGroup::GetRecorder)
      .Method("AddRecorder", &RecorderGroup::AddRecorder)
      .Method("GetOrAddRecorder", &RecorderGroup::GetOrAddRecorder);
}

void DescribeSteps(TypeRegistry& types) {
  types.Enum<ProcedureState>(Named("Procedure.Enums.ProcedureState"), {{"IDLE", ProcedureState::IDLE},
                                                                       {"RUNNING", ProcedureState::RUNNING},
                                                                       {"SUCCESS", ProcedureState::SUCCESS},
                                                                       {"FAILED", ProcedureState::FAILED}});
  // Virtual functions are still dispatched on the object when called through these pointers: Stop
  // on a program reaches BaseCompositeProcedure::Stop, which stops the children first. Success and
  // Fail let a script end the step it was handed. Start has no entry; a program is started by its
  // Run.
  types.Class<BaseProcedure>(Named("Procedure.Internal.BaseProcedure"))
      .Property("Name", &BaseProcedure::Name)
      .Property("State", &BaseProcedure::State)
      .Property("Record", &BaseProcedure::Record)
      .Method("SetInfo", &BaseProcedure::SetInfo)
      .Method("Success", &BaseProcedure::Success)
      .Method("Fail", &BaseProcedure::Fail)
      .Method("Stop", &BaseProcedure::Stop)
      .Method("OnBegin", &BaseProcedure::OnBegin)
      .Method("OnStop", &BaseProcedure::OnStop)
      .Method("OnFinish", &BaseProcedure::OnFinish)
      .Method("Dispose", &BaseProcedure::Dispose);
  // The other resource steps have no entry in this list and are made through the program's
  // builders, such as UnLoadAsset.
  types.Class<ProcedureResourceLoad, BaseProcedure>(Named("Procedure.External.ProcedureResourceLoad"));
  types.Class<ScriptProcedure, BaseProcedure>(Named("Procedure.External.ScriptProcedure"))
      .Method("ReleaseFunction", &ScriptProcedure::ReleaseFunction);
  types.Class<ProcedureLuaFunction, ScriptProcedure>(Named("Procedure.External.ProcedureLuaFunction"));
  types.Class<ProcedureLuaTable, ScriptProcedure>(Named("Procedure.External.ProcedureLuaTable"));
}

void DescribeProgram(TypeRegistry& types) {
  using Program = ProcedureProgram;
  using Extention = ProcedureProgramLuaExtention;
  // BaseProcedure is given as the base although SequenceProcedure lies between, so AddChild,
  // RemoveRange and the like are not offered, and steps enter through Append and the builders. The
  // defaults repeat the C++ ones, because a member function pointer carries no default arguments.
  types.Class<Program, BaseProcedure>(Named("Procedure.Core.ProcedureProgram"))
      .Constructor<std::shared_ptr<RecorderGroup>>()
      .Method("Run", &Program::Run, Default(Any{}))
      .Method("Begin", &Program::Begin)
      .Method("Append", [](Program& program, const Step& step) -> Program& { return program.Append(step); })
      .Method("Append",
              [](Program& program, const Step& step, const Any::List& param) -> Program& {
                // Append is overloaded and also a template, so its bare name would be ambiguous
                // here; each lambda picks one overload and answers the same program for chaining.
                return program.Append(step, param);
              })
      .Method("Composite", &Program::Composite)
      .Method("PreLoadAssets", &Program::PreLoadAssets)
      .Method("UnLoadAssets", &Program::UnLoadAssets)
      .Method("UnLoadAssetsAll", &Program::UnLoadAssetsAll)
      .Method("LoadAsset", &Program::LoadAsset)
      .Method("UnLoadAsset", &Program::UnLoadAsset)
      .Method("LoadScene", &Program::LoadScene, Default(false))
      .Method("UnLoadScene", &Program::UnLoadScene)
      .Method("LoadAndInstantiateTemplate", &Program::LoadAndInstantiateTemplate)
      .Method("UnLoadAndDestoryTemplate", &Program::UnLoadAndDestoryTemplate)
      .Method("UnloadUnusedAssets", &Program::UnloadUnusedAssets)
      .Method("GC", &Program::GC)
      .Method("BindLuaTable", &Extention::BindLuaTable)
      .Method("CallLuaFunction", &Extention::CallLuaFunction);
  // Above, the program fills the first parameter of these functions as the receiver; here it is
  // passed openly.
  types.Class<Extention>(Named("Procedure.Core.ProcedureProgramLuaExtention"))
      .StaticMethod("BindLuaTable", &Extention::BindLuaTable)
      .StaticMethod("CallLuaFunction", &Extention::CallLuaFunction);
}

void DescribeScenes(TypeRegistry& types) {
  types.Class<GameSceneEntity>(Named("GameSceneEntity"))
      .Constructor<std::string>()
      .Property("Name", &GameSceneEntity::Name)
      .Property("enterProgram", &GameSceneEntity::enterProgram)
      .Property("exitProgram", &GameSceneEntity::exitProgram)
      .Property("recorder", &GameSceneEntity::recorder)
      .Property("isLoaded", &GameSceneEntity::isLoaded)
      .Method("Load", &GameSceneEntity::Load, Default(Any{}))
      .Method("UnLoad", &GameSceneEntity::UnLoad, Default(Any{}))
      .Method("Dispose", &GameSceneEntity::Dispose)
      .Method("Reset", &GameSceneEntity::Reset);
  // The default belongs to the last parameter, as with LoadScene. That is the callback for
  // UnLoadScenes, UnLoadScenesWithRegex and UnloadQueue, but UnLoadScenesAllExclude and
  // UnLoadScenesAll take the callback first, so there it is the exclusion that may be left out.
  types.Class<OstGameScene>(Named("OstGameScene"))
      .StaticMethod("Initialization", &OstGameScene::Initialization)
      .StaticMethod("ShutDown", &OstGameScene::ShutDown)
      .StaticMethod("GetScene", &OstGameScene::GetScene)
      .StaticMethod("GetAllSceneForEditor", &OstGameScene::GetAllSceneForEditor)
      .StaticMethod("UnLoadScenes", &OstGameScene::UnLoadScenes, Default(Any{}))
      .StaticMethod("UnLoadScenesWithRegex", &OstGameScene::UnLoadScenesWithRegex, Default(Any{}))
      .StaticMethod("UnLoadScenesAllExclude", &OstGameScene::UnLoadScenesAllExclude, Default(Any{}))
      .StaticMethod("UnLoadScenesAll", &OstGameScene::UnLoadScenesAll, Default(Any{}))
      .StaticMethod("UnloadQueue", &OstGameScene::UnloadQueue, Default(Any{}));
  // OnStart and OnDestroy are private here, so they are reached through Component and have no
  // entry.
  types.Class<GameSceneMgrComponent, Component>(Named("GameSceneMgrComponent"));
}

}  // namespace

void RegisterGameSceneTypes(TypeRegistry& types) {
  DescribeVariables(types);
  DescribeRecords(types);
  DescribeSteps(types);
  DescribeProgram(types);
  DescribeScenes(types);
}

}  // namespace tarvex::runtime
