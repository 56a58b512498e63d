#include "model/keyed_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <string_view>

namespace telvor {
namespace {

// Each run draws a key of its own: two keys drawn one after the other differ, and so do the
// hashes of one text under them.
TEST(KeyedHash, KeysDifferFromRunToRunAndTheHashWithThem) {
  const HashKey a = randomHashKey();
  const HashKey b = randomHashKey();
  EXPECT_NE(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(a.words[2] & a.words[3] & 1, 1U);
  EXPECT_NE(keyedHash(a, 1, 0), keyedHash(b, 1, 0));
  EXPECT_NE(keyedHash(a, std::string_view("JA1ABC")), keyedHash(b, std::string_view("JA1ABC")));
}

// A text of any length: every byte counts wherever it stands, and the length counts, so that
// texts that differ only by trailing NULs differ.
TEST(KeyedHash, EveryByteAndTheLengthOfATextCount) {
  const HashKey key{
      {0x243F6A8885A308D3, 0x13198A2E03707344, 0xA4093822299F31D1, 0x082EFA98EC4E6C89}};
  std::set<std::uint64_t> seen;
  std::string text;
  for (std::size_t length = 0; length <= 40; ++length) {
    EXPECT_TRUE(seen.insert(keyedHash(key, std::string_view(text))).second) << length << " NULs";
    text.push_back('\0');
  }
  const std::string call = "JA1ABC/1 and a long remark, 40 bytes....";
  const std::uint64_t whole = keyedHash(key, std::string_view(call));
  for (std::size_t at = 0; at < call.size(); ++at) {
    std::string changed = call;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_NE(keyedHash(key, std::string_view(changed)), whole) << "byte " << at;
  }
}

}  // namespace
}  // namespace telvor
