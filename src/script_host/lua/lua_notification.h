#pragma once

namespace tarvex::host {

// The names of the common script events, as Util::CallLuaEvent hands them to the scripts.
struct LuaNotification {
  // The global table and its function that receive every event.
  static constexpr const char* luaEventTable = "GameEvent";
  static constexpr const char* luaEventDispatcher = "OnEvent";

  static constexpr const char* luaEventNetConnectFail = "CONNECT_FAIL";
  static constexpr const char* luaEventNetConnectSuccess = "CONNECT_SUCCESS";
  static constexpr const char* luaEventNetReConnect = "SOCKET_RECONNECT";
  static constexpr const char* bigMapClick = "BIGMAP_CLICK";
  static constexpr const char* sceneObjClick = "SCENE_OBJ_CLICK";
  static constexpr const char* dungeonMonsTrrigerEnter = "DUNGEON_MONS_TRRIGERENTER";
  static constexpr const char* dungeonMonsTrrigerStay = "DUNGEON_MONS_TRRIGERSTAY";
  static constexpr const char* dungeonMonsTrrigerExit = "DUNGEON_MONS_TRRIGEREXIT";
  static constexpr const char* screenDragStart = "SCREEN_DRAG_START";
  static constexpr const char* screenDragUpdate = "SCREEN_DRAG_UPDATE";
  static constexpr const char* screenDragStop = "SCREEN_DRAG_STOP";
  static constexpr const char* SDKPA = "SDK_PA";
  static constexpr const char* SDKLogin = "SDK_LOGIN";
  static constexpr const char* SDKLogOut = "SDK_LOGOUT";
  static constexpr const char* SDKServerList = "SDK_SERVER_LIST";
  static constexpr const char* SDKLastRole = "SDK_LAST_ROLE";
  static constexpr const char* SDKRolesList = "SDK_ROLE_LIST";
  static constexpr const char* SDKPay = "SDK_PAY";
  static constexpr const char* SDKPayOrder = "SDK_PAY_ORDER";
  static constexpr const char* SDKPush = "SDK_PUSH";
  static constexpr const char* SDKDefault = "SDK_DEFAULT";
  static constexpr const char* ScreenShot = "ScreenShot";
  static constexpr const char* IOS_NOTIFY = "IOS_NOTIFY";
  static constexpr const char* PCSDK_CALLBACK = "PC_SDK_CALLBACK";
  static constexpr const char* PC_SDK_ERROR_CALLBACK = "PC_SDK_ERROR_CALLBACK";
  static constexpr const char* DCNextSign = "DCNextSign";
  static constexpr const char* DCEffSound = "DCEffSound";
  static constexpr const char* gmHotKey = "GM_OPEN";
  static constexpr const char* KEYCODE_ESC = "KEYCODE_ESC";
  static constexpr const char* CAMERA_MOVE_EVENT = "CAMERA_MOVE_EVENT";
  static constexpr const char* CAMERA_MOVE_BEGIN_EVENT = "CAMERA_MOVE_BEGIN_EVENT";
  static constexpr const char* CAMERA_MOVE_END_EVENT = "CAMERA_MOVE_END_EVENT";
  static constexpr const char* TRIGGER_ENTER = "TRIGGER_ENTER";
  static constexpr const char* TRIGGER_EXIT = "TRIGGER_EXIT";
  static constexpr const char* TRIGGER_ENTER_NEW = "TRIGGER_ENTER_NEW";
  static constexpr const char* TRIGGER_EXIT_NEW = "TRIGGER_EXIT_NEW";
  static constexpr const char* BIG_MAP_RES_LOADED = "BIG_MAP_RES_LOADED";
  static constexpr const char* SOUND_CONFIG = "SOUND_CONFIG";
  static constexpr const char* SHOW_CHAPTER_LEVEL_NAME = "SHOW_CHAPTER_LEVEL_NAME";
  static constexpr const char* CHAPTER_TIMELINE_FINISHED = "CHAPTER_TIMELINE_FINISHED";
  static constexpr const char* ARMAMENT_MAP_BUILD_FINISHED = "ARMAMENT_MAP_BUILD_FINISHED";
  static constexpr const char* MAIN_ROLE_ON_MOVING = "MAIN_ROLE_ON_MOVING";
  static constexpr const char* MAIN_ROLE_MOVE_END = "MAIN_ROLE_MOVE_END";
  static constexpr const char* MONSTER_NAME_REFRESH = "MONSTER_NAME_REFRESH";
  static constexpr const char* TOWER_TIME_LIEN_END = "TOWER_TIME_LIEN_END";
  static constexpr const char* QUALITY_CHANGE = "QUALITY_CHANGE";
  static constexpr const char* SCREEN_CLICKED = "SCREEN_CLICKED";
  static constexpr const char* TILEMAP_LATE_UPDATE = "TILEMAP_LATE_UPDATE";
  static constexpr const char* REFRESH_RICH_TEXT_FIELD = "REFRESH_RICH_TEXT_FIELD";
  static constexpr const char* TIMELINE_EVENT_SUBTITLE_NARRATOR = "TIMELINE_EVENT_SUBTITLE_NARRATOR";
  static constexpr const char* TIMELINE_EVENT_SUBTITLE_TRANSITION = "TIMELINE_EVENT_SUBTITLE_TRANSITION";
  static constexpr const char* TIMELINE_EVENT_TRIGGER = "TIMELINE_EVENT_TRIGGER";
  static constexpr const char* VIDEO_FINISH_PLAY = "VIDEO_FINISH_PLAY";
  static constexpr const char* VIDEO_REAL_PLAY = "VIDEO_REAL_PLAY";
  static constexpr const char* TRIGGER_ENTER_GVG3 = "TRIGGER_ENTER_GVG3";
  static constexpr const char* TRIGGER_STAY_GVG3 = "TRIGGER_STAY_GVG3";
  static constexpr const char* TRIGGER_EXIT_GVG3 = "TRIGGER_EXIT_GVG3";
  static constexpr const char* OnVideoApplicationPause = "OnVideoApplicationPause";
  static constexpr const char* STAGE_CLICKED = "STAGE_CLICKED";
  static constexpr const char* VIDEO_CLOSE = "VIDEO_CLOSE";
  static constexpr const char* MAINLINE_LOAD_FINISHED = "MAINLINE_LOAD_FINISHED";
  static constexpr const char* MAINLINE_FX_EXPRESSION = "MAINLINE_FX_EXPRESSION";
  static constexpr const char* TRIGGER_ENTER_GVG4 = "TRIGGER_ENTER_GVG4";
  static constexpr const char* TRIGGER_STAY_GVG4 = "TRIGGER_STAY_GVG4";
  static constexpr const char* TRIGGER_EXIT_GVG4 = "TRIGGER_EXIT_GVG4";
  static constexpr const char* COLLISION_ENTER_TREASURE_MAP = "COLLISION_ENTER_TREASURE_MAP";
  static constexpr const char* GLOADER_EX_LOAD_SUCCESS = "GLOADER_EX_LOAD_SUCCESS";
  static constexpr const char* ON_EDITOR_STOP_EVENT = "ON_EDITOR_STOP_EVENT";
};

// Compares and hashes integer event keys.
struct EventConstComparer {
  static constexpr bool Equals(int x, int y) { return x == y; }
  static constexpr int GetHashCode(int key) { return key; }
};

}  // namespace tarvex::host
