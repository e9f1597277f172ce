#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "settings/IniDocument.h"

namespace lanxi {
namespace {

using namespace std::string_literals;

TEST(IniDocument, ReadsLikeTheProfileFunctions) {
    struct Case {
        const char* name;
        std::string file;
        std::optional<std::string> savedir;
    };
    const Case cases[] = {
        {"plain", "[config]\r\nsavedir=/a/\r\n", "/a/"},
        {"names ignore ASCII case", "[CONFIG]\r\nSaveDir=/a/", "/a/"},
        {"blanks around everything", "  [ config ]  \n\t savedir  =  /a b/ \t\n", "/a b/"},
        {"double quotes removed", "[config]\nsavedir=\"/a/\"\n", "/a/"},
        {"single quotes removed", "[config]\nsavedir= '/a/' \n", "/a/"},
        {"quotes that do not pair stay", "[config]\nsavedir=\"/a/'\n", "\"/a/'"},
        {"a lone quote stays", "[config]\nsavedir=\"\n", "\""},
        {"empty quotes", "[config]\nsavedir=\"\"\n", ""},
        {"empty value is present", "[config]\nsavedir=\n", ""},
        {"text after the bracket ignored", "[config] ; main\nsavedir=/a/\n", "/a/"},
        {"lone CR ends lines", "[config]\rsavedir=/a/\rdelay=5", "/a/"},
        {"first key of a name", "[config]\nsavedir=/1/\nsavedir=/2/\n", "/1/"},
        {"value cut at a zero byte", "[config]\nsavedir=/a\0b/\n"s, "/a"},
        {"value keeps its inner '='", "[config]\nsavedir=/a=b/\n", "/a=b/"},
        {"missing file content", "", std::nullopt},
        {"missing section", "[other]\nsavedir=/a/\n", std::nullopt},
        {"missing key", "[config]\ndelay=5\n", std::nullopt},
        {"key without '='", "[config]\nsavedir\n", std::nullopt},
        {"comment is no key", "[config]\n;savedir=/a/\n", std::nullopt},
        {"key before any section", "savedir=/a/\n[config]\n", std::nullopt},
        {"unclosed section line", "[config\nsavedir=/a/\n", std::nullopt},
        {"key of a later section", "[config]\n[other]\nsavedir=/a/\n", std::nullopt},
        {"only the first section of a name", "[config]\nx=1\n[config]\nsavedir=/a/\n",
         std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IniDocument(c.file).Read("config", "savedir"), c.savedir) << c.name;
    }
}

TEST(IniDocument, DoubleByteCharactersMatchExactly) {
    // 0x81 0x41 and 0x81 0x61 are two different characters whose second
    // bytes are "A" and "a": folding them would confuse the two.
    const IniDocument document("[\x81\x41]\nk\xC3\xFB=1\n");
    EXPECT_EQ(document.Read("\x81\x41", "K\xC3\xFB"), "1");
    EXPECT_EQ(document.Read("\x81\x61", "k\xC3\xFB"), std::nullopt);
}

TEST(IniDocument, ReadsAtMost2047BytesOfWholeCharacters) {
    const std::string longValue(3000, 'a');
    EXPECT_EQ(IniDocument("[config]\nsavedir=" + longValue + "\n").Read("config", "savedir"),
              std::string(2047, 'a'));
    EXPECT_EQ(IniDocument("[config]\nsavedir=\"" + longValue + "\"").Read("config", "savedir"),
              std::string(2047, 'a'));

    // A double-byte character across the limit is left out whole.
    const std::string gbk = std::string(2046, 'a') + "\xC4\xE3" + "b";
    EXPECT_EQ(IniDocument("[config]\nsavedir=" + gbk).Read("config", "savedir"),
              std::string(2046, 'a'));
    // So is a four-byte character.
    const std::string four = std::string(2044, 'a') + "\x81\x30\x81\x30";
    EXPECT_EQ(IniDocument("[config]\nsavedir=" + four).Read("config", "savedir"),
              std::string(2044, 'a'));
}

TEST(IniDocument, WritesInPlaceOrAppendsKeepingEverythingElse) {
    struct Case {
        const char* name;
        std::string before;
        const char* key;
        const char* value;
        std::string after;
    };
    const Case cases[] = {
        {"new file", "", "savedir", "/a/", "[config]\r\nsavedir=/a/\r\n"},
        {"replaced in place, line and its end kept",
         "; top\n[Config]\n  Delay =  5  \n\n[other]\nx=1\n", "delay", "1000",
         "; top\n[Config]\n  Delay =  1000\n\n[other]\nx=1\n"},
        {"empty value replaced", "[config]\r\nsavedir=\r\ndelay=5\r\n", "savedir", "/b/",
         "[config]\r\nsavedir=/b/\r\ndelay=5\r\n"},
        {"appended after the last key, ahead of blank lines",
         "[config]\r\nsavedir=/a/\r\n\r\n\r\n[other]\r\nx=1\r\n", "delay", "1000",
         "[config]\r\nsavedir=/a/\r\ndelay=1000\r\n\r\n\r\n[other]\r\nx=1\r\n"},
        {"appended after the last key, ahead of a comment",
         "[config]\nsavedir=/a/\n; the other section\n[other]\n", "info", "eml",
         "[config]\nsavedir=/a/\ninfo=eml\r\n; the other section\n[other]\n"},
        {"section without keys", "[config]\n\n[other]\n", "info", "eml",
         "[config]\ninfo=eml\r\n\n[other]\n"},
        {"section line without a line end", "[config]", "info", "eml", "[config]\r\ninfo=eml\r\n"},
        {"last key without a line end", "[config]\nsavedir=/a/", "info", "eml",
         "[config]\nsavedir=/a/\r\ninfo=eml\r\n"},
        {"missing section appended at the end", "; c\r\n[other]\r\nx=1", "info", "mob",
         "; c\r\n[other]\r\nx=1\r\n[config]\r\ninfo=mob\r\n"},
        {"only the first section of a name", "[config]\nx=1\n[config]\ninfo=eml\n", "info", "mob",
         "[config]\nx=1\ninfo=mob\r\n[config]\ninfo=eml\n"},
        {"garbage kept byte for byte", "\xFF\xFE\0\x01junk\r[config]\n\x80=\x81\n"s, "info", "eml",
         "\xFF\xFE\0\x01junk\r[config]\n\x80=\x81\ninfo=eml\r\n"s},
        {"blanks at the ends are quoted", "", "savedir", " /a/ ",
         "[config]\r\nsavedir=\" /a/ \"\r\n"},
        {"quotes around the value are quoted", "", "savedir", "'x'",
         "[config]\r\nsavedir=\"'x'\"\r\n"},
        {"UTF-8 byte order mark skipped and kept", "\xEF\xBB\xBF[config]\nsavedir=/a/\n", "savedir",
         "/b/", "\xEF\xBB\xBF[config]\nsavedir=/b/\n"},
    };
    for (const Case& c : cases) {
        IniDocument document(c.before);
        document.Write("config", c.key, c.value);
        EXPECT_EQ(document.bytes(), c.after) << c.name;
        EXPECT_EQ(document.Read("config", c.key), c.value) << c.name;
    }
}

TEST(IniDocument, EveryStorableValueReadsBackAsWritten) {
    const std::string values[] = {
        "",
        " ",
        "a",
        "\"",
        "\"\"",
        "'a\"",
        " a\"",
        "\"a\" ",
        "a=b",
        "[x]",
        "/d \xC3\xFB\xB5\xA5/",
        "C:\\dir\\",
        "\t/tab/\t",
        ";x",
    };
    for (const std::string& value : values) {
        IniDocument document("[config]\nsavedir=old\n");
        document.Write("CONFIG", "SAVEDIR", value);
        EXPECT_EQ(document.Read("config", "savedir"), value) << '"' << value << '"';
        IniDocument fresh;
        fresh.Write("config", "savedir", value);
        EXPECT_EQ(fresh.Read("config", "savedir"), value) << '"' << value << '"';
    }
}

TEST(IniDocument, RefusesWhatOneLineCannotHold) {
    for (const std::string& value : {"a\nb"s, "a\rb"s, "a\0b"s}) {
        IniDocument document("[config]\n");
        EXPECT_THROW(document.Write("config", "savedir", value), std::invalid_argument);
        EXPECT_EQ(document.bytes(), "[config]\n");
    }
    IniDocument document;
    EXPECT_THROW(document.Write("con]fig", "k", "v"), std::invalid_argument);
    EXPECT_THROW(document.Write("config", "k=", "v"), std::invalid_argument);
    EXPECT_THROW(document.Write("config", "[k]", "v"), std::invalid_argument);
    EXPECT_THROW(document.Write("config", " k", "v"), std::invalid_argument);
    EXPECT_THROW(document.Write("", "k", "v"), std::invalid_argument);
    EXPECT_EQ(document.bytes(), "");
}

}  // namespace
}  // namespace lanxi
