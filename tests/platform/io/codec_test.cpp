/*
 * Checks digests, Base64, ciphers, compression, zip archives and regular expressions, mostly
 * against known answers or by a round trip. Besides correct results, the tests fix how each codec
 * refuses bad input: an empty optional for Base64 and key exchange, CryptoError for ciphers,
 * FormatError for damaged data and IoError for a file that cannot be opened. Sample supplies the
 * larger inputs, the same on each run.
 */
#include "platform/io/compression.h"
#include "platform/io/crypto.h"
#include "platform/io/file.h"
#include "platform/io/regex.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

Bytes Hex(std::string_view text) { return FromHex(text).value(); }

// Slowly rising bytes that repeat in runs at first and so compress well: bytes 0 to 22 are 0,
// since 22 * 22 = 484 is below 512, and byte 23 is 1.
Bytes Sample(std::size_t length) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * i >> 9);
  return bytes;
}

TEST(Codecs, DigestsMatchTheirPublishedVectors) {
  EXPECT_EQ(Md5Hex(AsBytes("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(ToHex(Sha1(AsBytes("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // A checksum can be continued: passing the earlier result on over "12345", "6789" and an empty
  // piece gives that of "123456789" in one go.
  EXPECT_EQ(Crc32({}, Crc32(AsBytes("6789"), Crc32(AsBytes("12345")))), 0xCBF43926u);
  Hasher hasher(HashKind::Md5);
  hasher.Add(AsBytes("earlier")).Finish();
  // Finish also resets the hasher, so the second call gives the digest of no input and nothing of
  // "earlier" remains.
  EXPECT_EQ(ToHex(hasher.Finish()), "d41d8cd98f00b204e9800998ecf8427e");
  // The 4 marks a random version 4 identifier, and the digit in 89ab its variant.
  EXPECT_TRUE(Regex("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$").IsMatch(NewGuid()));
}

TEST(Codecs, Base64IsStrict) {
  for (const auto& [plain, text] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}}) {
    EXPECT_EQ(ToBase64(AsBytes(plain)), text);
    EXPECT_EQ(FromBase64(text), ToBytes(plain));
  }
  // White space between characters is skipped, line breaks included.
  EXPECT_EQ(FromBase64(" Zm\r\n9v "), ToBytes("foo"));
  // Refused are missing padding, padding in the wrong place, data after the padding and the minus
  // sign of the URL alphabet.
  for (const char* bad : {"Zg", "Zg=", "Z===", "====", "Zg==Zg==", "Zm9-", "Z=9v"})
    EXPECT_FALSE(FromBase64(bad)) << bad;
}

TEST(Ciphers, X25519AgreesWithRfc7748) {
  X25519Key alice;
  std::ranges::copy(Hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a"), alice.begin());
  const Bytes bob = Hex("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
  EXPECT_EQ(ToHex(X25519PublicKey(alice)), "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
  EXPECT_EQ(ToHex(X25519SharedSecret(alice, bob).value()),
            "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
  EXPECT_FALSE(X25519SharedSecret(alice, Bytes(32)));
  EXPECT_FALSE(X25519SharedSecret(alice, ByteView(bob).first(31)));
}

TEST(Ciphers, AesAgreesWithFips197) {
  const Bytes key = Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const Bytes plain = Hex("00112233445566778899aabbccddeeff");
  // The first 16, 24 and 32 bytes of the one key select AES-128, AES-192 and AES-256.
  for (const auto& [length, block] : {std::pair{16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
                                      {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
                                      {32, "8ea2b7ca516745bfeafc49904b496089"}}) {
    AesEcb aes(ByteView(key).first(length));
    const Bytes cipher = aes.Encrypt(plain);
    // A plain text that fills its block exactly still gets a whole block of padding, so 16 bytes
    // become 32.
    ASSERT_EQ(cipher.size(), 32u);
    EXPECT_EQ(ToHex(ByteView(cipher).first(16)), block);
    // Without the second block the plain text ends in ff, which is no valid padding.
    EXPECT_THROW(aes.Decrypt(ByteView(cipher).first(16)), CryptoError);
    EXPECT_EQ(aes.Decrypt(cipher), plain);
  }
  EXPECT_THROW(AesEcb(AsBytes("short")), CryptoError);
}

TEST(Compression, GunzipReadsEveryMemberAndRefusesDamage) {
  const Bytes plain = Sample(300'000);
  const Bytes packed = Gzip(plain);
  EXPECT_EQ(Gunzip(packed), plain);
  // Made by the gzip program: "a", then "b".
  EXPECT_EQ(Gunzip(Hex("1f8b08000000000000034b040043beb7e801000000"
                       "1f8b08000000000000034b0200f9efbe7101000000")),
            ToBytes("ab"));

  Bytes wrong_crc = packed;
  // A gzip member ends with 4 bytes of CRC and 4 of length, so the sixth byte from the end belongs
  // to the CRC.
  wrong_crc[wrong_crc.size() - 6] ^= 1;
  // Nothing at all, data that is not gzip, a wrong checksum, and a stream that lacks its last
  // byte.
  for (const Bytes& bad : {Bytes(), plain, wrong_crc, Bytes(packed.begin(), packed.end() - 1)}) {
    EXPECT_THROW(Gunzip(bad), FormatError);
  }
}

TEST(Compression, RawDeflateDoesNotDependOnTheBufferAndStopsAtItsEnd) {
  const Bytes plain = Sample(300'000);
  MemoryStream packed, packed_in_small_steps, unpacked;
  ViewStream source(plain), same_source(plain);
  // Far smaller than the data, so both directions have to carry their state over many refills.
  Bytes small_buffer(100);
  EXPECT_EQ(Deflate(source, packed).crc, Crc32(plain));
  Deflate(same_source, packed_in_small_steps, small_buffer);
  EXPECT_EQ(ToBytes(packed.Data()), packed_in_small_steps.Take());

  // Inflate reads in chunks and may take in bytes past the end of the compressed data. It has to
  // leave the stream right after that data, so that a caller can read on from there.
  packed.Write(AsBytes("trailer"));
  packed.SetPosition(0);
  EXPECT_EQ(Inflate(packed, unpacked, small_buffer).length, std::ssize(plain));
  EXPECT_EQ(unpacked.Take(), plain);
  EXPECT_EQ(packed.ReadToEnd(), ToBytes("trailer"));
}

TEST(Compression, Lz4DemandsTheExactLength) {
  const Bytes plain = Sample(5000);
  const Bytes block = Lz4Compress(plain);
  // One byte too long, then one too short: either is an error, because the caller must know the
  // expanded length beforehand. Only the exact size succeeds.
  Bytes out(plain.size() + 1);
  EXPECT_THROW(Lz4Expand(block, out), FormatError);
  EXPECT_THROW(Lz4Expand(block, std::span(out).first(plain.size() - 1)), FormatError);
  out.pop_back();
  Lz4Expand(block, out);
  EXPECT_EQ(out, plain);
}

TEST(Zip, IsDeterministicAndChecksWhatItReads) {
  const TempDir dir;
  WriteAllBytes(dir / "big", Sample(200'000));
  ZipWriter writer;
  // Saving does not close the writer; entries are added to it afterwards and it is saved twice
  // more.
  writer.Save(dir / "empty.zip");
  EXPECT_TRUE(ZipReader(dir / "empty.zip").Entries().empty());

  writer.Add("文/empty", {});
  writer.AddFile("big", dir / "big");
  writer.Save(dir / "a.zip");
  // A changed file time must not alter the archive, so equal contents give equal bytes.
  std::filesystem::last_write_time(dir / "big", std::filesystem::last_write_time(dir / "big") - std::chrono::hours(9));
  writer.Save(dir / "b.zip");
  Bytes archive = ReadAllBytes(dir / "a.zip");
  EXPECT_EQ(archive, ReadAllBytes(dir / "b.zip"));

  ZipReader reader(dir / "a.zip");
  EXPECT_EQ(reader.Read(Require(reader.Find("big"), "big")), Sample(200'000));
  EXPECT_EQ(reader.Read(Require(reader.Find("文/empty"), "empty")), Bytes());
  EXPECT_EQ(reader.Find("other"), nullptr);

  // The first entry is empty, so the middle of the archive lies in the data of "big". The
  // directory at the end stays intact, and the damage is noticed only when the entry is read.
  archive[archive.size() / 2] ^= 0x55;
  ZipReader damaged(archive);
  EXPECT_THROW(damaged.Read(damaged.Entries()[1]), FormatError);
  EXPECT_THROW(ZipReader(dir / "big"), FormatError);
  EXPECT_THROW(ZipReader(dir / "missing"), IoError);
}

TEST(Regex, FindsGroupsAndSurvivesLongTexts) {
  const Regex pattern("<(\\w+)>");
  // The second match starts at 4 and its group one further, after the bracket.
  EXPECT_EQ(pattern.SearchAll("<a> <bc>").at(1).at(1).position, 5u);
  EXPECT_EQ(pattern.Replace("<a> <bc>", "$1"), "a bc");
  // A matcher that recurses for each character could run out of stack on a text this long.
  EXPECT_EQ(pattern.Search("<" + std::string(200'000, 'x') + ">").value().at(1).text.size(), 200'000u);
  EXPECT_THROW(Regex("(open"), FormatError);
}

}  // namespace
}  // namespace tarvex::testing
