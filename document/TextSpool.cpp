/*
 * Collects a document's text as a TextSink. The text stays in buffer_ until a Put would pass
 * memoryBound_; after that it goes to an unnamed temporary file, written in blocks of about
 * kWriteBlock. Every zero byte in incoming text becomes '\n'. Extract then feeds the whole text to
 * an extractor, from memory or by rewinding and reading the file. It also gives the extractor a
 * read-back callback over those same bytes.
 */
#include "TextSpool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/IoError.h"
#include "base/UnnamedFile.h"
#include "extract/EmailExtractor.h"
#include "extract/MobileExtractor.h"
#include "extract/TextReader.h"

namespace lanxi::document {
namespace {

// What goes to the file at a time once the text has spilled.
constexpr std::size_t kWriteBlock = 1024 * 1024;

}  // namespace

TextSpool::TextSpool(std::size_t memoryBound)
    : memoryBound_(std::max<std::size_t>(memoryBound, 1)) {}

void TextSpool::Put(std::string_view utf8) {
    // The spill happens before the append, so the file receives the earlier text first and keeps
    // the order. Once the file exists, this check is skipped.
    if (!file_ && buffer_.size() + utf8.size() > memoryBound_) Spill();
    const std::size_t at = buffer_.size();
    buffer_.append(utf8);
    char* p = buffer_.data() + at;
    char* const end = buffer_.data() + buffer_.size();
    // Only the bytes just appended are scanned for zeros.
    while ((p = static_cast<char*>(std::memchr(p, 0, static_cast<std::size_t>(end - p)))) !=
           nullptr) {
        *p++ = '\n';
    }
    // Counts every byte put, whether in the file or still buffered; Extract reads back exactly
    // this many.
    size_ += utf8.size();
    // After a spill, small Puts collect in the buffer and are written only once it reaches a whole
    // block.
    if (file_ && buffer_.size() >= kWriteBlock) WriteOut();
}

void TextSpool::Spill() {
    const std::string folder = TemporaryFolder();
    const int fd = OpenUnnamedFile(folder);
    if (fd < 0) {
        throw DocumentError("无法建立暂存文档文字的临时文件（" + folder + "）：" +
                            DescribeErrno(errno));
    }
    file_.Reset(fd);
    WriteOut();
}

void TextSpool::WriteOut() {
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t put = ::write(file_.get(), p, left);
        // Short writes and interrupted writes loop until the whole buffer is out.
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) throw DocumentError("暂存文档文字失败：" + DescribeErrno(errno));
        p += put;
        left -= static_cast<std::size_t>(put);
    }
    buffer_.clear();
    // A single large Put can leave a huge capacity behind. For example, a 5 MiB Put is freed here
    // and replaced by one block's reservation.
    if (buffer_.capacity() > 2 * kWriteBlock) {
        std::string().swap(buffer_);
        buffer_.reserve(kWriteBlock);
    }
}

template <class MakeExtractor>
void TextSpool::Extract(MakeExtractor makeExtractor) {
    if (!file_) {
        // While nothing has spilled, read-back copies straight from buffer_. Empty text is never
        // fed.
        const std::string& text = buffer_;
        auto extractor = makeExtractor([&text](std::uint64_t offset, char* out, std::size_t n) {
            std::memcpy(out, text.data() + offset, n);
        });
        if (!text.empty()) extractor.Feed(text.data(), text.size(), false);
        return;
    }
    // The rest of the buffer is written first, so the file holds all size_ bytes before it is read
    // from its start.
    WriteOut();
    if (::lseek(file_.get(), 0, SEEK_SET) < 0) {
        throw DocumentError("暂存文档文字失败：" + DescribeErrno(errno));
    }
    TextReader reader(file_.get(), TextReader::WholeFile{size_});
    auto extractor = makeExtractor([&reader](std::uint64_t offset, char* out, std::size_t n) {
        reader.ReadAt(offset, out, n);
    });
    FeedAll(reader, extractor);
}

void TextSpool::ExtractEmails(ItemSink& sink) {
    Extract([&sink](EmailExtractor::ReadBack readBack) {
        return EmailExtractor(sink, std::move(readBack), EmailExtractor::Text::Utf8);
    });
}

void TextSpool::ExtractMobiles(ItemSink& sink) {
    Extract([&sink](const EmailExtractor::ReadBack&) { return MobileExtractor(sink); });
}

}  // namespace lanxi::document
