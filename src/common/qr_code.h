#pragma once

#include <QByteArray>

#include <utility>

// A QR code as its modules, row after row, without the quiet zone around it.
class QrCode
{
public:
    QrCode() = default;
    QrCode(int width, QByteArray modules) : width_(width), modules_(std::move(modules)) {}

    // Modules on a side; 0 for no code.
    int width() const { return width_; }
    bool isNull() const { return width_ <= 0; }
    bool dark(int x, int y) const { return modules_.at(qsizetype(y) * width_ + x) != 0; }

private:
    int width_ = 0;
    QByteArray modules_;
};

// The QR module, loaded by name when the first code is drawn:
//   extern "C" int zachetEncodeQr(const QByteArray* text, QByteArray* modules)
// encodes `text` in byte mode at error correction level M, fills `modules` with a byte per
// module (1 dark, 0 light) and answers the width, or 0 when the text does not fit a code.
using EncodeQr = int (*)(const QByteArray* text, QByteArray* modules);
inline constexpr char EncodeQrName[] = "zachetEncodeQr";

// The QR code of `text`; a null code when the text does not fit one. Only the class window
// and the answer sheets draw codes, so the encoder is a module loaded on first use and a
// start does not load the encoding library. Fails with AppError "File not found" naming the
// module when it is missing.
QrCode encodeQrCode(const QByteArray& text);
