#include <fmt/core.h>

#include <algorithm>
#include <bit>

#include "platform/core/text.h"
#include "platform/lua/binding.h"
#include "platform/reflection/type_registry.h"

namespace tarvex::lua {
namespace {

// A default in its plain form. It lives as long as the function.
bool PlainDefault(const Any& value, const ValueType& type, FunctionInfo::Plain& plain) {
  switch (type.kind) {
    case ValueType::Kind::Bool: return value.Is<bool>() && (plain.boolean = value.As<bool>(), true);
    case ValueType::Kind::Integer:
    case ValueType::Kind::Enum: return value.Is<std::int64_t>() && (plain.integer = value.As<std::int64_t>(), true);
    case ValueType::Kind::Number: return value.Is<double>() && (plain.number = value.As<double>(), true);
    case ValueType::Kind::Text: {
      if (value.GetKind() != Any::Kind::Text) return false;
      const auto text = value.As<std::string_view>();
      plain.text = {text.data(), text.size()};
      return true;
    }
    case ValueType::Kind::Record: return (plain.record = value.NativeAs(*type.cpp)) != nullptr;
    default: return false;
  }
}

// A function's plain form as its description gives it: what a call in that form needs to know.
struct DescribedForm {
  // False when the function has no plain form.
  [[gnu::always_inline]] bool Take(const FunctionInfo& described) {
    const FunctionInfo::Signature& signature = *described.signature;
    if (!signature.invokePlain || (signature.byReference | described.out) != 0 || described.isVariadic) return false;
    function = &described;
    parameters = signature.parameters.data();
    result = signature.result;
    count = static_cast<int>(signature.parameters.size());
    fewest = count - static_cast<int>(described.defaults.size());
    return true;
  }
  // For a parameter from `fewest` on that has no argument. False when the default has no plain form.
  bool Default(int i, FunctionInfo::Plain& value) const {
    return PlainDefault(function->defaults[i - (count - function->defaults.size())], *parameters[i], value);
  }

  const FunctionInfo* function = nullptr;
  const ValueType* const* parameters = nullptr;
  const ValueType* result = nullptr;
  int count = 0;
  // The fewest arguments that the plain form takes.
  int fewest = 0;
};

// The same with the defaults in their plain form, for a function that is called often.
struct PreparedForm : DescribedForm {
  void Prepare(const FunctionInfo& described) {
    if (!Take(described)) return;
    // Only the defaults from the first that has a plain form on can be left out.
    const int first_default = fewest;
    for (fewest = count; fewest > first_default && DescribedForm::Default(fewest - 1, defaults[fewest - 1]);) --fewest;
    numbersOnObject = !described.isStatic && count > 0 && parameters[0]->kind == ValueType::Kind::Object &&
                      std::all_of(parameters + 1, parameters + count,
                                  [](const ValueType* type) { return type->kind == ValueType::Kind::Number; });
  }
  bool Default(int i, FunctionInfo::Plain& value) const {
    value = defaults[i];
    return true;
  }

  FunctionInfo::Plain defaults[FunctionInfo::kPlainCapacity];
  // A method of an object whose other parameters are all real numbers, which takes the most direct way.
  bool numbersOnObject = false;
};

struct Overloads {
  // Takes the forms that the class has now.
  void Gather() {
    functions = FindForms(*type, method);
    plain = {};
    if (functions.size() == 1) plain.Prepare(*functions.front());
    takesNothing = !method && std::ranges::any_of(
                                  functions, [](const FunctionInfo* constructor) { return constructor->Accepts({}); });
  }

  std::string name;
  const ClassInfo* type;
  // None for the constructors.
  std::optional<std::string> method;
  std::vector<const FunctionInfo*> functions;
  // The plain form of the one function; without a function when there are several or it has none.
  PreparedForm plain;
  // One of the constructors can be called with no arguments. False for methods.
  bool takesNothing = false;
};

bool HasBit(std::uint32_t mask, int index) { return (mask >> index & 1) != 0; }

// The arguments of one call, on the C++ stack.
class Arguments {
 public:
  static constexpr int kCapacity = 32;

