/*
 * Runs Lua chunks against the modules lpeg, rapidjson, pb and ffi, through a Script with the
 * platform types registered. Lua's own assert judges results inside a chunk, while ExpectErrors
 * looks for a given text in the error that a chunk raises. Modules and values that a Run leaves in
 * globals, such as json, pb, schema and buffer, are used by the later chunks of the same test, so
 * the Run has to come first. The Protobuf tests begin with LoadSchema, which gets its descriptor
 * set by running protoc through the shell, and so need that program and the fixture player.proto.
 */
#include <fmt/core.h>

#include <cstdlib>

#include "platform/register_types.h"
#include "support/script.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::HasSubstr;

class BuiltInModules : public ::testing::Test {
 protected:
  // Runs each snippet as a chunk of its own, so it sees globals but no locals of an earlier Run. A
  // mismatch prints the snippet and the loop goes on.
  void ExpectErrors(std::initializer_list<std::pair<const char*, const char*>> cases) {
    for (const auto& [code, reason] : cases) EXPECT_THAT(script.ErrorOf(code), HasSubstr(reason)) << code;
  }

  // What the schema compiler prints for the fixture.
  std::string Protoc(std::string_view options, std::string_view input = {}) {
    // Written anew on every call, so one folder serves several calls of a test and no earlier
    // input is left over.
    WriteTestFile(folder / "in", input);
    const std::string command =
        fmt::format("protoc -I'{}' {} player.proto <'{}' >'{}'", SourcePath("tests/platform/lua/fixtures").string(),
                    options, folder / "in", folder / "out");
    // Zero means that the shell ran and protoc succeeded. A failure is recorded without ending the
    // test, and whatever the output file holds is still returned.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadTestFile(folder / "out");
  }

  void LoadSchema() {
    // With /dev/stdout as its target, the binary descriptor set takes the same redirected path as
    // encoded messages. It must be set before the chunk below reads it.
    script.Set("schema", Protoc("--descriptor_set_out=/dev/stdout"));
    script.Run("pb = require 'pb'; assert(pb.load(schema))");
  }

  TempDir folder;
  Script script{&RegisterPlatformTypes};
};

TEST_F(BuiltInModules, LpegMatchesAndItsErrorsReachTheScript) {
  // The captures turn '10,32' into a table of two numbers, whose entry 2 is 32. In the last line
  // the capture calls error('a') from within the C library, and pcall must receive that as an
  // ordinary failure.
  script.Run(R"(
    local lpeg = require 'lpeg'
    local number = lpeg.R'09'^1 / tonumber
    assert(lpeg.Ct(number * (',' * number)^0):match('10,32')[2] == 32)
    assert(not pcall(lpeg.match, lpeg.P'a' / error, 'a')))");
}

TEST_F(BuiltInModules, JsonRoundTrips) {
  // 9007199254740993 is 2^53 + 1, which no double can hold, so it survives only as a Lua integer;
  // 1.0 must stay a float to keep its point. 18446744073709551615 is beyond math.maxinteger and
  // becomes the double 2^64. '[]' and '{}' must remain distinct although both are empty tables. A
  // bad text gives nil and a reason instead of an error, and that includes a trailing zero byte
  // and 100000 nested brackets.
  script.Run(R"(
    json = require 'rapidjson'
    for _, text in ipairs { '[]', '{}', '[[],{}]', '{"id":9007199254740993}', '[1,null,2.5,1.0,true]', '"a\\u0000\\"é"',
                            '-9223372036854775808', 'null', '0.1' } do
      assert(json.encode(json.decode(text)) == text, text)
    end
    assert(json.decode('[9007199254740993]')[1] == 9007199254740993)
    assert(json.decode('9223372036854775807') == math.maxinteger and json.decode('18446744073709551615') == 2.0^64)
    assert(json.decode('{"a":null}').a == json.null)
    assert(json.encode{ json.array(), {}, { [5] = 'x' } } == '[[],{},{"5":"x"}]')
    for _, text in ipairs { '', '{', '[1,]', '1 2', '1\0', string.rep('[', 100000) } do
      local value, reason = json.decode(text)
      assert(value == nil and reason:find('at byte'), text)
    end)");
  ExpectErrors({{"local t = {}; t.t = t; json.encode(t)", "contains itself"},
                {"json.encode{ print }", "no form for a function"},
                {"json.encode(0/0)", "NaN"},
                {"json.encode{ [true] = 1 }", "key"}});
}

