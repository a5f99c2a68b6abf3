#include <fmt/core.h>
#include <sys/wait.h>

#include <cstdlib>

#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the programs and scripts of the checkout as a user would, in a folder of their own.
class ToolsTest : public ::testing::Test {
 protected:
  // Answers the exit status, and leaves what was printed in `output`.
  int Shell(const std::string& command) {
    const std::string log = folder / "output.txt";
    const int status =
        std::system(fmt::format("cd '{}' && ({}) >'{}' 2>&1", folder.Path().string(), command, log).c_str());
    output = ReadTestFile(log);
    return WEXITSTATUS(status);
  }
  static std::string Tool(std::string_view name) { return "'" + BuildPath("bin/" + std::string(name)).string() + "'"; }

  TempDir folder;
  std::string output;
};

TEST_F(ToolsTest, HelpShowsEveryOptionWithItsDefault) {
  const std::pair<std::string, std::vector<std::string>> helps[] = {
      {Tool("tarvex") + " --help", {"--size TEXT=1280x720", "--device TEXT:{android,desktop}=android", "--screenshot"}},
      {Tool("tarvex-serve") + " --help", {"--port INT:INT in [0 - 65535]=0", "--game-port", "--verbose"}},
      {Tool("tarvex-bench") + " --help", {"--run TEXT", "first_start ", "frame_share "}},
      // Nothing is built, installed or served for it, and nothing is made in the run's folder.
      {fmt::format("TARVEX_RUN_DIR='{}' '{}' --help", folder / "state", SourcePath("run").string()),
       {"usage: ./run", "TARVEX_PRESET", "TARVEX_RUN_DIR", "--package TEXT:DIR REQUIRED"}},
  };
  for (const auto& [command, lines] : helps) {
    EXPECT_EQ(Shell(command), 0) << command << output;
    for (const std::string& line : lines) EXPECT_THAT(output, HasSubstr(line)) << command;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "state"));

  EXPECT_EQ(Shell(Tool("tarvex-bench") + " --run nothing"), 2);
  EXPECT_THAT(output, AllOf(HasSubstr("No measurement is called nothing"), HasSubstr("first_start ")));
}

// The world list of a server started without --game-port names a game server that answers, and a second server on the
// same port says why it cannot start.
TEST_F(ToolsTest, TheLocalServersNameTheirOwnGameServerAndSayWhyAPortIsTaken) {
  std::filesystem::create_directories(folder / "server");
  EXPECT_EQ(Shell(fmt::format(R"({0} server >ports.txt & server=$!
      until grep -q 'game port' ports.txt || ! kill -0 $server; do sleep 0.05; done
      content=$(sed -n 's/content port //p' ports.txt); game=$(sed -n 's/game port //p' ports.txt)
      curl -s "http://127.0.0.1:$content/worlds.json" | grep -q "\"port\": *$game[^0-9]" && echo "names $game"
      curl -s -m 1 "http://127.0.0.1:$game/" >/dev/null; [ $? -ne 7 ] && echo "game server answers"
      {0} server --port "$content"; echo "second: $?"
      kill $server)",
                              Tool("tarvex-serve"))),
            0)
      << output;
  EXPECT_THAT(output, AllOf(HasSubstr("names "), HasSubstr("game server answers"), HasSubstr("Address already in use"),
                            HasSubstr("second: 1")));
  EXPECT_THAT(output, Not(HasSubstr("second: 0")));
}

}  // namespace
}  // namespace tarvex::testing
