#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/lua/values.h"

// The described types as scripts see them. Tables and functions are made when a script first asks for them, so a state
// starts at once and sees the types of modules that load later.
namespace tarvex::lua {

// Pushes the table `Native`.
void PushNativeRoot(lua_State* L);
// Pushes the table of a class: its static members and methods, and its constructor as the call.
void PushClass(lua_State* L, const ClassInfo& type);
// The class that the table at `index` stands for; null for any other table.
const ClassInfo* ClassAt(lua_State* L, int index);
// Pushes the type or namespace `name` below the dotted `scope`, or nil.
void PushScopeMember(lua_State* L, std::string_view scope, std::string_view name);
// Keeps the new table on top as the one of the class or enumeration `type`. A finaliser that a step of the collector
// ran while it was made may have made and kept one already: that one then takes its place on top, so that a type is
// one table.
void KeepTypeTable(lua_State* L, const void* type);

// Pushes the metatable for the Box of an object, record or shared list.
void PushMetatable(lua_State* L, const Any& value);

// For a method of `method`'s name just described for `type`: when it serves as an operator, each metatable that the
// state has made for a class derived from `type` without that operator gets it, and so do the objects' own.
void ServeNewOperator(Runtime& runtime, const ClassInfo& type, std::string_view method);

// For a class just described: each metatable that the state has made for its values, or for objects of a class derived
// from it whose nearest described base it now is, serves its members and operators from now on, and so do the objects'
// own; its values made from now on may be small records.
void ServeNewClass(Runtime& runtime, const ClassInfo& type);

// Pushes a new metatable for the userdata of a small record of `type`.
void PushSmallRecordMetatable(lua_State* L, const ClassInfo& type);
// For the metatable on top, just kept for values of the C++ class `cpp`, whose making began when the runtime's count
// of descriptions stood at `descriptions`: a class or operator described while it was made, which its making may have
// passed over, serves it too.
void ServeDescribedMeanwhile(lua_State* L, const std::type_info& cpp, std::uint64_t descriptions);

// Calls `function` without an Any when it has a plain form and the `given` values from `first` on suit it as they
// stand, and answers how many results it pushed. Answers -1, having called nothing, otherwise.
int CallPlainly(lua_State* L, const FunctionInfo& function, int first, int given);
// The same for a field's getter with its receiver at `self`, chosen once for the getter by ChooseGetterCall.
using GetterCall = int (*)(lua_State* L, const FunctionInfo& getter, int self);
// The quickest GetterCall for the getter of a field of instances; null for a field that has no getter.
GetterCall ChooseGetterCall(const FunctionInfo& getter);

// The forms of the method `method` of `type`, its own before its bases', or with no method, its constructors.
std::vector<const FunctionInfo*> FindForms(const ClassInfo& type, const std::optional<std::string>& method);
// From now on the state hears of each form described, for its closures and metatables, for as long as it is open.
void KeepFormsUpToDate(lua_State* L);
// Pushes a handle to those forms, which takes in the forms described later too, for as long as the state is open.
void PushOverloads(lua_State* L, const ClassInfo& type, std::optional<std::string> method);
// For a closure with such a handle as its first upvalue: calls the form that suits the arguments best.
int CallOverloads(lua_State* L);
// The same as Lua may call it, with exceptions raised as Lua errors.
int CallOverloadsGuarded(lua_State* L);
// For such a handle at `overloads`: whether one of its forms can be called with no arguments.
bool TakesNoArguments(lua_State* L, int overloads);
// As CallOverloads, for a closure with the handle of a class's constructors, called with the class's table before the
// arguments.
int CallConstructors(lua_State* L);

}  // namespace tarvex::lua
