/*
 * Looks up the QR encoder in the program's module folders and wraps its output in a QrCode.
 */
#include "common/qr_code.h"

#include "common/errors.h"
#include "common/module_loader.h"

QrCode encodeQrCode(const QByteArray& text)
{
    const QStringList folders = programModuleFolders();
    const auto encode = reinterpret_cast<EncodeQr>(
        moduleFunction(folders, QStringLiteral("zachet_qr"), EncodeQrName));
    if (!encode)
        throw AppError(IoText::FileNotFound,
                       folders.value(0) + QStringLiteral("/zachet_qr" ZACHET_MODULE_SUFFIX));
    QByteArray modules;
    const int width = encode(&text, &modules);
    // A width that disagrees with the module count gives a null code, so dark() never reads past
    // the data.
    if (width <= 0 || modules.size() != qsizetype(width) * width)
        return {};
    return {width, modules};
}
