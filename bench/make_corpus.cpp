// Writes a deterministic GBK (code page 936) text corpus for the benchmarks.
//
//   make_corpus OUT SIZE_BYTES [--distinct N] [--every L]
//
// The file is exactly SIZE_BYTES long: lines of 40..200 bytes ending in CR LF,
// mostly Chinese prose with full-width punctuation, some ASCII words, years,
// prices and long digit runs, and every L lines on average (default 30) an
// e-mail address and, independently, a mobile number. Addresses come in mixed
// case and sometimes with "#" or the full-width "＃" in place of "@"; numbers
// sometimes carry a "+86" in front. Items recur: about N distinct addresses
// and N distinct numbers are used (default: a quarter of the occurrences).
// With --distinct and no --every, items are made frequent enough for all N to
// appear. A summary goes to standard error. The same arguments always give
// the same bytes.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMinLine = 40;  // bytes, CR LF included
constexpr std::size_t kMaxLine = 200;
// The mean of a uniform length, (40 + 200) / 2 = 120, used in main to estimate how many lines a
// given size holds.
constexpr double kAverageLine = (kMinLine + kMaxLine) / 2.0;
constexpr double kDefaultEvery = 30.0;
// Output is built in chunks of 8 MiB, each handed to one fwrite.
constexpr std::size_t kChunk = std::size_t{8} << 20;

