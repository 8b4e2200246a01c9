/*
 * Converts between the 8-bit texts of map files and QString, choosing UTF-8 or Latin-1 for each
 * text as a whole.
 */
#include "desk/display/qt/map_text.h"

#include <QStringDecoder>

namespace quill {

QString map_text(const std::string& text)
{
    bool ascii = true;
    for (unsigned char c : text)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    // The decoder gives UTF-8 the first try: bytes C3 A9 become one é, not two characters.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    if (utf8.hasError())
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    return decoded;
}

std::string map_bytes(const QString& text)
{
    // One euro sign (U+20AC) turns the whole text to UTF-8.
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return text.toStdString();
    return text.toLatin1().toStdString();
}

}  // namespace quill
