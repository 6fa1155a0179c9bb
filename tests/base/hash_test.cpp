/*
 * Holds SHA-1 and FNV-1a against known digests, then checks that the prefixed digest and the
 * keystream agree with plain SHA-1 over the joined bytes.
 */
#include <gtest/gtest.h>

#include "base/bytes.h"
#include "base/fnv.h"
#include "base/sha1.h"
#include "base/strings.h"

using base::as_bytes;

TEST(Sha1, MatchesThePublishedVectors) {
    EXPECT_EQ(base::sha1_hex({}), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(base::sha1_hex(as_bytes("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(base::sha1_hex(as_bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    // The parentheses matter: they ask for a million copies of 'a', where braces would list two
    // elements.
    EXPECT_EQ(base::sha1_hex(Bytes(1'000'000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Sha1, PrefixesAndKeystreamsAreSha1OfTheBytesTheyJoin) {
    // Wherever "abc" is split between prefix and data, even with no data at all, the digest must
    // be that of "abc".
    EXPECT_EQ(base::sha1_hex_prefixed("ab", as_bytes("c")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(base::sha1_hex_prefixed("abc", {}), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The digests of "abc" followed by the counters 0 and 1, and four bytes of the second.
    const Bytes stream = base::sha1_keystream(as_bytes("abc"), 24);
    std::string hex;
    for (const u8 byte : stream) hex += base::format("%02x", byte);
    // The first 40 digits are one whole digest of 20 bytes; the last eight, bcab75f9, begin the
    // next.
    EXPECT_EQ(hex, "a03eb8ac3e6ad809805ec489ce85f2cefe8d00c6bcab75f9");
    EXPECT_TRUE(base::sha1_keystream(as_bytes("abc"), 0).empty());
}

TEST(Fnv, MatchesThePublishedVectors) {
    EXPECT_EQ(base::fnv1a(as_bytes("a"), base::kFnvStandardBasis), 0xAF63DC4C8601EC8C);
    EXPECT_EQ(base::fnv1a(as_bytes("foobar"), base::kFnvStandardBasis), 0x85944171F73967E8);
    EXPECT_EQ(base::fnv1a_32(as_bytes("foobar")), 0xBF9CF968);
}
