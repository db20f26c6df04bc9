// The program's QR module: libqrencode, loaded when the class window or the answer sheets
// draw their first code.
#include "common/qr_code.h"

#include <qrencode.h>

#include <QtGlobal>

#include <memory>

extern "C" Q_DECL_EXPORT int zachetEncodeQr(const QByteArray* text, QByteArray* modules)
{
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text->constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return 0;
    const int width = code->width;
    modules->resize(qsizetype(width) * width);
    // The lowest bit of each byte says whether the module is dark.
    for (qsizetype i = 0; i < modules->size(); ++i)
        (*modules)[i] = char(code->data[i] & 1);
    return width;
}
