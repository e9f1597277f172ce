// The bounds on what containers (archives, mails with attachments) unpack,
// so that a small file that unpacks to terabytes, or nests without end,
// fails with a reason instead of filling the disk or running for ever.
//
// One budget serves a whole nest: the outermost container read on a thread
// opens it and every container read inside it, on that thread, draws on the
// same one. Members are read synchronously, so the nest is the call stack.
#pragma once

#include <cstdint>
#include <string>

namespace lanxi::document {

// Containers inside containers: a member at a deeper depth than this that is
// itself a container is refused.
inline constexpr int kMaxContainerDepth = 4;
inline constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{4} << 30;
inline constexpr std::uint64_t kMaxMembers = 100'000;

// Throws DocumentError when a container at `depth` nests too deep.
void CheckContainerDepth(int depth);

class UnpackBudget {
public:
    // Joins the budget open on this thread, or opens one.
    UnpackBudget();
    ~UnpackBudget();
    UnpackBudget(const UnpackBudget&) = delete;
    UnpackBudget& operator=(const UnpackBudget&) = delete;

    // Counts a member; throws DocumentError past kMaxMembers.
    void CountMember();
    // Counts unpacked bytes; throws DocumentError past kMaxUnpackedBytes.
    void CountBytes(std::uint64_t bytes);

private:
    struct Totals {
        std::uint64_t members = 0;
        std::uint64_t bytes = 0;
    };
    static thread_local Totals* open_;  // the nest's, while one is open
    Totals own_;
    Totals* totals_;
    bool outermost_;
};

}  // namespace lanxi::document