// About 390 common characters, most frequent first, as GBK byte pairs.
constexpr std::string_view kHanzi =
    "\xB5\xC4\xD2\xBB\xCA\xC7\xC1\xCB\xCE\xD2\xB2\xBB\xC8\xCB\xD4\xDA\xCB\xFB\xD3\xD0\xD5\xE2\xB8"
    "\xF6"
    "\xC9\xCF\xC3\xC7\xC0\xB4\xB5\xBD\xCA\xB1\xB4\xF3\xB5\xD8\xCE\xAA\xD7\xD3\xD6\xD0\xC4\xE3\xCB"
    "\xB5"
    "\xC9\xFA\xB9\xFA\xC4\xEA\xD7\xC5\xBE\xCD\xC4\xC7\xBA\xCD\xD2\xAA\xCB\xFD\xB3\xF6\xD2\xB2\xB5"
    "\xC3"
    "\xC0\xEF\xBA\xF3\xD7\xD4\xD2\xD4\xBB\xE1\xBC\xD2\xBF\xC9\xCF\xC2\xB6\xF8\xB9\xFD\xCC\xEC\xC8"
    "\xA5"
    "\xC4\xDC\xB6\xD4\xD0\xA1\xB6\xE0\xC8\xBB\xD3\xDA\xD0\xC4\xD1\xA7\xC3\xB4\xD6\xAE\xB6\xBC\xBA"
    "\xC3"
    "\xBF\xB4\xC6\xF0\xB7\xA2\xB5\xB1\xC3\xBB\xB3\xC9\xD6\xBB\xC8\xE7\xCA\xC2\xB0\xD1\xBB\xB9\xD3"
    "\xC3"
    "\xB5\xDA\xD1\xF9\xB5\xC0\xCF\xEB\xD7\xF7\xD6\xD6\xBF\xAA\xC3\xC0\xD7\xDC\xB4\xD3\xCE\xDE\xC7"
    "\xE9"
    "\xBC\xBA\xC3\xE6\xD7\xEE\xC5\xAE\xB5\xAB\xCF\xD6\xC7\xB0\xD0\xA9\xCB\xF9\xCD\xAC\xC8\xD5\xCA"
    "\xD6"
    "\xD3\xD6\xD0\xD0\xD2\xE2\xB6\xAF\xB7\xBD\xC6\xDA\xCB\xFC\xCD\xB7\xBE\xAD\xB3\xA4\xB6\xF9\xBB"
    "\xD8"
    "\xCE\xBB\xB7\xD6\xB0\xAE\xC0\xCF\xD2\xF2\xBA\xDC\xB8\xF8\xC3\xFB\xB7\xA8\xBC\xE4\xCB\xB9\xD6"
    "\xAA"
    "\xCA\xC0\xCA\xB2\xC1\xBD\xB4\xCE\xCA\xB9\xC9\xED\xD5\xDF\xB1\xBB\xB8\xDF\xD2\xD1\xC7\xD7\xC6"
    "\xE4"
    "\xBD\xF8\xB4\xCB\xBB\xB0\xB3\xA3\xD3\xEB\xBB\xEE\xD5\xFD\xB8\xD0\xBC\xFB\xC3\xF7\xCE\xCA\xC1"
    "\xA6"
    "\xC0\xED\xB6\xFB\xB5\xE3\xCE\xC4\xBC\xB8\xB6\xA8\xB1\xBE\xB9\xAB\xCC\xD8\xD7\xF6\xCD\xE2\xBA"
    "\xA2"
    "\xCF\xE0\xCE\xF7\xB9\xFB\xD7\xDF\xBD\xAB\xD4\xC2\xCA\xAE\xCA\xB5\xCF\xF2\xC9\xF9\xB3\xB5\xC8"
    "\xAB"
    "\xD0\xC5\xD6\xD8\xC8\xFD\xBB\xFA\xB9\xA4\xCE\xEF\xC6\xF8\xC3\xBF\xB2\xA2\xB1\xF0\xD5\xE6\xB4"
    "\xF2"
    "\xCC\xAB\xD0\xC2\xB1\xC8\xB2\xC5\xB1\xE3\xB7\xF2\xD4\xD9\xCA\xE9\xB2\xBF\xCB\xAE\xCF\xF1\xD1"
    "\xDB"
    "\xB5\xC8\xCC\xE5\xC8\xB4\xBC\xD3\xB5\xE7\xD6\xF7\xBD\xE7\xC3\xC5\xC0\xFB\xBA\xA3\xCA\xDC\xCC"
    "\xFD"
    "\xB1\xED\xB5\xC2\xC9\xD9\xBF\xCB\xB4\xFA\xD4\xB1\xD0\xED\xCF\xC8\xBF\xDA\xD3\xC9\xCB\xC0\xB0"
    "\xB2"
    "\xD0\xB4\xD0\xD4\xC2\xED\xB9\xE2\xB0\xD7\xBB\xF2\xD7\xA1\xC4\xD1\xCD\xFB\xBD\xCC\xC3\xFC\xBB"
    "\xA8"
    "\xBD\xE1\xC0\xD6\xC9\xAB\xB8\xFC\xC0\xAD\xB6\xAB\xC9\xF1\xBC\xC7\xB4\xA6\xC8\xC3\xC4\xB8\xB8"
    "\xB8"
    "\xD3\xA6\xD6\xB1\xD7\xD6\xB3\xA1\xC6\xBD\xB1\xA8\xD3\xD1\xB9\xD8\xB7\xC5\xD6\xC1\xD5\xC5\xC8"
    "\xCF"
    "\xBD\xD3\xB8\xE6\xC8\xEB\xD0\xA6\xC4\xDA\xD3\xA2\xBE\xFC\xBA\xF2\xC3\xF1\xCB\xEA\xCD\xF9\xBA"
    "\xCE"
    "\xB6\xC8\xC9\xBD\xBE\xF5\xC2\xB7\xB4\xF8\xCD\xF2\xC4\xD0\xB1\xDF\xB7\xE7\xBD\xE2\xBD\xD0\xC8"
    "\xCE"
    "\xBD\xF0\xBF\xEC\xD4\xAD\xB3\xD4\xC2\xE8\xB1\xE4\xCD\xA8\xCA\xA6\xC1\xA2\xCF\xF3\xCA\xFD\xCB"
    "\xC4"
    "\xCA\xA7\xC2\xFA\xD5\xBD\xD4\xB6\xB8\xF1\xCA\xBF\xD2\xF4\xC7\xE1\xC4\xBF\xCC\xF5\xC4\xD8\xB2"
    "\xA1"
    "\xCA\xBC\xB4\xEF\xC9\xEE\xCD\xEA\xBD\xF1\xCC\xE1\xC7\xF3\xC7\xE5\xCD\xF5\xBB\xAF\xBF\xD5\xD2"
    "\xB5"
    "\xCB\xBC\xC7\xD0\xD4\xF5\xB7\xC7\xD5\xD2\xC6\xAC\xC2\xDE\xC7\xAE\xBD\xF4\xD3\xEF\xC4\xCF\xB0"
    "\xEC"
    "\xCB\xBE\xBF\xCD\xBB\xA7\xB7\xFE\xCE\xF1\xC1\xAA\xCF\xB5\xD3\xCA\xCF\xE4\xD6\xB7\xCD\xF8\xD5"
    "\xBE"
    "\xBC\xDB\xB2\xFA\xC6\xB7\xD6\xCA\xC1\xBF\xCA\xD0\xCF\xFA\xCA\xDB\xBA\xCF\xCF\xEE\xBC\xBC\xCA"
    "\xF5"
    "\xD6\xA7\xB3\xD6\xBB\xB6\xD3\xAD\xD7\xC9\xD1\xAF\xCF\xEA\xC7\xEB\xD6\xC2\xB1\xB1\xBE\xA9\xB9"
    "\xE3"
    "\xD6\xDD\xDB\xDA\xBA\xBC\xCE\xE4\xBA\xBA\xBD\xF2\xC7\xEC\xD5\xD0\xC6\xB8\xBC\xF2\xC0\xFA\xD1"
    "\xE9"
    "\xD0\xBD\xD7\xCA\xD2\xE9\xD3\xC5\xD7\xA2\xB2\xE1\xC3\xE2\xB7\xD1\xD4\xD8\xC1\xCF\xC5\xE0\xD1"
    "\xB5"
    "\xBF\xCE\xB3\xCC\xD0\xA3\xD7\xA8\xB1\xCF";

