/*
 * Pulls the text out of a mail or mbox file. ReadMailText checks the depth, starts GMime once and
 * parses message after message into one MailReader. The reader writes the address headers and
 * subject as lines, then walks the MIME tree. Text parts are spooled with their transfer encoding
 * undone and read as HTML or plain text. Other parts, except media and signatures, are spooled and
 * handed to the attachment reader one container level deeper. Each spooled part counts in an
 * UnpackBudget shared with any enclosing container on the thread.
 */
#include "MailText.h"

#include <gmime/gmime.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "CharsetDecoder.h"
#include "ContainerLimits.h"
#include "HtmlText.h"
#include "SinkBuffer.h"
#include "SpoolFile.h"
#include "base/TextEncoding.h"

namespace lanxi::document {
namespace {

// A Ref drops its GObject reference when it leaves scope, also when a DocumentError is thrown.
struct Unref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <class T>
using Ref = std::unique_ptr<T, Unref>;

void InitGmime() {
    static std::once_flag once;
    // call_once runs g_mime_init once per process, whatever the threads.
    std::call_once(once, [] { g_mime_init(); });
}

// Headers in raw 8-bit, which GMime decodes with these when they are not
// UTF-8: mail from Chinese Windows sends GBK, a subset of GB18030.
GMimeParserOptions* ParserOptions() {
    // Built once and kept for the life of the process, so every parse shares it. The charset list
    // ends in nullptr, as GMime's array parameter expects.
    static GMimeParserOptions* options = [] {
        GMimeParserOptions* made = g_mime_parser_options_new();
        const char* charsets[] = {"utf-8", "gb18030", nullptr};
        g_mime_parser_options_set_fallback_charsets(made, charsets);
        return made;
    }();
    return options;
}

bool IsOfType(GMimeObject* object, const char* type, const char* subtype = "*") {
    GMimeContentType* contentType = g_mime_object_get_content_type(object);
    return contentType != nullptr && g_mime_content_type_is_type(contentType, type, subtype);
}

// Parts that are never documents: what a reader of members would only
// find no text in.
bool IsNeverADocument(GMimeObject* part) {
    return IsOfType(part, "image") || IsOfType(part, "audio") || IsOfType(part, "video") ||
           IsOfType(part, "application", "pgp-signature") ||
           IsOfType(part, "application", "pkcs7-signature") ||
           IsOfType(part, "application", "x-pkcs7-signature");
}

class MailReader {
public:
    MailReader(TextSink& sink, const MemberReader& attachments, int depth)
        : out_(sink), attachments_(attachments), depth_(depth) {}

    // A body sits one level below its message. The top body is at 1 and its children at 2, and a
    // message attached among them has its body at 3.
    void Message(GMimeMessage* message, int nesting) {
        Headers(message);
        if (GMimeObject* body = g_mime_message_get_mime_part(message)) Part(body, nesting + 1);
    }

    void Flush() { out_.Flush(); }

private:
    void Line(const char* text) {
        // A header that is null, empty or not valid UTF-8 is left out whole. A kept one stands on
        // a line of its own.
        if (text == nullptr) return;
        const std::string_view view(text);
        if (view.empty() || ValidUtf8Length(view) != view.size()) return;
        out_.EndLine();
        out_.Append(view);
        out_.EndLine();
    }

