/*
 * Packs one question into a fixed record of vopros::Size bytes and reads it back. The question
 * text sits at the start, the four answers follow at 256-byte steps, and the right-answer code and
 * the picture file name come near the end. encode and decode use the same offsets, so a record
 * written by one is read back field for field by the other.
 */
#include "content/question_record.h"

#include "common/short_text.h"

namespace
{
// Answer slot n starts at n × 256, so slot 1 is at 256 and slot 4 at 1024, whose TextCapacity
// bytes end just before CodeOffset.
constexpr int AnswerOffset = 256;
constexpr int CodeOffset = 1280;
constexpr int PictureOffset = 1284;
} // namespace

QString vopros::answer(int slot) const
{
    switch (slot) {
    case 1:
        return answer1;
    case 2:
        return answer2;
    case 3:
        return answer3;
    case 4:
        return answer4;
    default:
        // Slots outside 1..4 read as empty text, and setAnswer ignores them.
        return {};
    }
}

void vopros::setAnswer(int slot, const QString& text)
{
    switch (slot) {
    case 1:
        answer1 = text;
        break;
    case 2:
        answer2 = text;
        break;
    case 3:
        answer3 = text;
        break;
    case 4:
        answer4 = text;
        break;
    default:
        break;
    }
}

QByteArray vopros::encode() const
{
    QByteArray record(Size, '\0');
    char* r = record.data();
    putShortText(r, TextCapacity, question);
    for (int slot = 1; slot <= 4; ++slot)
        putShortText(r + AnswerOffset * slot, TextCapacity, answer(slot));
    putInt32(r + CodeOffset, rightAnswerCode);
    putShortText(r + PictureOffset, PictureCapacity, pictureFile);
    return record;
}

vopros vopros::decode(const char* record)
{
    vopros q;
    q.question = getShortText(record, TextCapacity);
    for (int slot = 1; slot <= 4; ++slot)
        q.setAnswer(slot, getShortText(record + AnswerOffset * slot, TextCapacity));
    q.rightAnswerCode = getInt32(record + CodeOffset);
    q.pictureFile = getShortText(record + PictureOffset, PictureCapacity);
    return q;
}