// Full-width punctuation: ， 。 、 ： ； ！ ？ （ ） “ ”
constexpr std::string_view kPunct =
    "\xA3\xAC\xA1\xA3\xA1\xA2\xA3\xBA\xA3\xBB\xA3\xA1\xA3\xBF\xA3\xA8\xA3\xA9\xA1\xB0\xA1\xB1";

// Common words in Chinese text; "," and "." outweigh the rest.
constexpr std::string_view kComma = "\xA3\xAC";     // ，
constexpr std::string_view kStop = "\xA1\xA3";      // 。
constexpr std::string_view kColon = "\xA3\xBA";     // ：
constexpr std::string_view kYuan = "\xD4\xAA";      // 元
constexpr std::string_view kYear = "\xC4\xEA";      // 年
constexpr std::string_view kYuanSign = "\xA3\xA4";  // ￥
constexpr std::string_view kFullHash = "\xA3\xA3";  // ＃

constexpr std::string_view kWords[] = {
    "Windows", "Excel",    "PDF", "iPhone", "QQ",   "VIP",   "App",   "CEO",
    "OK",      "Wi-Fi",    "USB", "HTML",   "ID",   "the",   "and",   "office",
    "service", "download", "www", "http",   "info", "sales", "admin", "Android",
    "WeChat",  "CPU",      "GPS", "No.",    "Tel",  "Fax",
};

// Labels before an item (GBK or ASCII), each ending in a separator.
constexpr std::string_view kEmailBefore[] = {
    "\xD3\xCA\xCF\xE4\xA3\xBA",                  // 邮箱：
    "\xB5\xE7\xD7\xD3\xD3\xCA\xBC\xFE\xA3\xBA",  // 电子邮件：
    "Email: ",
    "E-mail: ",
    " ",
    "\xB7\xA2\xCB\xCD\xD6\xC1 ",  // 发送至
    "\xC1\xAA\xCF\xB5\xA3\xBA",   // 联系：
    "\xA3\xA8",                   // （
    "\xA3\xAC",                   // ，
};
constexpr std::string_view kMobileBefore[] = {
    "\xCA\xD6\xBB\xFA\xA3\xBA",           // 手机：
    "\xB5\xE7\xBB\xB0\xA3\xBA",           // 电话：
    "\xC1\xAA\xCF\xB5\xB5\xE7\xBB\xB0 ",  // 联系电话
    "\xCA\xD6\xBB\xFA\xBA\xC5",           // 手机号
    "Tel: ",
    "Mobile ",
    " ",
    "\xA3\xA8",                  // （
    "\xC8\xC8\xCF\xDF\xA3\xBA",  // 热线：
};
constexpr std::string_view kAfter[] = {
    "\xA3\xAC", "\xA1\xA3", " ", "\xA3\xA9", "\xA3\xBB", "\xA1\xA2",  // ， 。   ） ； 、
};