  Arguments() {}
  Arguments(const Arguments&) = delete;
  ~Arguments() {
    if (m_Lender && std::exchange(m_Lender->lent, nullptr)) {
      std::destroy_at(&m_Lender->own);
      std::construct_at(&m_Lender->own, std::move(m_Values[0]));
    }
    std::destroy_n(m_Values, m_Count);
  }

  // Makes the value of a box, which stays on the Lua stack, the first argument.
  void Borrow(Box& box) {
    box.lent = new (m_Values + m_Count++) Any(std::move(box.own));
    m_Lender = &box;
  }

  // Takes what `make` answers without moving it.
  template <class Make>
  void Add(Make make) {
    new (m_Values + m_Count) Any(make());
    ++m_Count;
  }
  Any* Values() { return m_Values; }

 private:
  union {
    Any m_Values[kCapacity];
  };
  int m_Count = 0;
  Box* m_Lender = nullptr;
};

// Where each parameter of a function gets its value from, for the arguments on the stack.
class Call {
 public:
  Call(lua_State* state, const FunctionInfo& function, int given)
      : L(state),
        m_Function(function),
        m_Parameters(function.signature->parameters.data()),
        m_Count(static_cast<int>(function.signature->parameters.size())),
        m_Given(given) {}

  // Higher is better; 0 when the function cannot take the arguments.
  int Rank() const {
    // One step of any argument's match outweighs all the parameters that get no argument.
    int rank = Arguments::kCapacity + 1;
    int index = 1;
    for (int i = 0; i < m_Count; ++i) {
      if (HasBit(m_Function.out, i)) continue;
      if (IsTail(i)) {
        const int tail = RankTail(index);
        return tail < 0 ? 0 : rank + tail * Arguments::kCapacity - 1;
      }
      const Match match = IsLeftOut(i, index) ? kCloseMatch : MatchOf(L, Position(index), *m_Parameters[i]);
      if (match == kNoMatch) return 0;
      rank += index++ <= m_Given ? match * Arguments::kCapacity : -1;
    }
    return index <= m_Given ? 0 : rank;
  }

  int Run(const Overloads& overloads) const {
    Arguments args;
    Gather(args, overloads);
    const FunctionInfo::Signature& signature = *m_Function.signature;
    const Any result = m_Function.Invoke(args.Values());

    const bool has_result = signature.result->kind != ValueType::Kind::Void;
    if (has_result) Push(L, result, signature.result);
    if (signature.byReference == 0) return has_result;
    luaL_checkstack(L, m_Count, nullptr);
    for (int i = 0; i < m_Count; ++i) {
      if (HasBit(signature.byReference, i)) Push(L, args.Values()[i], m_Parameters[i]);
    }
    return has_result + std::popcount(signature.byReference);
  }

 private:
  // Every parameter simply takes the argument in its place.
  bool IsOneToOne() const {
    return m_Given == m_Count && m_Function.signature->byReference == 0 && !m_Function.isVariadic &&
           m_Function.defaults.empty();
  }
  Any ReadQuickly(int index) const {
    const ValueType& type = *m_Parameters[index - 1];
    if (type.kind == ValueType::Kind::Number && lua_type(L, index) == LUA_TNUMBER) return lua_tonumber(L, index);
    return ReadAt(index, type);
  }
  // A small record as the receiver is lent to a method that takes it by reference, so that the method changes the
  // record itself.
  Any ReadAt(int index, const ValueType& type) const {
    if (index == 1 && !m_Function.isStatic && type.kind == ValueType::Kind::Record) {
      if (Any record = LendSmallRecord(L, 1); !record.IsNone()) return record;
    }
    return Read(L, index, type);
  }
  bool IsTail(int i) const { return m_Function.isVariadic && i + 1 == m_Count; }
  int FirstDefault() const { return m_Count - static_cast<int>(m_Function.defaults.size()); }
  // Every argument past the last reads as the same absent value, however many there are.
  int Position(int index) const { return std::min(index, m_Given + 1); }

  // An explicit nil stands for the default only where the parameter cannot take nil itself.
  bool IsLeftOut(int i, int index) const {
    if (i < FirstDefault() && !HasBit(m_Function.signature->byReference, i)) return false;
    return index > m_Given || (lua_isnil(L, index) && !m_Parameters[i]->nullable);
  }

