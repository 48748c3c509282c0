// The tests' SHA-256 against known digests.
#include "Sha256.h"

#include <gtest/gtest.h>

#include <string>

// The corpus checks rest on this digest: pin it to the standard's vectors,
// including the lengths at which the padding spills into a second block.
TEST(Sha256, MatchesKnownDigests)
{
    struct Vector {
        std::string message;
        const char* digest;
    };
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    for (const Vector& v : vectors) EXPECT_EQ(sha256Hex(v.message.data(), v.message.size()), v.digest) << v.message;
}
