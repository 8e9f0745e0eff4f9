// soundkey32.so loaded by file name, as hosts do. Input bytes are Windows-1252.
#include "soundkey32.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class SoundKey : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = dlopen(KALMORA_BIN_DIR "/soundkey32.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        key = reinterpret_cast<soundkey_function>(dlsym(library, "soundkey"));
        wep = reinterpret_cast<int32_t (*)(int32_t)>(dlsym(library, "WEP"));
    }
    static void TearDownTestSuite() {
        if (library)
            dlclose(library);
    }

    struct Result {
        int32_t length;
        std::string key;
        std::string input; // the input buffer after the call
    };

    // The way dbupgrade calls it: 200-byte buffers, an empty list unless given.
    static Result compute(const std::string& name, const char* exclusions = "") {
        char input[SOUNDKEY32_BUFFER_SIZE] = {};
        char output[SOUNDKEY32_BUFFER_SIZE] = {};
        std::memcpy(input, name.data(), name.size());
        const int32_t length = key(input, output, exclusions, SOUNDKEY32_GUARD);
        return {length, output, input};
    }

    static inline void* library = nullptr;
    static inline soundkey_function key = nullptr;
    static inline int32_t (*wep)(int32_t) = nullptr;
};

struct KeyCase {
    const char* input;
    const char* exclusions;
    const char* key;
};

TEST_F(SoundKey, GivesTheStoredKeys) {
    ASSERT_NE(key, nullptr);
    const KeyCase cases[] = {
        // the reference keys
        {"Dupont", "", "T3P8"},
        {"DUPONT", "", "T3P8"},
        {"DUPOND", "", "T3P8"},
        {"ARNOLD", "", "2RN1"},
        {"ARNOLD DUPONT", "", "2RN1T3P8"},
        {"de la Fontaine", "", "T5L2;8T5N"},
        {"FRAN\xC7OIS", "", ";R7:42"},
        {"Fran\xE7ois", "", ";R2N42"},
        {"Saint-Martin", "", ":6TN2RT6"},
        {"LOUIS 14", "", "L4014"},
        {"MME DUPONT", "", "NT3P8"},
        {"MME DUPONT", "MME ;", "T3P8"},
        // worked by hand through the rules
        {"PHILIPPE", "", ";0L0P"},
        {"GEORGES", "", "@1R@"},
        {"GUILLAUME", "", ">0L1N"},
        {"BEAUCHAMP", "", "P197P"},
        {"LEFEBVRE", "", "L5;5P<R"},
        {"QUENTIN", "", ">7T6"},
        {"AGNES", "", "2N0"},
        // capital N tilde folds, the small one is cut out
        {"MU\xD1OZ", "", "N3N1"},
        {"mu\xF1oz", "", "N31"},
        // a pattern ending the text: "in" rules fire there, "not in" rules do not
        {"BONLD", "", "P8"},
        {"PAIN", "", "P6"},
        {"PAINZ", "Z ;", "P5N"},
        // the list took the leading blank: "DE " joins, the letter before the first blank stays
        {"XDE GAULLE", " X;", "T5>1L5"},
        // exclusion items
        {"MME DUPONT", "MME ", "NT3P8"},     // no closing ";": ignored
        {"DUPONT", "PON;", "T3"},            // removed inside a word
        {"MME MME DUPONT", "MME ;", "T3P8"}, // an item right after a removed one goes too
        {"DUPPONONT", "PON;", "T3"},         // and one that a removal brings together
        {"DUPAONT", "PON;A;", "T3"},         // also by a later item
        {"DUPONT", ";;PON;", "T3"},          // empty items do nothing
        {"dupont", "pon;", "T3P8"},          // items are not upper-cased
        // nothing left
        {"", "", ""},
        {"    ", "", ""},
        {"-.'/,", "", ""},
        {"H", "", ""},
    };
    for (const KeyCase& c : cases) {
        const Result r = compute(c.input, c.exclusions);
        EXPECT_EQ(r.key, c.key) << "input \"" << c.input << "\" list \"" << c.exclusions << "\"";
        EXPECT_EQ(r.length, static_cast<int32_t>(std::strlen(c.key))) << c.input;
    }
}