constexpr std::string_view kSurnames[] = {
    "zhang", "wang",  "li",   "zhao", "liu",  "chen", "yang", "huang", "zhou", "wu",
    "xu",    "sun",   "ma",   "zhu",  "hu",   "guo",  "he",   "lin",   "luo",  "gao",
    "zheng", "liang", "xie",  "song", "tang", "han",  "feng", "deng",  "cao",  "peng",
    "zeng",  "xiao",  "tian", "dong", "pan",  "yuan", "cai",  "jiang", "yu",   "du",
    "ye",    "cheng", "wei",  "su",   "lu",   "ding", "ren",  "shen",  "yao",  "jin",
};
constexpr std::string_view kGiven[] = {
    "wei",   "fang", "na",      "min",   "jing",  "li",     "qiang",   "lei",     "jun",  "yang",
    "yong",  "yan",  "jie",     "juan",  "tao",   "ming",   "chao",    "xiuying", "xia",  "ping",
    "gang",  "hua",  "hui",     "dan",   "xin",   "bin",    "ling",    "hong",    "yu",   "peng",
    "fei",   "bo",   "ning",    "kai",   "long",  "hao",    "yi",      "xue",     "qing", "lan",
    "shan",  "feng", "rui",     "tian",  "xiang", "zhen",   "wen",     "jian",    "han",  "yue",
    "sales", "info", "service", "admin", "hr",    "office", "support", "market",  "boss", "kefu",
};
constexpr std::string_view kDomains[] = {
    "qq.com",        "163.com",         "126.com",
    "sina.com",      "sina.com.cn",     "sohu.com",
    "gmail.com",     "hotmail.com",     "yahoo.com.cn",
    "139.com",       "aliyun.com",      "foxmail.com",
    "yeah.net",      "example.com",     "outlook.com",
    "tom.com",       "21cn.com",        "263.net",
    "vip.qq.com",    "vip.163.com",     "huaxin-tech.com.cn",
    "dongfang.net",  "jinghua.org",     "mail.sz-trade.cn",
    "bj-office.com", "tianyuan.com.cn", "hz-media.net",
    "kaixin.cc",
};
constexpr int kMobilePrefixes[] = {
    130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 145, 147, 150, 151, 152, 153,
    155, 156, 157, 158, 159, 166, 170, 171, 173, 175, 176, 177, 178, 180, 181, 182,
    183, 184, 185, 186, 187, 188, 189, 191, 193, 195, 196, 197, 198, 199,
};

// The element count of an array, usable in constant expressions.
template <typename T, std::size_t N>
constexpr std::size_t Count(const T (&)[N]) {
    return N;
}

// The splitmix64 mixing step: a fixed addition and two xor-shift-multiply rounds, so nearby inputs
// give unrelated outputs. It seeds Random and hashes item indexes for address style, domain and
// mobile prefix.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// xoshiro256** with a fixed seed.
class Random {
public:
    // Each state word is the mix of the one before, starting from a fixed constant, so every run
    // draws the same sequence.
    Random() {
        std::uint64_t seed = 0x6C616E7869ull;
        for (auto& word : s_) word = seed = Mix(seed);
    }
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }
    // Uniform in [0, n).
    std::size_t Below(std::size_t n) {
        // Multiplies the 64-bit draw by n and keeps the high 64 bits of the 128-bit product,
        // mapping onto [0, n) without division. Example: a draw of 2^63 with n = 10 gives 5; n = 0
        // always gives 0.
        return static_cast<std::size_t>((static_cast<unsigned __int128>(Next()) * n) >> 64);
    }
    // In [0, n), small values much more likely (density falls like -log x).
    std::size_t Skewed(std::size_t n) {
        // Multiplies the two 32-bit halves of one draw, which behaves like the product of two
        // uniform fractions, then scales to [0, n) as Below does. Example: both halves 2^31 give
        // 2^62, a quarter of the range, so n = 100 yields 25.
        const std::uint64_t r = Next();
        const std::uint64_t product = (r >> 32) * (r & 0xFFFFFFFFu);  // < 2^64
        return static_cast<std::size_t>((static_cast<unsigned __int128>(product) * n) >> 64);
    }
    // Keeps the top 53 bits, a double's precision, scaled by 2^-53 into [0, 1); Chance(p) is thus
    // never true for p <= 0 and always true for p >= 1.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    bool Chance(double p) { return Unit() < p; }

private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

void AppendNumber(std::string& out, std::uint64_t value, int width = 0) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    // Pads with zeros up to width but never truncates: (7, 2) gives "07", (123, 2) gives "123".
    // Twenty-four bytes hold the 20 digits of the largest uint64_t, so to_chars cannot run out of
    // room.
    for (int pad = width - static_cast<int>(end - digits); pad > 0; --pad) out.push_back('0');
    out.append(digits, end);
}

