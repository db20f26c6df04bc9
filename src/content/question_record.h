#pragma once

#include <QByteArray>
#include <QString>

// One question with four answers, as stored in "danye.dat" and the topic files.
struct vopros {
    static constexpr int Size = 1316;
    static constexpr int TextCapacity = 255;
    static constexpr int PictureCapacity = 30;

    QString question;
    QString answer1;
    QString answer2;
    QString answer3;
    QString answer4;
    // Decimal digits = numbers of the correct answers, ascending: 4, 134.
    qint32 rightAnswerCode = 0;
    // A BMP file in the data folder, or exactly "n" for no picture.
    QString pictureFile;

    QString answer(int slot) const; // slot 1..4
    void setAnswer(int slot, const QString& text);
    bool hasPicture() const { return pictureFile != QStringLiteral("n"); }

    QByteArray encode() const;
    static vopros decode(const char* record);

    bool operator==(const vopros&) const = default;
};
