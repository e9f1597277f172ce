// The result paths a run has given out, so that two files of one run whose
// results would share a name (北京/名单.txt and 上海/名单.txt, or book.xls
// beside book.xlsx) never replace each other. Names are given in the run's
// list order, whether or not a file's step then succeeds, so a list gives the
// same names in every run, one file at a time or several.
#pragma once

#include <string>
#include <unordered_set>

namespace lanxi {

class ResultNames {
public:
    void Clear() { given_.clear(); }

    // `usual` (a path ending in ".txt", see OutputPath) when no file of the
    // run was given it, else the first of "NAME (2).txt", "NAME (3).txt" …
    // not yet given.
    std::string Claim(const std::string& usual);

private:
    std::unordered_set<std::string> given_;
};

}  // namespace lanxi