// The canonical (small-letter, "@") form of address number `index`. Different
// indexes give different addresses.
std::string EmailAddress(std::uint64_t index) {
    // h picks the joining style and, from bit 8 up, the domain; the name parts come straight from
    // the index: surname index % 50, given name (index / 50) % 60, and serial index / 3000,
    // appended when nonzero. Example: 3061 gives "sun", "fang" and serial 1, as in
    // "sun.fang1@...".
    const std::uint64_t h = Mix(index ^ 0xE3A11ull);
    const std::size_t surnames = Count(kSurnames);
    const std::size_t given = Count(kGiven);
    const std::string_view surname = kSurnames[index % surnames];
    const std::string_view name = kGiven[(index / surnames) % given];
    const std::uint64_t serial = index / (surnames * given);
    std::string out;
    switch (h % 5) {
        case 0:
            out.append(surname).append(".").append(name);
            break;
        case 1:
            out.append(surname).append("_").append(name);
            break;
        case 2:
            out.append(name).append(".").append(surname);
            break;
        case 3:
            out.append(surname).append(name);
            break;
        default:
            out.append(name).append("-").append(surname);
            break;
    }
    if (serial > 0) AppendNumber(out, serial);
    out.push_back('@');
    out.append(kDomains[(h >> 8) % Count(kDomains)]);
    return out;
}

// Mobile number `index`: the last eight digits are a bijection of the index
// (below 10^8), so different indexes give different numbers.
void AppendMobile(std::string& out, std::uint64_t index) {
    // 48271 shares no factor with 10^8, so this affine map is invertible modulo 10^8. Example:
    // index 0 gives 27182818. The tail is padded to eight digits, so with the three-digit prefix
    // every number has eleven.
    const std::uint64_t tail = (index * 48271u + 27182818u) % 100000000u;
    AppendNumber(out,
                 static_cast<std::uint64_t>(kMobilePrefixes[Mix(index) % Count(kMobilePrefixes)]));
    AppendNumber(out, tail, 8);
}

// Hands out item numbers: new ones in order until `distinct` are used, mixed
// with repeats of earlier ones (popular ones more often).
class ItemPicker {
public:
    ItemPicker(std::uint64_t distinct, double repeatShare)
        : distinct_(distinct), repeatShare_(repeatShare) {}

    // Returns the number of the next item; Commit() makes a new one count.
    std::uint64_t Pick(Random& random) {
        pendingNew_ = false;
        // The first pick is always new, and once distinct_ items are used every pick is a repeat;
        // in between a repeat happens with probability repeatShare_. Half the repeats are uniform
        // over the used items, half lean towards the lowest numbers, the earliest introduced.
        if (used_ > 0 && (used_ >= distinct_ || random.Chance(repeatShare_))) {
            return random.Chance(0.5) ? random.Below(used_) : random.Skewed(used_);
        }
        // A new item's number is used_, which grows only in Commit, so a pick the caller throws
        // away is offered again next time and the numbers in use stay 0, 1, 2 and on with no gaps.
        // Commit must follow the Pick it confirms, since each Pick resets the flag.
        pendingNew_ = true;
        return used_;
    }
    void Commit() {
        if (pendingNew_) ++used_;
        // Counts every committed occurrence, new or repeated.
        ++occurrences_;
    }
    std::uint64_t Used() const { return used_; }
    std::uint64_t Occurrences() const { return occurrences_; }

private:
    std::uint64_t distinct_;
    double repeatShare_;
    std::uint64_t used_ = 0;
    std::uint64_t occurrences_ = 0;
    bool pendingNew_ = false;
};

class Corpus {
public:
    // E-mail addresses and mobile numbers get separate pickers with the same limits, so each kind
    // keeps its own numbering and counts.
    Corpus(double itemsPerLine, std::uint64_t distinct, double repeatShare)
        : itemsPerLine_(itemsPerLine),
          emails_(distinct, repeatShare),
          mobiles_(distinct, repeatShare) {}