TEST_F(SoundKey, AnswersTheVersionQueryOnlyForTheExactWord) {
    const Result version = compute("@ZANTOR@");
    EXPECT_EQ(version.length, 5);
    EXPECT_EQ(version.key, "2.3/b");
    EXPECT_EQ(version.input, "@ZANTOR@");
    for (const char* ordinary : {"@zantor@", " @ZANTOR@", "@ZANTOR@X"}) {
        const Result r = compute(ordinary);
        EXPECT_NE(r.key, "2.3/b") << ordinary;
        EXPECT_EQ(r.length, static_cast<int32_t>(r.key.size())) << ordinary;
    }
}

TEST_F(SoundKey, UpperCasesOnlyAsciiLettersOfTheInput) {
    const Result r = compute("dupr\xE9 l\xE0");
    EXPECT_EQ(r.input, "DUPR\xE9 L\xE0");
}

TEST_F(SoundKey, RefusesBadCallsWithoutWritingAnything) {
    char input[SOUNDKEY32_BUFFER_SIZE] = "Dupont";
    char output[SOUNDKEY32_BUFFER_SIZE];
    std::memset(output, 'Q', sizeof output);
    EXPECT_EQ(key(input, output, "", SOUNDKEY32_GUARD + 1), -1);
    EXPECT_EQ(key(nullptr, output, "", SOUNDKEY32_GUARD), -1);
    EXPECT_EQ(key(input, nullptr, "", SOUNDKEY32_GUARD), -1);
    EXPECT_STREQ(input, "Dupont");

    // Longer than the work text allows.
    std::string tooLong(SOUNDKEY32_MAX_INPUT + 1, 'a');
    char big[SOUNDKEY32_MAX_INPUT + 2];
    std::memcpy(big, tooLong.c_str(), tooLong.size() + 1);
    EXPECT_EQ(key(big, output, "", SOUNDKEY32_GUARD), -1);
    EXPECT_EQ(std::string(big), tooLong);

    for (char byte : output)
        ASSERT_EQ(byte, 'Q');
}

TEST_F(SoundKey, KeepsTheLongestKeyInsideTheCallersBuffer) {
    // Alternating digits survive every rule: the key is as long as the input.
    std::string name;
    for (int i = 0; i < SOUNDKEY32_MAX_INPUT; ++i)
        name += i % 2 ? '2' : '1';
    char input[SOUNDKEY32_BUFFER_SIZE] = {};
    std::memcpy(input, name.data(), name.size());
    char output[SOUNDKEY32_BUFFER_SIZE + 16];
    std::memset(output, 'Q', sizeof output);
    ASSERT_EQ(key(input, output, "", SOUNDKEY32_GUARD), SOUNDKEY32_MAX_INPUT);
    EXPECT_EQ(std::string(output), name);
    for (std::size_t i = SOUNDKEY32_MAX_INPUT + 1; i < sizeof output; ++i)
        ASSERT_EQ(output[i], 'Q') << "byte " << i;
}

TEST_F(SoundKey, TakesAMissingExclusionListAsEmpty) {
    char input[SOUNDKEY32_BUFFER_SIZE] = "MME DUPONT";
    char output[SOUNDKEY32_BUFFER_SIZE] = {};
    EXPECT_EQ(key(input, output, nullptr, SOUNDKEY32_GUARD), 5);
    EXPECT_STREQ(output, "NT3P8");
}

TEST_F(SoundKey, ExitNotificationAnswersOne) {
    ASSERT_NE(wep, nullptr);
    EXPECT_EQ(wep(0), 1);
}

} // namespace