    void Addresses(InternetAddressList* list) {
        if (list == nullptr) return;
        const int count = internet_address_list_length(list);
        for (int i = 0; i < count; ++i) {
            InternetAddress* address = internet_address_list_get_address(list, i);
            // Groups are opened and their members listed. Each mailbox gives "Name <addr>", or
            // "<addr>" when it has no name.
            if (INTERNET_ADDRESS_IS_GROUP(address)) {
                Addresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)));
                continue;
            }
            const char* name = internet_address_get_name(address);
            const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
            std::string line =
                name != nullptr && *name != '\0' ? std::string(name) + " <" : std::string("<");
            line += addr != nullptr ? addr : "";
            line += ">";
            Line(line.c_str());
        }
    }

    void Headers(GMimeMessage* message) {
        // From, Sender, Reply-To, To, Cc and Bcc, in that order, then the subject.
        for (GMimeAddressType type :
             {GMIME_ADDRESS_TYPE_FROM, GMIME_ADDRESS_TYPE_SENDER, GMIME_ADDRESS_TYPE_REPLY_TO,
              GMIME_ADDRESS_TYPE_TO, GMIME_ADDRESS_TYPE_CC, GMIME_ADDRESS_TYPE_BCC}) {
            Addresses(g_mime_message_get_addresses(message, type));
        }
        Line(g_mime_message_get_subject(message));
    }

    void Part(GMimeObject* part, int nesting) {
        // Every multipart and every attached message adds a level, and past kMaxMailNesting the
        // whole mail fails. Objects of any other kind are skipped.
        if (nesting > kMaxMailNesting) {
            throw DocumentError("邮件的层次超过 " + std::to_string(kMaxMailNesting) + " 层");
        }
        if (GMIME_IS_MULTIPART(part)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(part);
            const int count = g_mime_multipart_get_count(multipart);
            for (int i = 0; i < count; ++i)
                Part(g_mime_multipart_get_part(multipart, i), nesting + 1);
        } else if (GMIME_IS_MESSAGE_PART(part)) {
            GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(part));
            if (inner != nullptr) Message(inner, nesting);
        } else if (GMIME_IS_PART(part)) {
            Leaf(GMIME_PART(part));
        }
    }

    void Leaf(GMimePart* part) {
        GMimeObject* object = GMIME_OBJECT(part);
        const bool text = IsOfType(object, "text");
        // Media and signatures are dropped before spooling, so they cost nothing against the
        // budget. Text parts are never dropped.
        if (!text && IsNeverADocument(object)) return;
        UniqueFd spool = Unpack(part);
        if (text) {
            const char* charset = g_mime_object_get_content_type_parameter(object, "charset");
            // With no charset parameter the label is empty. The choice is then left to the byte
            // order mark and detection, or for HTML to the page's own declaration.
            const std::string_view label = charset != nullptr ? charset : "";
            out_.EndLine();
            if (IsOfType(object, "text", "html")) {
                ReadHtmlText(spool.get(), out_, label);
            } else {
                ReadCharsetText(spool.get(), label, out_);
            }
            return;
        }
        const char* filename = g_mime_part_get_filename(part);
        const std::string name = filename != nullptr ? filename : "附件";
        out_.EndLine();
        try {
            attachments_(spool.get(), name, depth_ + 1, out_);
        } catch (const DocumentError& error) {
            // Only a DocumentError is rewrapped, with the attachment's name before its reason.
            // Other exceptions pass through unchanged.
            throw DocumentError("邮件附件“" + name + "”：" + error.what());
        }
    }

    // The part's content with its transfer encoding undone.
    UniqueFd Unpack(GMimePart* part) {
        // The stream does not own the spool descriptor, which stays with the returned UniqueFd.
        // The size is the descriptor's offset after writing, and the rewind leaves it at 0 for the
        // reader. A part with no content still counts as a member of size 0.
        UniqueFd spool = OpenSpoolFile();
        GMimeDataWrapper* content = g_mime_part_get_content(part);
        if (content != nullptr) {
            Ref<GMimeStream> stream(g_mime_stream_fs_new(spool.get()));
            g_mime_stream_fs_set_owner(GMIME_STREAM_FS(stream.get()), FALSE);
            if (g_mime_data_wrapper_write_to_stream(content, stream.get()) < 0 ||
                g_mime_stream_flush(stream.get()) != 0) {
                throw DocumentError("无法写出邮件的附件");
            }
        }
        const off_t size = ::lseek(spool.get(), 0, SEEK_CUR);
        budget_.CountMember();
        budget_.CountBytes(size > 0 ? static_cast<std::uint64_t>(size) : 0);
        ::lseek(spool.get(), 0, SEEK_SET);
        return spool;
    }

    SinkBuffer out_;
    const MemberReader& attachments_;
    int depth_;
    // Joins the budget of any container being read around this mail on the same thread, or opens
    // one.
    UnpackBudget budget_;
};

// A file that starts with "From " is taken as an mbox; one shorter than 5 bytes is not.
bool IsMailbox(int fd) {
    char start[5] = {};
    return ReadAt(fd, start, sizeof start, 0) == sizeof start &&
           std::string_view(start, sizeof start) == "From ";
}

}  // namespace

void ReadMailText(int fd, TextSink& sink, const MemberReader& attachments, int depth) {
    CheckContainerDepth(depth);
    InitGmime();
    const bool mailbox = IsMailbox(fd);
    // The GMime stream reads from the descriptor's current offset, so the offset is set back to
    // the start first.
    if (::lseek(fd, 0, SEEK_SET) < 0) throw DocumentError("邮件无法读取");
    Ref<GMimeStream> stream(g_mime_stream_fs_new(fd));
    g_mime_stream_fs_set_owner(GMIME_STREAM_FS(stream.get()), FALSE);
    Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    g_mime_parser_set_format(parser.get(), mailbox ? GMIME_FORMAT_MBOX : GMIME_FORMAT_MESSAGE);
    MailReader reader(sink, attachments, depth);
    int messages = 0;
    // A plain message is parsed once. An mbox goes on until the stream ends, and a message that
    // fails to parse stops the loop while keeping what came before.
    do {
        Ref<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), ParserOptions()));
        if (!message) break;
        ++messages;
        reader.Message(message.get(), 0);
    } while (mailbox && !g_mime_parser_eos(parser.get()));
    // Only a file yielding no message at all is an error.
    if (messages == 0) throw DocumentError("邮件已损坏，无法读取");
    reader.Flush();
}

}  // namespace lanxi::document
