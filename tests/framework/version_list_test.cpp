#include "framework/resource/version_list.h"

#include "pack/list_writer.h"
#include "support/support.h"
#include "throws.h"

namespace tarvex::framework {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;

const std::string kSuffix = "x_0123456789abcdef0123456789abcdef.ab";

std::string Text(const std::string& text) { return static_cast<char>(text.size()) + text; }

// Two assets, a compressed bundle, and a raw asset in a container.
std::string HandWrittenList(const std::string& suffix = kSuffix, const std::string& raw_name = "raw/b",
                            const std::string& container = "lua") {
  return "\3" + Text("1.2") +                                      //
         "\2" + Text("a") + "\1\1" + Text("b") + "\0"s +           //
         "\2" + Text("ui") + Text(suffix) + "\0\xAC\2\x7F\1\0"s +  //
         Text(raw_name) + Text(kSuffix) + "\1\5\5\1\1" +           //
         "\1" + Text(container) + "\1\1" +                         //
         "\2" + Text("login") + "\3\0\1\x09"s + Text("none") + "\0"s;
}

std::shared_ptr<UpdatableVersionList> Parse(const std::string& bytes) {
  ViewStream stream(AsBytes(bytes));
  return UpdatableVersionList::GetSerializer().Deserialize(stream);
}

TEST(VersionList, ReadsAndWritesTheUpdatableList) {
  const auto list = Parse(HandWrittenList());
  EXPECT_EQ(list->ResVer(), "1.2");
  EXPECT_THAT(list->GetAssets()[0].DependencyAssetIndexes, ElementsAre(1));
  const VersionList::Resource& bundle = list->GetResources()[0];
  EXPECT_EQ(bundle.ToString(), "ui," + kSuffix + ",300,127,0");
  EXPECT_EQ(bundle.MD5(), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(bundle.ResRemoteName(), "0/" + kSuffix);
  EXPECT_EQ(bundle.FileName(), kSuffix);
  EXPECT_TRUE(bundle.IsZip() && !bundle.IsUseFileSystem() && !bundle.IsLoadFromBinary());

  VersionList::Resource& raw = list->GetResources()[1];
  EXPECT_EQ(raw.ContainAssets.at(0)->AssetName, "b");
  EXPECT_EQ(raw.ResLocalName(), "raw/b");
  EXPECT_EQ(raw.FileName(), "lua");
  EXPECT_EQ(raw.ResourceIndex, 1);

  const VersionList::ResourceGroupInfo& login = list->GetResourceGroups()[0];
  raw.ResStatus = EResourceStatus::StorageInReadOnly;
  EXPECT_EQ(std::tuple(login.TotalCount(), login.UpdateCount(), login.UpdateZipLength()), std::tuple(3, 1, 127));
  EXPECT_EQ(AsText(pack::WriteUpdatableList(*list, "1.2")), HandWrittenList());
}

TEST(VersionList, ReadsAndWritesLocalRecords) {
  const std::string records = Text("ui") + Text(kSuffix) + "\xAC\2\x7F\0\0"s +  //
                              Text("raw/b") + Text(kSuffix) + "\5\5\1\1" + Text("lua");
  const auto list = Parse(HandWrittenList());
  const std::array<const VersionList::Resource*, 2> shipped{&list->GetResources()[0], &list->GetResources()[1]};
  EXPECT_EQ(AsText(pack::WriteReadOnlyList(shipped)), "\2\0\0\0"s + records);

  const std::string with_odd_flag = records + Text("c") + Text("short") + "\1\1\3\2";
  BinaryReader reader(AsBytes(with_odd_flag));
  VersionList::Resource record;
  EXPECT_EQ(record.LoadData(reader), std::nullopt);
  EXPECT_EQ(record.ToString(), shipped[0]->ToString());
  EXPECT_EQ(record.LoadData(reader), "lua");
  EXPECT_EQ(record.LoadData(reader), std::nullopt);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(record.MD5(), "");
}

TEST(VersionList, FailsCleanlyOnEveryTruncationAndOnImpossibleNumbers) {
  const std::string list = HandWrittenList();
  for (std::size_t length = 0; length < list.size(); ++length)
    EXPECT_THROW(Parse(list.substr(0, length)), Error) << length;

  const std::string head = "\3" + Text("1");
  for (const std::string& body :
       {"\xFF\xFF\xFF\xFF\x07"s, "\xFF\xFF\xFF\xFF\x0F\0\0\0"s, "\0\0\1\1c\1\0\0"s, "\0\1\1b\1s\0\1\1\1\0\0\0"s}) {
    EXPECT_THROW(Parse(head + body), FormatError);
  }
  EXPECT_EQ(MessageOf([&] { Parse(head + "\x80\x80\x80\x80\x80"); }), "7 bit encoded int is invalid.");
  EXPECT_EQ(MessageOf([&] { Parse("\2" + list); }), "Deserialize callback '2' is not exist.");
}

TEST(VersionList, RefusesNamesThatLeaveTheRoot) {
  for (const std::string& name : {"../x"s, "a\\..\\..\\x"s, "/etc/x"s, "a\0b"s}) {
    EXPECT_THROW(Parse(HandWrittenList(name)), FormatError);
    EXPECT_THROW(Parse(HandWrittenList(kSuffix, name)), FormatError);
    EXPECT_THROW(Parse(HandWrittenList(kSuffix, "raw", name)), FormatError);
    for (const std::string& record : {Text("b") + Text(name) + "\1\1\0\0"s, Text(name) + Text("s") + "\1\1\1\0"s,
                                      Text("b") + Text("s") + "\1\1\3\1" + Text(name)}) {
      BinaryReader reader(AsBytes(record));
      EXPECT_THROW(VersionList::Resource().LoadData(reader), FormatError);
    }
  }
  EXPECT_NO_THROW(Parse(HandWrittenList("a/b..c", "..d/e", "f/g")));
}

TEST(VersionList, FixesTheCaseOfNamesExceptAudio) {
  EXPECT_EQ(GetFixName("Assets/UI/Icon.png"), "assets/ui/icon.png");
  EXPECT_EQ(GetFixName("Assets/RawAssets/Audio/Bank/X.Bnk"), "assets/rawassets/audio/Bank/X.Bnk");
}

}  // namespace
}  // namespace tarvex::framework
