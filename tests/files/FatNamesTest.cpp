// Names on a FAT disk: long names as UTF-8, short names as the bytes of the disk's code page
// (932 on a Japanese Windows), short names made from long ones as Windows makes them.
#include "files/fat/Names.h"

#include "files/DriveRouter.h"
#include "files/fat/CodePage932.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TempSystem.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#ifdef _WIN32
#include <windows.h>
#else
#include <clocale>
#include <cwctype>
#include <iconv.h>
#endif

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
        {"夕焼け.bmp",              "\x97\x5b\x8f\xc4\x82\xaf  BMP", true}, // code page 932
        {"ロゴ.bmp",                "\x83\x8d\x83\x53    BMP", true},
        {"ﾛｺﾞ.bmp",                 "\xdb\xba\xde     BMP", true},  // half-width: one byte each
        {"日本語のロゴ画像.bmp",    "\x93\xfa\x96\x7b\x8c\xea~1BMP", true},
        {"aロゴロゴ.bmp",           "A\x83\x8d\x83\x53~1 BMP", true}, // no character cut in two
        {"a.ロゴ",                  "A~1     \x83\x8d ", true},
        {"乕.bmp",                  "\x05\x68      BMP", true},  // a lead byte 0xE5 as 0x05
        {"ａｂ.bmp",                "\x82\x60\x82\x61    BMP", true}, // upper case, as Windows
        {"яω.bmp",                  "\x84\x60\x83\xb6    BMP", true},
        {"¥100.bmp",                "_100~1  BMP", true},  // no best fit: ¥ is not 0x5C
        {"😀.bmp",                  "_~1     BMP", true},  // beyond code page 932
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

// The code page 932 bytes of `c` as the system's own conversion makes them, -1 where it makes
// none or only a near one: Windows' kernel32 (under Wine too), glibc's CP932 on Linux.
int systemCodePage932(char16_t c) {
#ifdef _WIN32
    const wchar_t wide = static_cast<wchar_t>(c);
    char out[4];
    BOOL nearOne = FALSE;
    const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &wide, 1, out, sizeof out, nullptr,
                                      &nearOne);
    if (n <= 0 || nearOne) return -1;
    return n == 1 ? static_cast<unsigned char>(out[0])
                  : (static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]);
#else
    static const iconv_t there = iconv_open("CP932", "UTF-16LE");
    static const iconv_t back = iconv_open("UTF-16LE", "CP932");
    if (there == reinterpret_cast<iconv_t>(-1) || back == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("glibc has no CP932");
    char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    char out[4];
    char* from = in;
    char* to = out;
    std::size_t left = 2, room = sizeof out;
    iconv(there, nullptr, nullptr, nullptr, nullptr);
    if (iconv(there, &from, &left, &to, &room) == static_cast<std::size_t>(-1)) return -1;
    const auto n = static_cast<std::size_t>(to - out);
    // glibc also writes a few near ones (EM DASH as the HORIZONTAL BAR's 0x815C): only what
    // reads back as the same character counts.
    char again[4];
    from = out;
    to = again;
    left = n;
    room = sizeof again;
    iconv(back, nullptr, nullptr, nullptr, nullptr);
    if (iconv(back, &from, &left, &to, &room) == static_cast<std::size_t>(-1) || to != again + 2 ||
        std::memcmp(again, in, 2) != 0)
        return -1;
    return n == 1 ? static_cast<unsigned char>(out[0])
                  : (static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]);
#endif
}

TEST(FatNamesTest, CodePage932IsTheSystemsOwn) {
    // Single bytes Windows keeps for characters glibc does not map.
    const std::set<char16_t> windowsOnly{0x0080, 0xF8F0, 0xF8F1, 0xF8F2, 0xF8F3};
    int mapped = 0;
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const int ours = toCodePage932(c);
        mapped += ours >= 0;
#ifndef _WIN32
        if (windowsOnly.count(static_cast<char16_t>(c))) continue;
#endif
        ASSERT_EQ(ours, systemCodePage932(static_cast<char16_t>(c)))
            << std::hex << "U+" << static_cast<unsigned>(c);
    }
    EXPECT_EQ(mapped, 9274) << "every character beyond ASCII that Windows writes in code page 932";
    EXPECT_EQ(toCodePage932(0x5C), 0x5C);
    EXPECT_EQ(toCodePage932(0x1F600), -1);
    EXPECT_EQ(toCodePage932(0x2170), 0xFA40) << "IBM's row, as Windows writes it, not NEC's";
}