  // One list where the items cannot be lists stands for the whole tail.
  bool IsWholeTail(int index) const {
    const ValueType& list = *m_Parameters[m_Count - 1];
    return index == m_Given && !MatchOf(L, index, *list.element) && MatchOf(L, index, list);
  }

  // -1 when an argument does not fit.
  int RankTail(int index) const {
    if (IsWholeTail(index)) return kConvertedMatch;
    int rank = 0;
    for (; index <= m_Given; ++index) {
      const Match match = MatchOf(L, index, *m_Parameters[m_Count - 1]->element);
      if (match == kNoMatch) return -1;
      rank += match;
    }
    return rank;
  }

  Any ReadTail(int& index) const {
    if (IsWholeTail(index)) return Read(L, index++, *m_Parameters[m_Count - 1]);
    Any::List items;
    while (index <= m_Given) items.push_back(Read(L, index++, *m_Parameters[m_Count - 1]->element));
    return Any::FromList(std::move(items));
  }

  Any ReadParameter(int i, int& index) const {
    if (HasBit(m_Function.out, i)) return {};
    if (IsTail(i)) return ReadTail(index);
    const int at = index++;
    if (!IsLeftOut(i, at)) return ReadAt(Position(at), *m_Parameters[i]);
    return i >= FirstDefault() ? m_Function.defaults[i - FirstDefault()] : Any();
  }

  void Gather(Arguments& args, const Overloads& overloads) const {
    int index = 1;
    try {
      if (IsOneToOne()) {
        if (Box* box = m_Function.isStatic ? nullptr : Box::At(L, 1); box && !box->lent) args.Borrow(*box), ++index;
        while (index <= m_Count) args.Add([&] { return ReadQuickly(index++); });
      } else {
        for (int i = 0; i < m_Count; ++i) args.Add([&] { return ReadParameter(i, index); });
      }
    } catch (const CastError& error) {
      const int number = index - 1 - !m_Function.isStatic;
      throw Error(number == 0 ? fmt::format("Bad receiver of {} (call it with ':'): {}", overloads.name, error.what())
                              : fmt::format("Bad argument #{} of {}: {}", number, overloads.name, error.what()));
    }
    if (index <= m_Given) throw Error(fmt::format("Too many arguments for {}.", overloads.name));
  }

