// Names on a FAT disk: long names as UTF-8, short names as the bytes of the disk's code page
// (932 on a Japanese Windows), short names made from long ones as Windows makes them.
#include "files/fat/Names.h"

#include <gtest/gtest.h>
#include <set>

namespace tavirel::fat {
namespace {

ShortName eleven(const std::string& text) {
    ShortName out;
    std::copy(text.begin(), text.begin() + 11, out.begin());
    return out;
}

std::string asText(const ShortName& name) {
    return {name.begin(), name.end()};
}

TEST(FatNamesTest, ShortNamesAreMadeAsWindowsMakesThem) {
    struct Case {
        const char* longName;
        const char* shortName; // eleven bytes, as stored
        bool needsLong;
    };
    // clang-format off
    const Case cases[] = {
        {"LOGO.SYS",                "LOGO    SYS", false},
        {"README",                  "README     ", false},
        {"night.bmp",               "NIGHT   BMP", true},  // case alone: no tail
        {"Sunset Over The Sea.bmp", "SUNSET~1BMP", true},
        {"a.b.c",                   "AB~1    C  ", true},  // inner dots are dropped
        {"logo.jpeg",               "LOGO~1  JPE", true},
        {".hidden",                 "HIDDEN~1   ", true},
        {"a+b=c.bmp",               "A_B_C~1 BMP", true},  // what a short name cannot hold
        {"夕焼け.bmp",              "___~1   BMP", true},  // no code page 932 table: "_"
        {"ab[1].bmp",               "AB_1_~1 BMP", true},
    };
    // clang-format on
    for (const Case& c : cases) {
        const auto made = makeNames(c.longName, [](const ShortName&) { return false; });
        ASSERT_TRUE(made) << c.longName;
        EXPECT_EQ(asText(made->shortName), c.shortName) << c.longName;
        EXPECT_EQ(!made->longName.empty(), c.needsLong) << c.longName;
        if (c.needsLong) {
            std::string back;
            ASSERT_TRUE(toUtf8(made->longName, back));
            EXPECT_EQ(back, c.longName);
        }
    }
}

TEST(FatNamesTest, ATakenShortNameGetsTheNextTail) {
    std::set<std::string> taken{"SUNSET~1BMP", "SUNSET~2BMP", "NIGHT   BMP"};
    const auto isTaken = [&](const ShortName& n) { return taken.count(asText(n)) > 0; };
    EXPECT_EQ(asText(makeNames("Sunset again.bmp", isTaken)->shortName), "SUNSET~3BMP");
    EXPECT_EQ(asText(makeNames("night.bmp", isTaken)->shortName), "NIGHT~1 BMP");
    for (int i = 1; i < 10; ++i) taken.insert("LONGNA~" + std::to_string(i) + "TXT");
    EXPECT_EQ(asText(makeNames("long name.txt", isTaken)->shortName), "LONGN~10TXT");
}

TEST(FatNamesTest, ANameInCodePage932IsAShortNameOfItsBytes) {
    const auto none = [](const ShortName&) { return false; };
    // テスト.BMP and 日本.bmp as a Japanese Windows writes them.
    const auto testo = makeNames("\x83\x65\x83\x58\x83\x67.BMP", none);
    ASSERT_TRUE(testo);
    EXPECT_EQ(asText(testo->shortName), "\x83\x65\x83\x58\x83\x67  BMP");
    EXPECT_TRUE(testo->longName.empty());
    const auto nihon = makeNames("\x93\xfa\x96\x7b.bmp", none);
    ASSERT_TRUE(nihon);
    EXPECT_EQ(asText(nihon->shortName), "\x93\xfa\x96\x7b    BMP")
        << "the second byte of a character (0x7B) is not taken for a letter";
    EXPECT_EQ(nihon->caseBits, kLowerExt);
    // 0xE5 starts a deleted entry: it is stored as 0x05.
    EXPECT_EQ(makeNames("\xe5\x40.BMP", none)->shortName[0], 0x05);
    // Not a short name, and not UTF-8: nothing can be made of it.
    for (const char* bad :
         {"\x83\x65\x83\x58\x83\x67\x83\x65\x83.BMP", "\x83.BMP", "\x83\x65.BMPS", "\x83\x65.B.P"})
        EXPECT_FALSE(makeNames(bad, none)) << bad;
}

TEST(FatNamesTest, NamesNoDosPathCanHoldAreRefused) {
    const auto none = [](const ShortName&) { return false; };
    for (const char* bad : {"", ".", "..", "a*b", "a?b", "a:b", "a\\b", "a/b", "a|b", "a\"b", "a<b",
                            "a>b", "tab\there", "dot.", "space "})
        EXPECT_FALSE(makeNames(bad, none)) << "[" << bad << "]";
    EXPECT_FALSE(makeNames(std::string(256, 'a'), none)) << "longer than 255";
    EXPECT_TRUE(makeNames(std::string(255, 'a'), none));
}

TEST(FatNamesTest, ShortNamesShowTheirCaseBitsAndFoldByCharacter) {
    EXPECT_EQ(shortNameText(eleven("LOWER   BMP"), kLowerBase | kLowerExt), "lower.bmp");
    EXPECT_EQ(shortNameText(eleven("LOWER   BMP"), kLowerBase), "lower.BMP");
    EXPECT_EQ(shortNameText(eleven("README     "), 0), "README");
    EXPECT_EQ(shortNameText(eleven("\x05\x40      BMP"), 0), "\xe5\x40.BMP");
    // The second byte of ア (0x83 0x41) is no "A": lower-casing and folding leave it alone.
    EXPECT_EQ(shortNameText(eleven("\x83\x41      BMP"), kLowerBase), "\x83\x41.BMP");
    EXPECT_EQ(foldShort("\x83\x61.bmp"), "\x83\x61.BMP");
    EXPECT_NE(foldShort("\x83\x61"), foldShort("\x83\x41"));
    EXPECT_EQ(foldLong("Night.Bmp"), "NIGHT.BMP");
}

TEST(FatNamesTest, Utf16AndUtf8ConvertBothWays) {
    const std::string text = "a\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80"; // a é 日 😀
    std::u16string wide;
    ASSERT_TRUE(toUtf16(text, wide));
    EXPECT_EQ(wide, (std::u16string{u'a', 0x00E9, 0x65E5, 0xD83D, 0xDE00}));
    std::string back;
    ASSERT_TRUE(toUtf8(wide, back));
    EXPECT_EQ(back, text);
    for (const char* bad : {"\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xff", "\xf4\x90\x80\x80"})
        EXPECT_FALSE(toUtf16(bad, wide)) << "not UTF-8";
    EXPECT_FALSE(toUtf8(std::u16string{0xD800}, back)) << "a surrogate alone";
}

TEST(FatNamesTest, TheLongNameChecksumIsTheOneOtherProgramsWrite) {
    // mcopy wrote "Mixed.bmp" as MIXED.BMP with a long name whose entries carry 0x38.
    EXPECT_EQ(lfnChecksum(eleven("MIXED   BMP")), 0x38);
    EXPECT_NE(lfnChecksum(eleven("SUNSET~1BMP")), lfnChecksum(eleven("SUNSET~2BMP")));
}

} // namespace
} // namespace tavirel::fat