    // Appends one line of exactly `length` bytes (CR LF included, length >= 2).
    // `items` is false for the short tail lines that end the file.
    void Line(std::string& out, std::size_t length, bool items) {
        // Two bytes are held back for CR LF; the rest is shared by items and prose so the line
        // comes out at exactly length bytes.
        std::size_t budget = length - 2;
        pieces_.clear();
        if (items) {
            // Both counts are drawn before any item is rendered; the loop then takes all e-mail
            // addresses first and the mobile numbers after them.
            const int emailCount = Draw();
            const int mobileCount = Draw();
            for (int i = 0; i < emailCount + mobileCount; ++i) {
                const bool email = (i < emailCount);
                ItemPicker& picker = email ? emails_ : mobiles_;
                const std::uint64_t index = picker.Pick(random_);
                std::string piece;
                if (email) {
                    RenderEmail(piece, index);
                } else {
                    RenderMobile(piece, index);
                }
                // The 4 spare bytes keep room for prose. The first piece that does not fit ends
                // the loop, dropping it and every later item of this line without Commit, so a new
                // number among them is offered again on a later line.
                if (piece.size() + 4 > budget) break;  // no room left on this line
                budget -= piece.size();
                picker.Commit();
                pieces_.push_back(std::move(piece));
            }
            // Shuffle so e-mail addresses do not always come first.
            for (std::size_t i = pieces_.size(); i > 1; --i)
                std::swap(pieces_[i - 1], pieces_[random_.Below(i)]);
        }
        // Split the prose budget into gaps around the items.
        gaps_.assign(pieces_.size() + 1, 0);
        // Hands the prose budget out in portions of up to 8 bytes, each to a random gap, so the
        // gaps sum to budget exactly. Example: budget 20 goes out as 8, 8 and 4. With no items the
        // single gap takes it all.
        for (std::size_t i = 0; i < budget; i += 8)
            gaps_[random_.Below(gaps_.size())] += std::min<std::size_t>(8, budget - i);
        // Prose fills each gap to the byte, so the line is pieces plus gaps plus CR LF, exactly
        // length.
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            Prose(out, gaps_[i]);
            out.append(pieces_[i]);
        }
        Prose(out, gaps_.back());
        out.append("\r\n");
        ++lines_;
    }

    std::uint64_t Lines() const { return lines_; }
    const ItemPicker& Emails() const { return emails_; }
    const ItemPicker& Mobiles() const { return mobiles_; }
    // Uniform over 40 to 200 inclusive, hence the + 1.
    std::size_t Length() { return kMinLine + random_.Below(kMaxLine - kMinLine + 1); }

private:
    int Draw() {
        // Rounds the rate randomly so draws average itemsPerLine_: 0.3 gives 1 with probability
        // 0.3 and otherwise 0, while 2.5 gives 2 or 3 with equal chance.
        const double whole = std::floor(itemsPerLine_);
        return static_cast<int>(whole) + (random_.Chance(itemsPerLine_ - whole) ? 1 : 0);
    }

    void RenderEmail(std::string& out, std::uint64_t index) {
        out.append(kEmailBefore[random_.Below(Count(kEmailBefore))]);
        std::string address = EmailAddress(index);
        const std::uint64_t style = random_.Below(100);
        if (style < 12) {  // Zhang.Wei@Example.com
            bool start = true;
            for (char& c : address) {
                const bool letter = (c >= 'a' && c <= 'z');
                if (letter && start) c = static_cast<char>(c - 'a' + 'A');
                start = !letter && !(c >= '0' && c <= '9');
            }
        } else if (style < 16) {
            for (char& c : address) {
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            }
        }
        // EmailAddress always contains one '@', so at is a valid position. 8 in 100 swap it for
        // '#' and 6 in 100 for the two-byte full-width sign, which lengthens the address by one
        // byte.
        const std::size_t at = address.find('@');
        const std::uint64_t sign = random_.Below(100);
        if (sign < 8) {
            address[at] = '#';
        } else if (sign < 14) {
            address.replace(at, 1, kFullHash);
        }
        out.append(address);
        out.append(kAfter[random_.Below(Count(kAfter))]);
    }

    void RenderMobile(std::string& out, std::uint64_t index) {
        // The +86 forms (style below 10) take the place of a label; style 90 and above adds a
        // trailing year or price, so no number gets both. Prices run 999, 1099 and on up to 1799.
        const std::uint64_t style = random_.Below(100);
        if (style < 10) {
            out.append(random_.Chance(0.5) ? " +86" : "\xA3\xBA+86 ");
        } else {
            out.append(kMobileBefore[random_.Below(Count(kMobileBefore))]);
        }
        AppendMobile(out, index);
        out.append(kAfter[random_.Below(Count(kAfter))]);
        if (style >= 90) {  // a year or a price close behind
            if (random_.Chance(0.5)) {
                AppendNumber(out, 2010 + random_.Below(15));
                out.append(kYear);
            } else {
                out.append(kYuanSign);
                AppendNumber(out, 999 + random_.Below(9) * 100);
            }
        }
    }

    // Appends exactly n bytes of prose.
    void Prose(std::string& out, std::size_t n) {
        // Every other choice adds at least two bytes, so a single byte left over can only be
        // filled with a space.
        while (n > 0) {
            if (n == 1) {
                out.push_back(' ');
                return;
            }
            const std::size_t before = out.size();
            // Out of 1000: 900 character pairs, 30 commas, 15 full stops, 15 other punctuation
            // marks, 20 ASCII words, 6 years, 6 prices, 5 dates or times and 3 digit runs.
            const std::uint64_t kind = random_.Below(1000);
            // Under 12 bytes only a character pair is chosen, so longer items are not drawn and
            // taken back near the end of a gap. Offsets are doubled, so a GBK pair is never split;
            // Skewed favours the start of the table.
            if (kind < 900 || n < 12) {
                const std::size_t at = 2 * random_.Skewed(kHanzi.size() / 2);
                out.append(kHanzi.substr(at, 2));
            } else if (kind < 960) {
                out.append(kind < 945 ? (kind < 930 ? kComma : kStop)
                                      : kPunct.substr(2 * random_.Below(kPunct.size() / 2), 2));
            } else if (kind < 980) {
                out.push_back(' ');
                out.append(kWords[random_.Below(Count(kWords))]);
                out.push_back(' ');
            } else if (kind < 986) {  // a year: 2013年
                AppendNumber(out, 1990 + random_.Below(36));
                out.append(kYear);
            } else if (kind < 992) {  // a price: 1399元 or ￥1599
                if (random_.Chance(0.5)) {
                    AppendNumber(out, 10 + random_.Skewed(5000));
                    out.append(kYuan);
                } else {
                    out.append(kYuanSign);
                    AppendNumber(out, 100 + random_.Below(9900));
                }
            } else if (kind < 997) {  // a date 2019-03-15 or a time 10:30
                if (random_.Chance(0.5)) {
                    AppendNumber(out, 2000 + random_.Below(25));
                    out.push_back('-');
                    AppendNumber(out, 1 + random_.Below(12), 2);
                    out.push_back('-');
                    AppendNumber(out, 1 + random_.Below(28), 2);
                } else {
                    AppendNumber(out, random_.Below(24), 2);
                    out.push_back(':');
                    AppendNumber(out, random_.Below(60), 2);
                }
            } else {  // an order or account number: 8 to 18 digits
                out.append(kColon);
                // A first digit of 1 to 9 avoids a leading zero; with the two-byte colon the item
                // takes 10 to 20 bytes.
                const int digits = 8 + static_cast<int>(random_.Below(11));
                out.push_back(static_cast<char>('1' + random_.Below(9)));
                for (int i = 1; i < digits; ++i)
                    out.push_back(static_cast<char>('0' + random_.Below(10)));
            }
            std::size_t added = out.size() - before;
            // Taking back works because n is at least 2 here, so one pair always fits and n never
            // drops below zero.
            if (added > n) {  // did not fit: take it back, fill with one character
                out.resize(before);
                out.append(kHanzi.substr(2 * random_.Skewed(kHanzi.size() / 2), 2));
                added = 2;
            }
            n -= added;
        }
    }

    // One generator drives line lengths, items and prose alike, so any added or reordered draw
    // changes every byte after it.
    Random random_;
    double itemsPerLine_;
    ItemPicker emails_;
    ItemPicker mobiles_;
    // Cleared and refilled by each Line call, reusing their storage.
    std::vector<std::string> pieces_;
    std::vector<std::size_t> gaps_;
    std::uint64_t lines_ = 0;
};

