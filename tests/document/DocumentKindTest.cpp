/*
 * Checks how the sniffing functions assign a DocumentKind. SniffHead judges from the leading bytes
 * alone, and SniffDocument judges an open file descriptor and also looks inside zip and
 * compound-file containers. Each test runs a table of inputs against expected kinds and labels a
 * failure with the start of its input.
 */
#include <gtest/gtest.h>

#include "DocumentFixtures.h"
#include "base/InputFile.h"
#include "document/DocumentKind.h"

namespace lanxi::document {
namespace {

TEST(DocumentKind, HeadsTellTheKind) {
    // The ustar magic sits at offset 257, where tar headers carry it; the zero bytes after it fill
    // out the head.
    const std::string tar = std::string(257, 'x') + "ustar" + std::string(300, '\0');
    // The cases expect a byte-order mark, leading white space, an XML declaration or a comment not
    // to hide HTML, and an element merely named header to stay Text. A lone From: line or
    // colon-led lines are not mail, while an mbox From line or a header block is. Control bytes
    // make a head Binary even when an address follows.
    const struct {
        std::string head;
        DocumentKind kind;
    } cases[] = {
        {"", DocumentKind::Text},
        {"a@example.com\r\n\xD5\xC5\xC8\xFD\n", DocumentKind::Text},
        {"\xEF\xBB\xBF"
         "a@example.com",
         DocumentKind::Text},
        {"\xFF\xFE"
         "a\0",
         DocumentKind::Utf16Le},
        {"\xFE\xFF\0a", DocumentKind::Utf16Be},
        {"%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj", DocumentKind::Pdf},
        {"\xEF\xBB\xBF  \n<!DOCTYPE HTML>\n<html>", DocumentKind::Html},
        {"<?xml version=\"1.0\"?>\n<!-- made --><html xmlns=\"http://www.w3.org/1999/xhtml\">",
         DocumentKind::Html},
        {"<META charset=gbk>", DocumentKind::Html},
        {"<header>not a page</header>", DocumentKind::Text},
        {"From a@example.com Mon Jan  1 00:00:00 2024\nSubject: x\n", DocumentKind::Mail},
        {"Return-Path: <a@example.com>\r\nReceived: from x\r\n\tby y\r\nSubject: hi\r\n\r\nbody",
         DocumentKind::Mail},
        {"From: a@example.com\nhello there\n", DocumentKind::Text},
        {"From the desk of Zhang: call 13800138000 at 10:30\nThanks\n", DocumentKind::Text},
        {"Name: Zhang\nPhone: 13800138000\n\n", DocumentKind::Text},
        {"\x1F\x8B\x08\x00", DocumentKind::Archive},
        {"PK\x05\x06" + std::string(18, '\0'), DocumentKind::Archive},
        {tar, DocumentKind::Archive},
        {std::string("\x7F"
                     "ELF\x02\x01\x01\0",
                     8),
         DocumentKind::Binary},
        {std::string(100, '\x01') + "a@example.com", DocumentKind::Binary},
    };
    for (const auto& c : cases) {
        // Traces the first 40 bytes of the head so that a failure names its case.
        SCOPED_TRACE(c.head.substr(0, 40));
        EXPECT_EQ(SniffHead(c.head), c.kind);
    }
}

// The cases expect the zip part name to match regardless of letter case (Word/Document.xml). An
// epub mimetype, a plain member or a broken zip stays Archive. A compound file with a Book stream
// is a Workbook, and one with a WordDocument stream is Binary.
TEST(DocumentKind, ContainersAreLookedInto) {
    testing::TempDir dir;
    const struct {
        std::string bytes;
        DocumentKind kind;
    } cases[] = {
        {testing::ZipBuilder().Add("Word/Document.xml", "<d/>").Bytes(),
         DocumentKind::Wordprocessing},
        {testing::ZipBuilder().Add("xl/workbook.xml", "<w/>").Bytes(), DocumentKind::Workbook},
        {testing::ZipBuilder()
             .Add("mimetype", "application/vnd.oasis.opendocument.presentation")
             .Bytes(),
         DocumentKind::OpenDocument},
        {testing::ZipBuilder().Add("mimetype", "application/epub+zip").Bytes(),
         DocumentKind::Archive},
        {testing::ZipBuilder().Add("list.txt", "a@example.com").Bytes(), DocumentKind::Archive},
        {"PK\x03\x04 broken", DocumentKind::Archive},
        {testing::biff::CompoundFile({{"Book", "x"}}), DocumentKind::Workbook},
        {testing::biff::CompoundFile({{"WordDocument", "x"}}), DocumentKind::Binary},
    };
    for (const auto& c : cases) {
        // Every case rewrites the same path, and InputFile is opened after the write so that
        // sniffing sees the new bytes.
        testing::WriteFile(dir / "file", c.bytes);
        const InputFile input(dir / "file");
        EXPECT_EQ(SniffDocument(input.fd()), c.kind) << c.bytes.substr(0, 40);
    }
}

}  // namespace
}  // namespace lanxi::document