  lua_State* L;
  const FunctionInfo& m_Function;
  const ValueType* const* m_Parameters;
  int m_Count;
  int m_Given;
};

// A receiver of a plain form: an object stays in its box, a record where it is, on the stack.
template <ValueType::Kind kKind>
[[gnu::always_inline]] inline bool ReadPlainReceiver(lua_State* L, int index, const ValueType& type,
                                                     FunctionInfo::Plain& value) {
  if constexpr (kKind == ValueType::Kind::Object) {
    const Box* box = Box::At(L, index);
    if (box) value.receiver = {&box->Value(), &box->object};
    return box != nullptr;
  } else {
    static_assert(kKind == ValueType::Kind::Record);
    return (value.record = RecordAddressAt(L, index, type)) != nullptr;
  }
}

// Room for a small record that a table stands for.
struct RecordRoom {
  alignas(double) unsigned char bytes[kSmallRecordSize];
};

bool FillRecord(lua_State* L, int table, const ValueType& type, RecordRoom& room, FunctionInfo::Plain& value);

// What Read would give, where it needs no conversion. Only the first value can be an object's receiver. A small record
// that a table stands for is made in `room`, which is then null; with none, such a table does not suit.
[[gnu::always_inline]] inline bool ReadPlain(lua_State* L, int index, const ValueType& type, bool is_first,
                                             FunctionInfo::Plain& value, RecordRoom*& room) {
  switch (type.kind) {
    case ValueType::Kind::Object: return is_first && ReadPlainReceiver<ValueType::Kind::Object>(L, index, type, value);
    case ValueType::Kind::Record:
      return ReadPlainReceiver<ValueType::Kind::Record>(L, index, type, value) ||
             (room && lua_type(L, index) == LUA_TTABLE &&
              FillRecord(L, index, type, *std::exchange(room, nullptr), value));
    case ValueType::Kind::Bool: value.boolean = lua_toboolean(L, index) != 0; return lua_type(L, index) == LUA_TBOOLEAN;
    case ValueType::Kind::Integer:
    case ValueType::Kind::Enum: {
      int whole = 0;
      value.integer = lua_type(L, index) == LUA_TNUMBER ? lua_tointegerx(L, index, &whole) : 0;
      return whole != 0;
    }
    case ValueType::Kind::Number:
      if (lua_type(L, index) != LUA_TNUMBER) return false;
      value.number = lua_tonumberx(L, index, nullptr);
      return true;
    case ValueType::Kind::Text: {
      if (lua_type(L, index) != LUA_TSTRING) return false;
      std::size_t size = 0;
      value.text.data = lua_tolstring(L, index, &size);
      value.text.size = size;
      return true;
    }
    default: return false;
  }
}

// A table such as { x = 1, y = 2 } for a small record, made as Read makes it: the class's default, then each field that
// the table names. False, having made nothing that lasts, where a key or value does not suit as it stands, so that
// Read gives the error it gives.
[[gnu::noinline]] bool FillRecord(lua_State* L, int table, const ValueType& type, RecordRoom& room,
                                  FunctionInfo::Plain& value) {
  const Runtime::SmallRecord* record = FindSmallRecord(L, *type.cpp);
  const ClassInfo* info = record ? record->type : nullptr;
  if (!info || !info->createSmallIn || ClassAt(L, table) || !lua_checkstack(L, 3)) return false;
  info->createSmallIn(room.bytes);
  value.record = room.bytes;
  const int key = lua_gettop(L) + 1;
  for (lua_pushnil(L); lua_next(L, table); lua_pop(L, 1)) {
    const FieldInfo* field = FieldForKey(L, key, *info);
    FunctionInfo::Plain args[2];
    args[0].record = room.bytes;
    FunctionInfo::Plain done;
    RecordRoom inner;
    RecordRoom* inner_room = &inner;
    if (!field || !field->setter.signature->invokePlain ||
        !ReadPlain(L, key + 1, *field->type, false, args[1], inner_room) || !field->setter.InvokePlain(args, done)) {
      lua_settop(L, key - 1);
      return false;
    }
  }
  return true;
}

[[noreturn]] void RefuseArguments(lua_State* L, const Overloads& overloads) {
  std::vector<std::string> given;
  for (int index = 1; index <= lua_gettop(L); ++index) given.push_back(TypeNameAt(L, index));
  std::string text = fmt::format("No form of {} takes ({}). There are:", overloads.name, Join(given, ", "));
  for (const FunctionInfo* function : overloads.functions) {
    std::vector<std::string> wanted;
    for (const ValueType* parameter : function->signature->parameters) wanted.push_back(TypeName(*parameter));
    text += fmt::format(" ({})", Join(wanted, ", "));
  }
  throw Error(text);
}

// Among equals the one described first wins, which puts a class's own before its base's.
const FunctionInfo& Choose(lua_State* L, const Overloads& overloads, int given) {
  if (overloads.functions.size() == 1) return *overloads.functions.front();
  const FunctionInfo* best = nullptr;
  int best_rank = 0;
  for (const FunctionInfo* function : overloads.functions) {
    if (const int rank = Call(L, *function, given).Rank(); rank > best_rank) {
      best = function;
      best_rank = rank;
    }
  }
  if (!best) RefuseArguments(L, overloads);
  return *best;
}

// Pushes what a plain form answered of a kind other than a record: a boolean, a number, a text or bytes lent by the
// receiver, which stays on the stack meanwhile, or an integer.
template <ValueType::Kind kKind>
[[gnu::always_inline]] inline int PushPlainValue(lua_State* L, const FunctionInfo::Plain& result) {
  if constexpr (kKind == ValueType::Kind::Void) {
    return 0;
  } else if constexpr (kKind == ValueType::Kind::Bool) {
    lua_pushboolean(L, result.boolean);
  } else if constexpr (kKind == ValueType::Kind::Number) {
    lua_pushnumber(L, result.number);
  } else if constexpr (kKind == ValueType::Kind::Text) {
    if (result.text.data) {
      lua_pushlstring(L, result.text.data, result.text.size);
    } else {
      lua_pushnil(L);
    }
  } else {
    static_assert(kKind == ValueType::Kind::Integer);
    lua_pushinteger(L, result.integer);
  }
  return 1;
}

// Pushes what a plain form answered; a small record is already on top, in the userdata that it was made in.
[[gnu::always_inline]] inline int PushPlainResult(lua_State* L, const ValueType& type,
                                                  const FunctionInfo::Plain& result,
                                                  const Runtime::SmallRecord* record) {
  switch (type.kind) {
    case ValueType::Kind::Void: return PushPlainValue<ValueType::Kind::Void>(L, result);
    case ValueType::Kind::Bool: return PushPlainValue<ValueType::Kind::Bool>(L, result);
    case ValueType::Kind::Number: return PushPlainValue<ValueType::Kind::Number>(L, result);
    case ValueType::Kind::Record:
      lua_rawgeti(L, LUA_REGISTRYINDEX, record->metatable);
      lua_setmetatable(L, -2);
      return 1;
    case ValueType::Kind::Text:
    case ValueType::Kind::Bytes: return PushPlainValue<ValueType::Kind::Text>(L, result);
    default: return PushPlainValue<ValueType::Kind::Integer>(L, result);
  }
}

template <class Form>
int RunPlainlyWithRooms(lua_State* L, const Form& form, int first, int given);

// Answers how many results it pushed, or -1, having called nothing, when the `given` values from `first` on do not
// suit the form as they stand. Inline in the call of overloads, which is the hottest path of all, where it has room for
// the record of one table; with `kEveryTable`, for one record of each.
template <class Form, bool kEveryTable = false>
[[gnu::always_inline]] inline int RunPlainly(lua_State* L, const Form& form, int first, int given) {
  if (given > form.count || given < form.fewest) return -1;
  FunctionInfo::Plain args[FunctionInfo::kPlainCapacity];
  RecordRoom rooms[kEveryTable ? FunctionInfo::kPlainCapacity : 1];
  RecordRoom* room = rooms;
  for (int i = 0; i < given; ++i) {
    if constexpr (kEveryTable) room = &rooms[i];
    if (!ReadPlain(L, first + i, *form.parameters[i], i == 0, args[i], room)) {
      if (!kEveryTable && !room && lua_type(L, first + i) == LUA_TTABLE) {
        return RunPlainlyWithRooms(L, form, first, given);
      }
      return -1;
    }
  }
  for (int i = given; i < form.count; ++i) {
    if (!form.Default(i, args[i])) return -1;
  }
  const ValueType& result_type = *form.result;
  // A small record is made in its userdata, which then gets its metatable.
  const Runtime::SmallRecord* record = nullptr;
  FunctionInfo::Plain result;
  if (result_type.kind == ValueType::Kind::Record) {
    if (!(record = FindSmallRecord(L, *result_type.cpp))) return -1;
    result.record = lua_newuserdatauv(L, record->type->smallSize, 0);
  }
  if (!form.function->InvokePlain(args, result)) {
    if (record) lua_pop(L, 1);
    return -1;
  }
  return PushPlainResult(L, result_type, result, record);
}

// The same for a second table among the arguments.
template <class Form>
[[gnu::noinline]] int RunPlainlyWithRooms(lua_State* L, const Form& form, int first, int given) {
  return RunPlainly<Form, true>(L, form, first, given);
}

// A method of an object with only real numbers besides: the object and the numbers as they stand, in one pass.
[[gnu::always_inline]] inline int RunOnNumbers(lua_State* L, const PreparedForm& form, int given) {
  if (given != form.count) return -1;
  FunctionInfo::Plain args[FunctionInfo::kPlainCapacity];
  const Box* box = Box::At(L, 1);
  if (!box) return -1;
  args[0].receiver = {&box->Value(), &box->object};
  for (int index = 2; index <= given; ++index) {
    if (lua_type(L, index) != LUA_TNUMBER) return -1;
    args[index - 1].number = lua_tonumberx(L, index, nullptr);
  }
  // The call may describe a further form, which empties the plain form.
  const ValueType& result_type = *form.result;
  FunctionInfo::Plain result;
  if (result_type.kind == ValueType::Kind::Record || !form.function->InvokePlain(args, result)) return -1;
  return PushPlainResult(L, result_type, result, nullptr);
}

// The call of several forms, or of one that the plain form does not serve.
[[gnu::noinline]] int CallGenerally(lua_State* L, const Overloads& overloads, int given) {
  const FunctionInfo& function = Choose(L, overloads, given);
  if (function.signature->parameters.size() > Arguments::kCapacity) {
    throw Error(fmt::format("{} has too many parameters for scripts.", overloads.name));
  }
  DescribedForm form;
  if (&function != overloads.plain.function && form.Take(function)) {
    if (const int results = RunPlainly(L, form, 1, given); results >= 0) return results;
  }
  return Call(L, function, given).Run(overloads);
}

// Inline in both ways in, so that a bound method's closure goes straight into it.
[[gnu::always_inline]] inline int RunOverloads(lua_State* L) {
  const auto& overloads = *static_cast<const Overloads*>(lua_touserdata(L, lua_upvalueindex(1)));
  const int given = lua_gettop(L);
  try {
    // Without an Any where the one form has a plain form and the arguments suit it as they stand; else the general
    // call gives whatever error it makes.
    if (overloads.plain.numbersOnObject) {
      if (const int results = RunOnNumbers(L, overloads.plain, given); results >= 0) return results;
    }
    if (overloads.plain.function) {
      if (const int results = RunPlainly(L, overloads.plain, 1, given); results >= 0) return results;
    }
    return CallGenerally(L, overloads, given);
  } catch (const CastError& error) {
    throw Error(fmt::format("{}: {}", overloads.name, error.what()));
  }
}

}  // namespace

int CallPlainly(lua_State* L, const FunctionInfo& function, int first, int given) {
  DescribedForm form;
  return form.Take(function) ? RunPlainly(L, form, first, given) : -1;
}

namespace {

// A getter that takes its receiver alone, of the kind `kReceiver`, and answers a value of the kind `kResult` in its
// plain form.
template <ValueType::Kind kReceiver, ValueType::Kind kResult>
int CallGetterAs(lua_State* L, const FunctionInfo& getter, int self) {
  FunctionInfo::Plain receiver;
  FunctionInfo::Plain result;
  if (!ReadPlainReceiver<kReceiver>(L, self, *getter.signature->parameters[0], receiver) ||
      !getter.InvokePlain(&receiver, result)) {
    return -1;
  }
  return PushPlainValue<kResult>(L, result);
}

// Any other getter, in the way of every plain form; a small record that it answers is made in its userdata.
int CallGetterInGeneral(lua_State* L, const FunctionInfo& getter, int self) { return CallPlainly(L, getter, self, 1); }

template <ValueType::Kind kReceiver>
GetterCall ChooseByResult(ValueType::Kind result) {
  switch (result) {
    case ValueType::Kind::Bool: return &CallGetterAs<kReceiver, ValueType::Kind::Bool>;
    case ValueType::Kind::Number: return &CallGetterAs<kReceiver, ValueType::Kind::Number>;
    case ValueType::Kind::Integer:
    case ValueType::Kind::Enum: return &CallGetterAs<kReceiver, ValueType::Kind::Integer>;
    case ValueType::Kind::Text:
    case ValueType::Kind::Bytes: return &CallGetterAs<kReceiver, ValueType::Kind::Text>;
    default: return &CallGetterInGeneral;
  }
}

}  // namespace

GetterCall ChooseGetterCall(const FunctionInfo& getter) {
  const FunctionInfo::Signature* signature = getter.signature;
  if (!signature) return nullptr;
  if (!signature->invokePlain || signature->parameters.size() != 1 || signature->byReference != 0 || getter.out != 0 ||
      getter.isVariadic) {
    return &CallGetterInGeneral;
  }
  switch (signature->parameters[0]->kind) {
    case ValueType::Kind::Object: return ChooseByResult<ValueType::Kind::Object>(signature->result->kind);
    case ValueType::Kind::Record: return ChooseByResult<ValueType::Kind::Record>(signature->result->kind);
    default: return &CallGetterInGeneral;
  }
}

int CallOverloads(lua_State* L) { return RunOverloads(L); }

bool TakesNoArguments(lua_State* L, int overloads) {
  return static_cast<const Overloads*>(lua_touserdata(L, overloads))->takesNothing;
}

int CallConstructors(lua_State* L) {
  const auto& overloads = *static_cast<const Overloads*>(lua_touserdata(L, lua_upvalueindex(1)));
  try {
    // The class's table stays below the arguments unless the general call needs them from 1 on.
    if (overloads.plain.function) {
      if (const int results = RunPlainly(L, overloads.plain, 2, lua_gettop(L) - 1); results >= 0) return results;
    }
    lua_remove(L, 1);
    return CallGenerally(L, overloads, lua_gettop(L));
  } catch (const CastError& error) {
    throw Error(fmt::format("{}: {}", overloads.name, error.what()));
  }
}

int CallOverloadsGuarded(lua_State* L) { return Guarded<RunOverloads>(L); }

// The forms that a state's closures call, kept up to date as further forms are described. Forms are only ever added,
// and on the main thread, where scripts run too: a call that is going on may find its forms changed once a native
// function that it called returns, and reads nothing of them from then on.
struct DescribedForms {
  explicit DescribedForms(Runtime& owner) : runtime(owner) {
    TypeRegistry::Instance().FormDescribed().Add(Bind(this, &DescribedForms::Take));
    TypeRegistry::Instance().ClassDescribed().Add(Bind(this, &DescribedForms::TakeClass));
  }
  DescribedForms(const DescribedForms&) = delete;
  ~DescribedForms() {
    TypeRegistry::Instance().FormDescribed().Remove(Bind(this, &DescribedForms::Take));
    TypeRegistry::Instance().ClassDescribed().Remove(Bind(this, &DescribedForms::TakeClass));
  }