// The character in upper case as the system has it.
char16_t systemUpper(char16_t c) {
#ifdef _WIN32
    return static_cast<char16_t>(
        reinterpret_cast<std::uintptr_t>(CharUpperW(reinterpret_cast<LPWSTR>(std::uintptr_t{c}))));
#else
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (utf8 == locale_t{}) throw std::runtime_error("no C.UTF-8 locale");
    return static_cast<char16_t>(towupper_l(c, utf8));
#endif
}

TEST(FatNamesTest, ShortNamesHoldCharactersInUpperCaseAsTheSystemHasIt) {
    const auto none = [](const fat::ShortName&) { return false; };
    int lower = 0;
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || toCodePage932(c) < 0x100) continue;
        const char16_t upper = systemUpper(static_cast<char16_t>(c));
        const int expected = toCodePage932(upper == c || toCodePage932(upper) < 0 ? c : upper);
        lower += upper != c;
        std::string utf8;
        ASSERT_TRUE(toUtf8(std::u16string(1, static_cast<char16_t>(c)), utf8));
        const auto made = makeNames(utf8, none);
        ASSERT_TRUE(made);
        EXPECT_EQ((made->shortName[0] == 0x05 ? 0xE5 : made->shortName[0]) << 8 |
                      made->shortName[1],
                  expected)
            << std::hex << "U+" << static_cast<unsigned>(c);
    }
    EXPECT_EQ(lower, 26 + 24 + 33 + 10) << "full-width Latin, Greek, Cyrillic, Roman numerals";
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

namespace tavirel::test {
namespace {

// A file the program writes into an image under a Japanese name, read back raw and by mtools
// in code page 932, as DOS and Windows 95's own tools read its short name.
TEST(FatNamesInImageTest, AJapaneseNameGetsItsCodePage932ShortName) {
    TempSystem world;
    const char letter = world.freeLetter();
    const fs::path image = images::floppy(world.root() / "a.img");
    DriveRouter files(world.files(), world.program().string());
    files.mapDrive(letter, image.string());
    const std::vector<std::uint8_t> logo{'B', 'M', 1, 2, 3};
    files.writeWholeFile(dosPath(letter, "ロゴ.bmp"), logo);
    files.writeWholeFile(dosPath(letter, "日本語のロゴ画像.bmp"), logo);
    files.writeWholeFile(dosPath(letter, "日本語のロゴ画像その2.bmp"), logo);

    const images::Layout l = images::layout(image, 0);
    for (const auto& [eleven, longName] :
         {std::pair<std::string, std::string>{"\x83\x8d\x83\x53    BMP", "ロゴ.bmp"},
          {"\x93\xfa\x96\x7b\x8c\xea~1BMP", "日本語のロゴ画像.bmp"},
          {"\x93\xfa\x96\x7b\x8c\xea~2BMP", "日本語のロゴ画像その2.bmp"}}) {
        const std::uint64_t entry = images::entryAt(image, l, eleven); // throws when not there
        EXPECT_EQ(images::bytesAt(image, entry, 11), eleven);
        // The long name's last entry just before it carries the short name's checksum.
        fat::ShortName shortName;
        std::copy(eleven.begin(), eleven.end(), shortName.begin());
        EXPECT_EQ(static_cast<std::uint8_t>(images::bytesAt(image, entry - 32 + 13, 1)[0]),
                  fat::lfnChecksum(shortName))
            << longName;
        EXPECT_EQ(images::readOut(image, 0, "/" + longName), logo) << longName;
    }
    EXPECT_EQ(images::readOut(image, 0, "/ロゴ.BMP"), logo) << "the short name, read in 932";
    EXPECT_EQ(images::readOut(image, 0, "/日本語~1.BMP"), logo);
    EXPECT_EQ(images::readOut(image, 0, "/日本語~2.BMP"), logo);
    std::string report;
    EXPECT_TRUE(images::fsckClean(image, 0, &report)) << report;
}

} // namespace
} // namespace tavirel::test
