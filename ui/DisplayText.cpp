#include "DisplayText.h"

#include <QFile>
#include <QStringDecoder>

namespace lanxi::ui {
namespace {

// Length of the valid UTF-8 sequence at `p`, or 0.
std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t left) {
    const unsigned char c = p[0];
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char min2 = 0x80;
    unsigned char max2 = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) min2 = 0xA0;
        if (c == 0xED) max2 = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) min2 = 0x90;
        if (c == 0xF4) max2 = 0x8F;
    } else {
        return 0;
    }
    if (left < n) return 0;
    if (p[1] < min2 || p[1] > max2) return 0;
    for (std::size_t i = 2; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
    }
    return n;
}

}  // namespace

QString DisplayText(const std::string& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    QString text;
    std::size_t i = 0;
    while (i < size) {
        std::size_t start = i;
        while (i < size) {
            const std::size_t n = Utf8SequenceLength(data + i, size - i);
            if (n == 0) break;
            i += n;
        }
        text += QString::fromUtf8(bytes.data() + start, static_cast<qsizetype>(i - start));
        if (i == size) break;
        start = i;
        while (i < size && Utf8SequenceLength(data + i, size - i) == 0) ++i;
        // A lead byte of code page 936 takes the next byte with it even when
        // that byte alone would start valid UTF-8.
        std::size_t end = start;
        while (end < i) end += (data[end] >= 0x81 && data[end] <= 0xFE && end + 1 < size) ? 2 : 1;
        i = end;
        QStringDecoder gbk("GB18030");
        text += gbk.isValid()
                    ? QString(gbk(
                          QByteArrayView(bytes.data() + start, static_cast<qsizetype>(i - start))))
                    : QString(static_cast<qsizetype>(i - start), QChar::ReplacementCharacter);
    }
    return text;
}

std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace lanxi::ui
