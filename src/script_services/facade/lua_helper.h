#pragma once

#include "script_services/facade/animation_services.h"
#include "script_services/facade/app_services.h"
#include "script_services/facade/audio_services.h"
#include "script_services/facade/bridge_services.h"
#include "script_services/facade/game_state_services.h"
#include "script_services/facade/network_services.h"
#include "script_services/facade/rendering_services.h"
#include "script_services/facade/scene_input_services.h"
#include "script_services/facade/sdk_services.h"
#include "script_services/facade/ui_services.h"
#include "script_services/facade/world_map_services.h"

namespace tarvex::services {

// The one static facade through which scripts reach the client. It is a thin front: the work lives in the layers below,
// which never call it. Arguments are not validated; an error reaches the calling script. Main thread only.
//
// To add a topic, write its header and source as topic.h says, and name it here.
struct LuaHelper : Topics<AnimationServices,   //
                          AppServices,         //
                          AudioServices,       //
                          BridgeServices,      //
                          GameStateServices,   //
                          NetworkServices,     //
                          RenderingServices,   //
                          SceneInputServices,  //
                          SDKServices,         //
                          UIServices,          //
                          WorldMapServices> {};

}  // namespace tarvex::services
