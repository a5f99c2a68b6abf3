/*
 * Fixes the texts by which native code and scripts agree on an event, together with the table and
 * function that receive them. The C++ name of a constant matters only to native code, while its
 * text is what crosses into Lua, so a changed text needs the same change in the scripts that
 * compare it. The struct holds no state and needs no instance. A small comparer for events keyed
 * by integers stands beside it.
 */
#pragma once

namespace tarvex::host {

// The names of the common script events, as Util::CallLuaEvent hands them to the scripts. They are char arrays, so
// that a call into scripts finds their texts among the ones it keeps.
struct LuaNotification {
  // The global table and its function that receive every event.
  static constexpr char luaEventTable[] = "GameEvent";
  // Static constexpr members are implicitly inline, so the files that include this header share
  // one array for each name. Its sizeof counts the closing zero: 8 for the seven letters of
  // OnEvent.
  static constexpr char luaEventDispatcher[] = "OnEvent";

  // From here on the constants name events, not Lua tables or functions. Several differ from their
  // text in more than letter case, so look up the text, not the constant, when searching the
  // scripts.
  static constexpr char luaEventNetConnectFail[] = "CONNECT_FAIL";
  static constexpr char luaEventNetConnectSuccess[] = "CONNECT_SUCCESS";
  // The text begins with SOCKET, unlike the two connection events above.
  static constexpr char luaEventNetReConnect[] = "SOCKET_RECONNECT";
  static constexpr char bigMapClick[] = "BIGMAP_CLICK";
  static constexpr char sceneObjClick[] = "SCENE_OBJ_CLICK";
  // These three texts write TRRIGERENTER, TRRIGERSTAY and TRRIGEREXIT as one word, so a search for
  // TRIGGER_ENTER does not find them. Scripts have to use exactly this spelling.
  static constexpr char dungeonMonsTrrigerEnter[] = "DUNGEON_MONS_TRRIGERENTER";
  static constexpr char dungeonMonsTrrigerStay[] = "DUNGEON_MONS_TRRIGERSTAY";
  static constexpr char dungeonMonsTrrigerExit[] = "DUNGEON_MONS_TRRIGEREXIT";
  static constexpr char screenDragStart[] = "SCREEN_DRAG_START";
  static constexpr char screenDragUpdate[] = "SCREEN_DRAG_UPDATE";
  static constexpr char screenDragStop[] = "SCREEN_DRAG_STOP";
  static constexpr char SDKPA[] = "SDK_PA";
  static constexpr char SDKLogin[] = "SDK_LOGIN";
  static constexpr char SDKLogOut[] = "SDK_LOGOUT";
  static constexpr char SDKServerList[] = "SDK_SERVER_LIST";
  static constexpr char SDKLastRole[] = "SDK_LAST_ROLE";
  // The constant says Roles, the text ROLE.
  static constexpr char SDKRolesList[] = "SDK_ROLE_LIST";
  static constexpr char SDKPay[] = "SDK_PAY";
  static constexpr char SDKPayOrder[] = "SDK_PAY_ORDER";
  static constexpr char SDKPush[] = "SDK_PUSH";
  static constexpr char SDKDefault[] = "SDK_DEFAULT";
  // Mixed case is part of this text; Lua compares strings by exact bytes, so SCREENSHOT would be
  // another event.
  static constexpr char ScreenShot[] = "ScreenShot";
  static constexpr char IOS_NOTIFY[] = "IOS_NOTIFY";
  // The text has an underscore between PC and SDK that the constant lacks.
  static constexpr char PCSDK_CALLBACK[] = "PC_SDK_CALLBACK";
  static constexpr char PC_SDK_ERROR_CALLBACK[] = "PC_SDK_ERROR_CALLBACK";
  static constexpr char DCNextSign[] = "DCNextSign";
  static constexpr char DCEffSound[] = "DCEffSound";
  // Scripts see this as GM_OPEN; the hot key appears only in the native name.
  static constexpr char gmHotKey[] = "GM_OPEN";
  static constexpr char KEYCODE_ESC[] = "KEYCODE_ESC";
  static constexpr char CAMERA_MOVE_EVENT[] = "CAMERA_MOVE_EVENT";
  static constexpr char CAMERA_MOVE_BEGIN_EVENT[] = "CAMERA_MOVE_BEGIN_EVENT";
  static constexpr char CAMERA_MOVE_END_EVENT[] = "CAMERA_MOVE_END_EVENT";
  static constexpr char TRIGGER_ENTER[] = "TRIGGER_ENTER";
  static constexpr char TRIGGER_EXIT[] = "TRIGGER_EXIT";
  // The two _NEW events have texts of their own, so a handler for TRIGGER_ENTER or TRIGGER_EXIT
  // does not match them.
  static constexpr char TRIGGER_ENTER_NEW[] = "TRIGGER_ENTER_NEW";
  static constexpr char TRIGGER_EXIT_NEW[] = "TRIGGER_EXIT_NEW";
  static constexpr char BIG_MAP_RES_LOADED[] = "BIG_MAP_RES_LOADED";
  static constexpr char SOUND_CONFIG[] = "SOUND_CONFIG";
  static constexpr char SHOW_CHAPTER_LEVEL_NAME[] = "SHOW_CHAPTER_LEVEL_NAME";
  static constexpr char CHAPTER_TIMELINE_FINISHED[] = "CHAPTER_TIMELINE_FINISHED";
  static constexpr char ARMAMENT_MAP_BUILD_FINISHED[] = "ARMAMENT_MAP_BUILD_FINISHED";
  static constexpr char MAIN_ROLE_ON_MOVING[] = "MAIN_ROLE_ON_MOVING";
  static constexpr char MAIN_ROLE_MOVE_END[] = "MAIN_ROLE_MOVE_END";
  static constexpr char MONSTER_NAME_REFRESH[] = "MONSTER_NAME_REFRESH";
  // The text is spelled LIEN, as the constant is, and has to be matched that way.
  static constexpr char TOWER_TIME_LIEN_END[] = "TOWER_TIME_LIEN_END";
  static constexpr char QUALITY_CHANGE[] = "QUALITY_CHANGE";
  static constexpr char SCREEN_CLICKED[] = "SCREEN_CLICKED";
  static constexpr char TILEMAP_LATE_UPDATE[] = "TILEMAP_LATE_UPDATE";
  static constexpr char REFRESH_RICH_TEXT_FIELD[] = "REFRESH_RICH_TEXT_FIELD";
  static constexpr char TIMELINE_EVENT_SUBTITLE_NARRATOR[] = "TIMELINE_EVENT_SUBTITLE_NARRATOR";
  static constexpr char TIMELINE_EVENT_SUBTITLE_TRANSITION[] = "TIMELINE_EVENT_SUBTITLE_TRANSITION";
  static constexpr char TIMELINE_EVENT_TRIGGER[] = "TIMELINE_EVENT_TRIGGER";
  static constexpr char VIDEO_FINISH_PLAY[] = "VIDEO_FINISH_PLAY";
  static constexpr char VIDEO_REAL_PLAY[] = "VIDEO_REAL_PLAY";
  // The GVG3 and GVG4 groups repeat enter, stay and exit under separate texts, so a script that
  // handles both groups has to compare six names.
  static constexpr char TRIGGER_ENTER_GVG3[] = "TRIGGER_ENTER_GVG3";
  static constexpr char TRIGGER_STAY_GVG3[] = "TRIGGER_STAY_GVG3";
  static constexpr char TRIGGER_EXIT_GVG3[] = "TRIGGER_EXIT_GVG3";
  static constexpr char OnVideoApplicationPause[] = "OnVideoApplicationPause";
  static constexpr char STAGE_CLICKED[] = "STAGE_CLICKED";
  static constexpr char VIDEO_CLOSE[] = "VIDEO_CLOSE";
  static constexpr char MAINLINE_LOAD_FINISHED[] = "MAINLINE_LOAD_FINISHED";
  static constexpr char MAINLINE_FX_EXPRESSION[] = "MAINLINE_FX_EXPRESSION";
  static constexpr char TRIGGER_ENTER_GVG4[] = "TRIGGER_ENTER_GVG4";
  static constexpr char TRIGGER_STAY_GVG4[] = "TRIGGER_STAY_GVG4";
  static constexpr char TRIGGER_EXIT_GVG4[] = "TRIGGER_EXIT_GVG4";
  static constexpr char COLLISION_ENTER_TREASURE_MAP[] = "COLLISION_ENTER_TREASURE_MAP";
  static constexpr char GLOADER_EX_LOAD_SUCCESS[] = "GLOADER_EX_LOAD_SUCCESS";
  static constexpr char ON_EDITOR_STOP_EVENT[] = "ON_EDITOR_STOP_EVENT";
};

// Compares and hashes integer event keys.
struct EventConstComparer {
  static constexpr bool Equals(int x, int y) { return x == y; }
  // The key is its own hash, so equal keys hash alike and different keys never share a hash. A
  // negative key gives a negative hash, -3 for -3, which matters to code that takes a bucket index
  // from it.
  static constexpr int GetHashCode(int key) { return key; }
};

}  // namespace tarvex::host
