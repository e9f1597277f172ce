// Writes a deterministic list of lines for the merge benchmark, in GBK
// (code page 936), each ending in CR LF.
//
//   make_lines OUT LINES [--seed S]
//
// Half the lines are Chinese (2 to 12 characters of GB2312's first level,
// sometimes with a number or a Latin word), a third are e-mail addresses in
// mixed case, the rest mobile numbers. About 30 % of the lines repeat an
// earlier line: half of those byte for byte, half with the letter case of
// its Latin letters changed. The same arguments always give the same bytes.
// A summary goes to standard error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Random {
    std::uint64_t state;
    std::uint64_t Next() {  // splitmix64
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }
};

const char* const kSyllables[] = {"zhang", "wang", "li",  "zhao", "liu",  "chen", "yang", "huang",
                                  "zhou",  "wu",   "xu",  "sun",  "ma",   "hu",   "guo",  "lin",
                                  "he",    "gao",  "luo", "mei",  "xiao", "hong", "jun",  "fang"};
const char* const kDomains[] = {"qq.com",      "163.com",     "126.com",     "sina.com",
                                "example.com", "foxmail.com", "hotmail.com", "yahoo.com.cn"};

void Ascii(Random& random, std::string& line, const char* word) {
    for (const char* c = word; *c; ++c) {
        const bool upper = *c >= 'a' && *c <= 'z' && random.Below(4) == 0;
        line.push_back(upper ? static_cast<char>(*c - 'a' + 'A') : *c);
    }
}

void Email(Random& random, std::string& line) {
    const unsigned parts = 1 + random.Below(3);
    for (unsigned i = 0; i < parts; ++i) {
        if (i > 0 && random.Below(2) == 0) line.push_back('.');
        Ascii(random, line, kSyllables[random.Below(24)]);
    }
    if (random.Below(2) == 0) line += std::to_string(random.Below(10000));
    line.push_back('@');
    Ascii(random, line, kDomains[random.Below(8)]);
}

void Mobile(Random& random, std::string& line) {
    line.push_back('1');
    line.push_back(static_cast<char>('3' + random.Below(7)));
    for (int i = 0; i < 9; ++i) line.push_back(static_cast<char>('0' + random.Below(10)));
}

void Chinese(Random& random, std::string& line) {
    const unsigned count = 2 + random.Below(11);
    for (unsigned i = 0; i < count; ++i) {
        if (random.Below(20) == 0) {
            line += std::to_string(random.Below(1000));
        } else if (random.Below(30) == 0) {
            Ascii(random, line, kSyllables[random.Below(24)]);
        } else {
            // First level of GB2312: rows B0..D7, cells A1..FE (D7 ends at F9).
            const unsigned row = 0xB0 + random.Below(0xD7 - 0xB0 + 1);
            const unsigned cell =
                0xA1 + random.Below(row == 0xD7 ? 0xF9 - 0xA1 + 1 : 0xFE - 0xA1 + 1);
            line.push_back(static_cast<char>(row));
            line.push_back(static_cast<char>(cell));
        }
    }
}

void ChangeCase(Random& random, std::string& line) {
    for (char& c : line) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter && random.Below(2) == 0) c = static_cast<char>(c ^ 0x20);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: make_lines OUT LINES [--seed S]\n");
        return 2;
    }
    const std::uint64_t lines = std::strtoull(argv[2], nullptr, 10);
    Random random{argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 1};
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    // Where each line starts in `text`, to repeat earlier lines; the text is
    // kept whole because the lists benchmarked fit in memory anyway.
    std::string text;
    std::vector<std::uint64_t> starts;
    starts.reserve(lines);
    std::uint64_t exact = 0, recased = 0;
    std::string line;
    for (std::uint64_t i = 0; i < lines; ++i) {
        line.clear();
        const unsigned roll = random.Below(100);
        if (!starts.empty() && roll < 30) {
            const std::uint64_t from = starts[random.Next() % starts.size()];
            line.assign(text, from, text.find("\r\n", from) - from);
            if (roll < 15) {
                ChangeCase(random, line);
                ++recased;
            } else {
                ++exact;
            }
        } else {
            const unsigned kind = random.Below(6);
            if (kind < 3) {
                Chinese(random, line);
            } else if (kind < 5) {
                Email(random, line);
            } else {
                Mobile(random, line);
            }
        }
        starts.push_back(text.size());
        text += line;
        text += "\r\n";
    }
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(stderr,
                 "make_lines: %llu lines, %zu bytes, %llu exact and %llu re-cased repeats\n",
                 static_cast<unsigned long long>(lines), text.size(),
                 static_cast<unsigned long long>(exact), static_cast<unsigned long long>(recased));
    return 0;
}