  // A form of a class serves that class's constructors, or the methods of its name of every class derived from it.
  // A first form of an operator serves metatables made before it.
  void Take(const ClassInfo& type, const FunctionInfo& form) {
    if (const auto found = byName.find(form.name); found != byName.end()) {
      for (Overloads* overloads : found->second) {
        if (overloads->method ? overloads->type->DerivesFrom(*type.cpp) : overloads->type == &type) {
          overloads->Gather();
        }
      }
    }
    ServeNewOperator(runtime, type, form.name);
  }
  // A class described after the state met its values, or those of a class derived from it.
  void TakeClass(const ClassInfo& type) { ServeNewClass(runtime, type); }

  Runtime& runtime;
  // By the name that their forms have: a method's, or for constructors, the class's short name.
  TextMap<std::vector<Overloads*>> byName;
};

void KeepFormsUpToDate(lua_State* L) {
  Runtime& runtime = Runtime::Of(L);
  if (!runtime.describedForms) runtime.describedForms = std::make_shared<DescribedForms>(runtime);
}

std::vector<const FunctionInfo*> FindForms(const ClassInfo& type, const std::optional<std::string>& method) {
  if (method) return type.FindMethods(*method);
  std::vector<const FunctionInfo*> constructors;
  for (const FunctionInfo& constructor : type.constructors) constructors.push_back(&constructor);
  return constructors;
}

void PushOverloads(lua_State* L, const ClassInfo& type, std::optional<std::string> method) {
  const auto kept = std::make_shared<Overloads>(Overloads{
      method ? fmt::format("{}.{}", type.ShortName(), *method) : std::string(type.ShortName()), &type, method, {}, {}});
  kept->Gather();
  KeepFormsUpToDate(L);
  Runtime& runtime = Runtime::Of(L);
  runtime.describedForms->byName[method ? *method : std::string(type.ShortName())].push_back(kept.get());
  runtime.keptUntilClosed.push_back(kept);
  lua_pushlightuserdata(L, kept.get());
}

}  // namespace tarvex::lua
