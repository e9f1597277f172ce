// The relationships of one OOXML part (its "_rels/<name>.rels" part), with
// targets resolved to part names inside the package: relative targets
// ("worksheets/sheet1.xml", "../x.xml") against the source part's folder,
// absolute ones ("/xl/worksheets/sheet1.xml") from the package root.
// External targets are left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lanxi::workbook {

class ZipPackage;

struct Relationship {
    std::string id;
    std::string type;    // the type's last path segment: "worksheet", "styles", ...
    std::string target;  // a part name, no leading '/'
};

class Relationships {
public:
    // Reads the relationships of `sourcePart` ("" for the package itself).
    // A missing relationships part gives none.
    static Relationships Read(const ZipPackage& package, const std::string& sourcePart);

    const Relationship* FindById(std::string_view id) const;
    const Relationship* FindByType(std::string_view type) const;

private:
    std::vector<Relationship> list_;
};

// Where a workbook's worksheets, shared strings and styles lie, found through
// the workbook part's relationships (.xlsx and .xlsb name them alike).
struct WorkbookParts {
    struct Worksheet {
        std::string part;
        std::string broken;  // why the entry cannot be read, or empty
    };
    std::vector<Worksheet> worksheets;
    std::string sharedStrings;  // "" when the workbook has none
    std::string styles;         // "" when the workbook has none

    // The sheet of relationship `id`, in workbook order: a worksheet is
    // kept, chart and macro sheets are left out, an id without a
    // relationship is kept with the reason it cannot be read.
    void AddSheet(const Relationships& relationships, const std::string& id);
    void FindSharedParts(const Relationships& relationships);
};

// "xl/workbook.xml" + "worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml".
std::string ResolvePartName(const std::string& sourcePart, std::string_view target);

}  // namespace lanxi::workbook
