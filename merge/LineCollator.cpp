#include "LineCollator.h"

#include <climits>
#include <stdexcept>

#include "SimpleTextKeys.h"

namespace lanxi {
namespace {

void Check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("无法建立排序规则（") + what + "）：" +
                                 u_errorName(status));
    }
}

}  // namespace

LineCollator::LineCollator(const std::string& locale) : shortcut_(std::make_shared<Shortcut>()) {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(locale.c_str(), &status);
    Check(status, locale.c_str());
    // Case differences live on the tertiary level together with width and
    // other variants; the secondary level keeps base letters and accents, and
    // the rest is told apart by the case-folded text (see the header).
    ucol_setAttribute(collator_, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(collator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    Check(status, "attributes");
}

LineCollator::Shortcut::~Shortcut() = default;

LineCollator::LineCollator(const LineCollator& other) : shortcut_(other.shortcut_) {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_clone(other.collator_, &status);
    Check(status, "clone");
}

LineCollator::~LineCollator() {
    ucol_close(collator_);
}

void LineCollator::SortKey(std::u16string_view text, std::string& key) const {
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("行太长");
    // Made at the first key, not with the collator: its rules are read then.
    std::call_once(shortcut_->made,
                   [this] { shortcut_->keys = std::make_unique<const SimpleTextKeys>(*this); });
    if (shortcut_->keys->CollationKey(text, key)) return;
    const auto* units = reinterpret_cast<const UChar*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    if (key.size() < 64) key.resize(64);
    for (;;) {
        const int32_t need =
            ucol_getSortKey(collator_, units, length, reinterpret_cast<uint8_t*>(key.data()),
                            static_cast<int32_t>(key.size()));
        if (need == 0) throw std::runtime_error("无法计算排序键");
        if (static_cast<std::size_t>(need) <= key.size()) {
            key.resize(static_cast<std::size_t>(need));
            return;
        }
        key.resize(static_cast<std::size_t>(need));
    }
}

int LineCollator::Compare(std::u16string_view a, std::u16string_view b) const {
    if (a.size() > static_cast<std::size_t>(INT32_MAX) ||
        b.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw std::length_error("行太长");
    }
    return ucol_strcoll(collator_, reinterpret_cast<const UChar*>(a.data()),
                        static_cast<int32_t>(a.size()), reinterpret_cast<const UChar*>(b.data()),
                        static_cast<int32_t>(b.size()));
}

int LineCollator::CompareUtf8(std::string_view a, std::string_view b) const {
    if (a.size() > static_cast<std::size_t>(INT32_MAX) ||
        b.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw std::length_error("行太长");
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order =
        ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()), b.data(),
                         static_cast<int32_t>(b.size()), &status);
    Check(status, "compare");
    return order;
}

}  // namespace lanxi
