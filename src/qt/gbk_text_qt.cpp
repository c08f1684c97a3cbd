/*
 * Both conversions pass through UTF-8, the charset helpers doing the GBK half and QString the
 * other; a null pointer becomes a null QString.
 */
#include "qt/gbk_text_qt.h"

#include "text/charset.h"

#include <string_view>

QString qt_from_gbk(const char *gbk) {
    if (gbk == nullptr) return QString();
    std::string utf8 = gbk_to_utf8_or_same(gbk);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string qt_to_gbk(const QString &text) {
    QByteArray utf8 = text.toUtf8();
    return utf8_to_gbk_or_same(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}
