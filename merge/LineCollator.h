// The order and equality of merged lines. Lines are ordered by the collation
// of a locale with letter case, and only letter case, ignored: accents,
// width, spaces and punctuation all count (spaces and punctuation are not
// "ignorable"). Lines that the collation finds equal but that differ in more
// than case (width, characters that collation ignores, canonically equivalent
// spellings, invalid bytes) are still different lines; they are ordered by
// their case-folded text.
//
// A sort key is made per line rather than a collation call per comparison,
// except for very long lines, whose keys would be larger than the lines.
#pragma once

#include <unicode/ucol.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace lanxi {

class SimpleTextKeys;

class LineCollator {
public:
    // Opens the collation of `locale` (an ICU locale ID; unknown ones get
    // the root collation). Throws std::runtime_error when ICU fails.
    explicit LineCollator(const std::string& locale);
    ~LineCollator();
    LineCollator(const LineCollator& other);
    LineCollator& operator=(const LineCollator&) = delete;

    // The sort key of `text` (terminating zero byte included) into `key`:
    // keys compare with memcmp as the texts compare, letter case ignored.
    // Texts of simple characters (SimpleTextKeys) get the same bytes from a
    // table of their weights, shared by this collator and its copies.
    void SortKey(std::u16string_view text, std::string& key) const;

    // The order of two texts as their sort keys would give it (<0, 0, >0),
    // without making the keys.
    int Compare(std::u16string_view a, std::u16string_view b) const;
    // The same for texts in well-formed UTF-8.
    int CompareUtf8(std::string_view a, std::string_view b) const;

    // For readers of the collation's settings and rules.
    const UCollator* handle() const { return collator_; }

private:
    struct Shortcut {
        std::once_flag made;
        std::unique_ptr<const SimpleTextKeys> keys;
        ~Shortcut();
    };

    UCollator* collator_ = nullptr;
    std::shared_ptr<Shortcut> shortcut_;
};

}  // namespace lanxi