// The numbers that a hostile answer may hold: each becomes its nearest double, or the answer is refused.
TEST_F(BuiltInModules, JsonNumbersAreNearestDoublesOrRefused) {
  // Huge exponents and long digit strings cancel out here: 1 followed by 400 zeros and e-400 is 1,
  // and 309 nines with e-1 round to 1e308. An exponent on a zero changes nothing, but the sign is
  // kept, which 1 / -0.0 == -math.huge shows. The quoted '0e400' must remain a string, and numbers
  // above the greatest double are refused, not turned into infinity.
  script.Run(R"(
    json = require 'rapidjson'
    local zeros = '0.' .. string.rep('0', 350)
    assert(json.decode('[0e193]')[1] == 0 and json.decode('[' .. zeros .. ']')[1] == 0)
    assert(json.decode('[' .. zeros .. '1e351]')[1] == 1 and json.decode('[1e-400]')[1] == 0)
    assert(json.decode('[1.7976931348623157e308]')[1] == 1.7976931348623157e308)
    local mixed = json.decode('["0e400", [2], 0e400, -0.000e99999, 1' .. string.rep('0', 400) .. 'e-400]')
    assert(#mixed == 5 and mixed[1] == '0e400' and mixed[2][1] == 2 and mixed[3] == 0 and mixed[5] == 1)
    assert(1 / mixed[4] == -math.huge and json.decode('[' .. string.rep('9', 309) .. 'e-1]')[1] == 1e308)
    for _, text in ipairs { '[9.99e308]', '77400471e308', '[-1e309]', 'NaNe72', '[NaN]' } do
      local value, reason = json.decode(text)
      assert(value == nil and reason:find('at byte'), text)
    end)");
}

TEST_F(BuiltInModules, ProtobufAgreesWithTheSchemaCompiler) {
  LoadSchema();
  // Lua has only signed 64-bit integers, so guild, 2^64 - 1 here, is -1 in the script: the same 64
  // bits. The token's octal \377 is Lua's decimal \255.
  script.Set("expected", Protoc("--encode=game.Player", R"(
    id: 9007199254740993 guild: 18446744073709551615 name: "Åsa" token: "\000\377" rank: KNIGHT
    items { id: -1 sockets: [1, -2] } items { inner { id: 7 } } scores { key: "a" value: 3 } ratio: 0.25 phone: 0)"));
  // Equal bytes also prove that the field `unknown` is left out without an error. Of the fields
  // absent from the message, online reads as false, but weapon and mail read as nil. Loading the
  // same schema twice is accepted, and a decoded player encodes to the same bytes again.
  script.Run(R"(
    assert(expected == pb.encode('game.Player', {
      id = 9007199254740993, guild = -1, name = 'Åsa', token = '\0\255', rank = 'KNIGHT', ratio = 0.25, phone = 0,
      items = { { id = -1, sockets = { 1, -2 } }, { inner = { id = 7 } } }, scores = { a = 3 }, unknown = 1 }))

    local player = pb.decode('game.Player', expected)
    assert(player.id == 9007199254740993 and player.guild == -1 and player.rank == 2 and player.scores.a == 3)
    assert(player.items[1].sockets[2] == -2 and player.items[2].inner.id == 7 and #player.items[2].sockets == 0)
    assert(player.online == false and player.weapon == nil and player.mail == nil and player.phone == 0)
    assert(pb.load(schema) and pb.encode('.game.Player', player) == expected))");
}

TEST_F(BuiltInModules, ProtobufRefusesBadInput) {
  LoadSchema();
  // Byte 26 announces field 3 with a length, and the length 9 exceeds the three bytes that follow.
  // 1 << 31 is one more than a signed 32-bit integer holds. The two file names are equally long,
  // so the gsub leaves the descriptor's length prefixes valid and only the clash of type names
  // remains; the extra parentheses drop gsub's second result.
  ExpectErrors({{R"(pb.decode('game.Player', '\26\9abc'))", "not a \"game.Player\" message"},
                {"pb.decode('game.Nobody', '')", "game.Nobody"},
                {R"(pb.load('\255\255'))", "not a descriptor set"},
                {"pb.encode('game.Item', { id = 1 << 31 })", "game.Item.id"},
                {"pb.encode('game.Item', { id = 1.5 })", "game.Item.id"},
                {"pb.encode('game.Player', { items = { 1 } })", "game.Player.items"},
                {"pb.encode('game.Player', { rank = 'KING' })", "game.Rank"},
                {R"(pb.encode('game.Player', { name = '\255' }))", "UTF-8"},
                {"local t = {}; t.inner = t; pb.encode('game.Item', t)", "contains itself"},
                {"pb.load((schema:gsub('player.proto', 'second.proto')))", "taken"}});
  // Byte 8 is field 1 as a varint, followed by its value 1. Encoding still works after all the
  // refusals above.
  EXPECT_EQ(script.Eval<std::string>("pb.encode('game.Item', { id = 1 })"), "\x08\x01");
}

TEST_F(BuiltInModules, FfiCallsTheCLibraryAndRefusesWhatItCannotDo) {
  // `ffi` and `buffer` are globals because the error cases below use them. Without a length
  // ffi.string stops at the zero byte, with length 4 it includes it. frexp splits 8 into 0.5 * 2^4
  // and writes the 4 over the 9 that the array began with. Declaring no_such_function is no error
  // in itself.
  script.Run(R"lua(
    ffi = require 'ffi'
    ffi.cdef [[
      size_t strlen(const char *text);  // a comment
      long long int llabs(long long);
      int atoi(const char*); /* another */
      char *strcpy(char *restrict to, const char *from);
      char *getenv(const char *name);
      double frexp(double x, int *exponent);
      float fabsf(float);
      int no_such_function(void);
    ]]
    assert(ffi.C.strlen('four') == 4 and ffi.C.atoi('-7') == -7)
    assert(ffi.C.llabs(-9007199254740993) == 9007199254740993)
    assert(ffi.C.getenv('TARVEX_NOT_SET') == nil)

    buffer = ffi.new('char[?]', 8)
    assert(ffi.string(ffi.C.strcpy(buffer, 'abc')) == 'abc' and ffi.string(buffer, 4) == 'abc\0' and buffer[1] == 98)

    local maths, exponent = ffi.load('libm.so.6'), ffi.new('int[1]', { 9 })
    assert(exponent[0] == 9 and maths.frexp(8, exponent) == 0.5 and exponent[0] == 4 and maths.fabsf(-1.5) == 1.5)
    assert(ffi.sizeof('unsigned short') == 2 and ffi.sizeof('double[3]') == 24 and ffi.sizeof(buffer) == 8))lua");
  // `buffer` holds 8 chars, so index 8 is the first outside and length 9 is one too many. puts is
  // refused for want of a declaration, no_such_function because the library lacks it.
  ExpectErrors({{"ffi.cdef 'struct point { int x; };'", "\"struct\""},
                {"ffi.cdef 'int printf(const char*, ...);'", "\"...\""},
                {"ffi.cdef 'long double f(void);'", "does not support"},
                {"ffi.cast('int', 1)", "does not support"},
                {"ffi.C.puts('x')", "not declared"},
                {"ffi.C.no_such_function()", "no function"},
                {"ffi.C.strlen()", "takes 1"},
                {"ffi.C.strcpy('shared', 'x')", "pointer or array"},
                {"ffi.C.frexp(1, buffer)", "another type"},
                {"buffer[8] = 1", "outside"},
                {"return buffer[-1]", "outside"},
                {"ffi.string(buffer, 9)", "out of range"},
                {"ffi.new('int[?]', -1)", "1 GiB"},
                {"ffi.load('absent')", "libabsent.so"}});
}

}  // namespace
}  // namespace tarvex::testing
