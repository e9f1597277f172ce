/*
 * Builds, on first call, one static table of this build's stamp and the PDF, mail and archive
 * readers, and returns it by reference.
 */
#include "DocumentFormats.h"

#include "ArchiveText.h"
#include "MailText.h"
#include "PdfText.h"

namespace lanxi::document {

const DocumentFormats& LinkedDocumentFormats() {
    static const DocumentFormats kFormats{
        ThisBuildStamp(),
        ReadPdfText,
        ReadMailText,
        ReadArchiveText,
    };
    return kFormats;
}

}  // namespace lanxi::document
