#include "classroom/qr_image.h"

#include "common/errors.h"
#include "common/qr_code.h"

QImage qrImage(const QString& text, int scale)
{
    QrCode code;
    try {
        code = encodeQrCode(text.toUtf8());
    } catch (const AppError&) {
        // Without the QR module the pupils type the address shown beside the code.
        return {};
    }
    if (code.isNull())
        return {};
    // Readers need four modules of white around the code.
    constexpr int Quiet = 4;
    const int modules = code.width() + 2 * Quiet;
    QImage image(modules * scale, modules * scale, QImage::Format_Mono);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    image.fill(1);
    for (int y = 0; y < code.width(); ++y)
        for (int x = 0; x < code.width(); ++x) {
            if (!code.dark(x, y))
                continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    image.setPixel((x + Quiet) * scale + dx, (y + Quiet) * scale + dy, 0);
        }
    return image;
}
