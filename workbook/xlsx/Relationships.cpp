#include "Relationships.h"

#include "XmlStream.h"
#include "ZipPackage.h"
#include "workbook/sheet/Limits.h"

namespace lanxi::workbook {

namespace {

class RelationshipsHandler : public XmlHandler {
public:
    RelationshipsHandler(const std::string& sourcePart, std::vector<Relationship>& list)
        : sourcePart_(sourcePart), list_(list) {}

    void StartElement(std::string_view name, const char** attributes) override {
        if (name != "Relationship") return;
        const char* id = FindAttribute(attributes, "Id");
        const char* type = FindAttribute(attributes, "Type");
        const char* target = FindAttribute(attributes, "Target");
        const char* mode = FindAttribute(attributes, "TargetMode");
        if (id == nullptr || type == nullptr || target == nullptr) return;
        if (mode != nullptr && std::string_view(mode) == "External") return;
        std::string_view typeName(type);
        typeName = typeName.substr(typeName.rfind('/') + 1);
        list_.push_back({id, std::string(typeName), ResolvePartName(sourcePart_, target)});
    }
    void EndElement(std::string_view) override {}

private:
    const std::string& sourcePart_;
    std::vector<Relationship>& list_;
};

}  // namespace

std::string ResolvePartName(const std::string& sourcePart, std::string_view target) {
    std::string path;
    if (!target.empty() && target.front() == '/') {
        target.remove_prefix(1);
    } else {
        const std::size_t slash = sourcePart.rfind('/');
        if (slash != std::string::npos) path = sourcePart.substr(0, slash);
    }
    // Walk the segments, applying "." and "..".
    std::vector<std::string> segments;
    auto push = [&](std::string_view text) {
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('/', start);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view segment = text.substr(start, end - start);
            if (segment == "..") {
                if (!segments.empty()) segments.pop_back();
            } else if (!segment.empty() && segment != ".") {
                segments.emplace_back(segment);
            }
            start = end + 1;
        }
    };
    push(path);
    push(target);
    std::string joined;
    for (const auto& segment : segments) {
        if (!joined.empty()) joined += '/';
        joined += segment;
    }
    return joined;
}

Relationships Relationships::Read(const ZipPackage& package, const std::string& sourcePart) {
    const std::size_t slash = sourcePart.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : sourcePart.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? sourcePart : sourcePart.substr(slash + 1);
    const std::string relsPart = folder + "_rels/" + name + ".rels";
    Relationships result;
    if (!package.Has(relsPart)) return result;
    RelationshipsHandler handler(sourcePart, result.list_);
    ParseXml(package.Read(relsPart, kSmallPartLimit, "关系部件"), handler, "关系部件");
    return result;
}

const Relationship* Relationships::FindById(std::string_view id) const {
    for (const auto& relationship : list_) {
        if (relationship.id == id) return &relationship;
    }
    return nullptr;
}

const Relationship* Relationships::FindByType(std::string_view type) const {
    for (const auto& relationship : list_) {
        if (relationship.type == type) return &relationship;
    }
    return nullptr;
}

void WorkbookParts::AddSheet(const Relationships& relationships, const std::string& id) {
    const Relationship* sheet = relationships.FindById(id);
    if (sheet == nullptr) {
        worksheets.push_back({"", "工作簿中的工作表缺少关系（" + id + "）"});
    } else if (sheet->type == "worksheet") {
        worksheets.push_back({sheet->target, ""});
    }
}

void WorkbookParts::FindSharedParts(const Relationships& relationships) {
    if (const Relationship* strings = relationships.FindByType("sharedStrings")) {
        sharedStrings = strings->target;
    }
    if (const Relationship* found = relationships.FindByType("styles")) styles = found->target;
}

}  // namespace lanxi::workbook