// Prints the message and the usage line, then ends the process with status 2.
[[noreturn]] void Usage(const char* message) {
    std::fprintf(stderr,
                 "make_corpus: %s\nusage: make_corpus OUT SIZE_BYTES [--distinct N] [--every L]\n",
                 message);
    std::exit(2);
}

std::uint64_t ParseCount(const char* text, const char* what) {
    std::uint64_t value = 0;
    const char* end = text + std::strlen(text);
    // The whole string must be consumed, so a sign, spaces, trailing text, an empty string or a
    // value beyond 64 bits all end in Usage.
    auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || ptr != end) Usage((std::string("bad ") + what + ": " + text).c_str());
    return value;
}

double ParsePositive(const char* text, const char* what) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // Written as !(value > 0) so NaN is rejected along with zero, negatives and trailing text.
    if (end == text || *end != '\0' || !(value > 0))
        Usage((std::string("bad ") + what + ": " + text).c_str());
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) Usage("missing arguments");
    const std::string path = argv[1];
    const std::uint64_t size = ParseCount(argv[2], "size");
    std::uint64_t distinct = 0;
    double every = 0;
    // Options are read as name and value pairs; an option given last with no value stops with a
    // usage message before its name is checked.
    for (int i = 3; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) Usage("option needs a value");
        if (arg == "--distinct") {
            distinct = ParseCount(argv[++i], "--distinct");
            if (distinct == 0) Usage("--distinct must be at least 1");
        } else if (arg == "--every") {
            every = ParsePositive(argv[++i], "--every");
        } else {
            Usage("unknown option");
        }
    }

    const double expectedLines = static_cast<double>(size) / kAverageLine;
    // every == 0 means --every was not given. Example: 12,000,000 bytes gives 100,000 expected
    // lines; with --distinct 10000 the spacing becomes min(30, 100000 / 15000) = 6.67 lines, about
    // 15,000 occurrences per kind, 1.5 per distinct item. The floor of 0.25 caps each kind at four
    // per line on average.
    if (every == 0) {
        every = kDefaultEvery;
        // Enough occurrences for every distinct item to show up.
        if (distinct > 0)
            every = std::min(every, expectedLines / (1.5 * static_cast<double>(distinct)));
        every = std::max(every, 0.25);
    }
    const double itemsPerLine = 1.0 / every;
    const double occurrences = std::max(1.0, expectedLines * itemsPerLine);
    // Without --distinct each item recurs about four times: 12,000,000 bytes at spacing 30 gives
    // 3,333 occurrences and 833 distinct items. New items then arrive at about 1.15 x distinct /
    // occurrences per pick, so all appear after roughly 87% of the occurrences; here repeatShare
    // is 1 - 1.15 x 0.25, about 0.71. At 0 every pick is new until the limit.
    if (distinct == 0) distinct = static_cast<std::uint64_t>(std::max(1.0, occurrences / 4));
    // Share of repeats that spreads the new items over the whole file.
    const double repeatShare =
        std::clamp(1.0 - 1.15 * static_cast<double>(distinct) / occurrences, 0.0, 0.97);

    // A regular file is written under another name and renamed when complete,
    // so a cut-short run never leaves a file of the right size behind. Anything
    // else (a pipe, /dev/stdout) is written directly.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // status fails for a path that does not exist, and exists() is then false, so a new file takes
    // the .part route.
    const bool direct =
        std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
    const std::string partial = direct ? path : path + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "make_corpus: cannot create %s: %s\n", partial.c_str(),
                     std::strerror(errno));
        return 1;
    }
    Corpus corpus(itemsPerLine, distinct, repeatShare);
    std::string chunk;
    // A chunk stops growing only once it reaches kChunk, so its last line can overshoot by up to
    // kMaxLine; the reserve covers that.
    chunk.reserve(kChunk + 2 * kMaxLine);
    std::uint64_t written = 0;
    bool ok = true;
    while (ok && written < size) {
        chunk.clear();
        std::uint64_t left = size - written;
        while (chunk.size() < kChunk && left > 0) {
            std::size_t length;
            bool items = true;
            // Up to 200 bytes left go into one final line, which carries items only when it is at
            // least 40 bytes long.
            if (left <= kMaxLine) {
                length = static_cast<std::size_t>(left);  // the last line
                items = left >= kMinLine;
            } else if (left < kMaxLine + kMinLine) {
                // Between 201 and 239 bytes left, a random length could leave a remainder under
                // 40, so the rest is halved: 239 gives 119 now and 120 in the final line.
                length = static_cast<std::size_t>(left / 2);
            } else {
                // From 240 bytes left on, any length up to 200 leaves at least 40.
                length = corpus.Length();
            }
            // Line needs two bytes for CR LF, so a final single byte is written as a space.
            if (length < 2) {
                chunk.append(length, ' ');
            } else {
                corpus.Line(chunk, length, items);
            }
            left -= length;
        }
        // written counts the chunk even when fwrite falls short, but ok then ends the loop.
        ok = std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
        written += chunk.size();
    }
    if (std::fclose(file) != 0) ok = false;
    // A direct target is never renamed or removed; the .part file replaces path only after every
    // write and the close succeeded, and is deleted otherwise.
    if (!ok || (!direct && std::rename(partial.c_str(), path.c_str()) != 0)) {
        std::fprintf(stderr, "make_corpus: cannot write %s: %s\n", path.c_str(),
                     std::strerror(errno));
        if (!direct) std::remove(partial.c_str());
        return 1;
    }
    // Lines counts only Line calls; the occurrence and distinct counts come from the two pickers,
    // so they report items actually written.
    std::fprintf(stderr,
                 "make_corpus: %s: %llu bytes, %llu lines, %llu e-mail addresses (%llu distinct), "
                 "%llu mobile numbers (%llu distinct)\n",
                 path.c_str(), static_cast<unsigned long long>(written),
                 static_cast<unsigned long long>(corpus.Lines()),
                 static_cast<unsigned long long>(corpus.Emails().Occurrences()),
                 static_cast<unsigned long long>(corpus.Emails().Used()),
                 static_cast<unsigned long long>(corpus.Mobiles().Occurrences()),
                 static_cast<unsigned long long>(corpus.Mobiles().Used()));
    return 0;
}
