#include "DocumentFormats.h"

#include "ArchiveText.h"
#include "MailText.h"
#include "PdfText.h"

namespace lanxi::document {

const DocumentFormats& LinkedDocumentFormats() {
    static constexpr DocumentFormats kFormats{
        kDocumentFormatsLayout, LANXI_VERSION, ReadPdfText, ReadMailText, ReadArchiveText,
    };
    return kFormats;
}

}  // namespace lanxi::document
