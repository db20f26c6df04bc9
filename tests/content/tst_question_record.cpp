/*
 * Checks the fixed-size question record and the small bank files around it. A record encodes to
 * length-prefixed single-byte text fields plus a four-byte answer code and decodes back. Over-long
 * texts and damaged length bytes stay inside their fields, and a bank file is read as whole
 * records with a trailing partial one ignored. The topic-name file, whose last record names the
 * active topic, the line-count file and the error each reader raises for an absent file are
 * checked too, all inside a DataFolder fixture so file names are relative to that folder.
 */
#include "common/errors.h"
#include "common/short_text.h"
#include "content/bank_files.h"
#include "support/data_folder.h"
#include "support/error_of.h"
#include "support/sample_questions.h"

#include <QTest>

namespace
{

// Builds the expected bytes of one length-prefixed field: a length byte, the text, then zero bytes
// up to capacity + 1 in all, so shortField("ab", 255) is 256 bytes starting 2, 'a', 'b'. The
// length goes into one char, so callers pass texts of at most capacity single bytes.
QByteArray shortField(const QByteArray& text, int capacity)
{
    QByteArray field(capacity + 1, '\0');
    field[0] = char(text.size());
    field.replace(1, text.size(), text);
    return field;
}

} // namespace

class TestQuestionRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Five 256-byte text fields (question, then four answers) sit at 0, 256, 512, 768 and 1024,
    // the answer code at 1280 and a 31-byte picture field at 1284; 1284 + 31 ends at 1315, so the
    // 1316-byte size holds one last byte this test leaves unchecked. Each letter takes one byte,
    // so "Что?" has length byte 4.
    void layoutIsByteForByte()
    {
        vopros q;
        q.question = QStringLiteral("Что?");
        q.answer1 = QStringLiteral("а");
        q.answer2 = QStringLiteral("б");
        q.answer3 = QStringLiteral("в");
        q.answer4 = QStringLiteral("ё");
        q.rightAnswerCode = 134;
        q.pictureFile = QStringLiteral("brusok.bmp");
        const QByteArray r = q.encode();
        QCOMPARE(r.size(), 1316);
        QCOMPARE(r.mid(0, 256), shortField("\xD7\xF2\xEE?", 255));
        QCOMPARE(r.mid(256, 256), shortField("\xE0", 255));
        QCOMPARE(r.mid(512, 256), shortField("\xE1", 255));
        QCOMPARE(r.mid(768, 256), shortField("\xE2", 255));
        QCOMPARE(r.mid(1024, 256), shortField("\xB8", 255));
        // 134 is 0x86, written low byte first and followed by three zero bytes.
        QCOMPARE(r.mid(1280, 4), QByteArray("\x86\x00\x00\x00", 4));
        QCOMPARE(r.mid(1284, 31), shortField("brusok.bmp", 30));
        // The same bytes must decode to a record equal to the one encoded.
        QCOMPARE(vopros::decode(r.constData()), q);
    }

    // Encoding cuts each text to its field: 256 question letters keep 255 and a 31-character
    // picture name keeps 30, while 255 answer letters fill their field exactly.
    void fullFieldsAreFilledExactlyAndLongerTextsCut()
    {
        vopros q;
        q.question = QString(256, u'В');
        for (int slot = 1; slot <= 4; ++slot)
            q.setAnswer(slot, QString(255, u'я'));
        q.pictureFile = QString(31, u'p');
        q.rightAnswerCode = 0;
        const vopros back = vopros::decode(q.encode().constData());
        QCOMPARE(back.question, QString(255, u'В'));
        QCOMPARE(back.answer4, QString(255, u'я'));
        QCOMPARE(back.pictureFile, QString(30, u'p'));
        QCOMPARE(back.rightAnswerCode, 0);
    }

    // A length byte larger than its field must not carry decode into the next field. 250 on the
    // 30-byte picture field yields 30 characters. 255 on the question field yields the whole
    // field: the real text, then its zero padding, 255 characters in all.
    void damagedLengthBytesStayInsideTheirFields()
    {
        QByteArray r = makeQuestion(1).encode();
        r[1284] = char(250); // picture name claims more than its 30 bytes
        r[0] = char(255);    // question claims its whole field
        const vopros q = vopros::decode(r.constData());
        QCOMPARE(q.pictureFile.size(), 30);
        QCOMPARE(q.question.size(), 255);
        QVERIFY(q.question.startsWith(QStringLiteral("Вопрос 1")));
    }

    // Three encoded questions plus 100 stray bytes count as 3, since the fragment is shorter than
    // one record, and reading returns just the three written.
    void bankWithATrailingFragmentReadsWholeRecords()
    {
        DataFolder fx;
        const auto questions = makeQuestions(3);
        QByteArray bytes;
        for (const auto& q : questions)
            bytes += q.encode();
        bytes += QByteArray(100, 'x');
        fx.writeFile(QStringLiteral("danye.dat"), bytes);
        QCOMPARE(countBankQuestions(QStringLiteral("danye.dat")), 3);
        QCOMPARE(readQuestions(QStringLiteral("danye.dat")), questions);
    }

    // Each row gives the names written to fat.dat in order and the name expected back: the last
    // one, or an empty string when the file holds no record.
    void activeTopicIsTheLastRecordOfFat_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("active");
        QTest::newRow("empty") << QStringList{} << QString();
        QTest::newRow("one") << QStringList{QStringLiteral("Физика")} << QStringLiteral("Физика");
        QTest::newRow("three") << QStringList{QStringLiteral("а"), QStringLiteral("б"),
                                              QStringLiteral("Ёлки")}
                               << QStringLiteral("Ёлки");
    }

    // Each name is converted with toCp1251 and written as one 256-byte field, the layout
    // readActiveTopicName reads.
    void activeTopicIsTheLastRecordOfFat()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, active);
        DataFolder fx;
        QByteArray bytes;
        for (const auto& n : names)
            bytes += shortField(toCp1251(n), 255);
        fx.writeFile(QStringLiteral("fat.dat"), bytes);
        QCOMPARE(readActiveTopicName(), active);
    }

    // Writing the active topic leaves fat.dat as one 256-byte record and clearing truncates it to
    // zero bytes. kv.dat holds one four-byte little-endian integer: 15 gives 0F 00 00 00 and reads
    // back as 15.
    void fatAndKvAreRewrittenWithOneRecord()
    {
        DataFolder fx;
        writeActiveTopicName(QStringLiteral("Тема"));
        QCOMPARE(fx.readFile(QStringLiteral("fat.dat")), shortField("\xD2\xE5\xEC\xE0", 255));
        clearActiveTopicName();
        QCOMPARE(fx.readFile(QStringLiteral("fat.dat")).size(), 0);
        writeBankLineCount(15);
        QCOMPARE(fx.readFile(QStringLiteral("kv.dat")), QByteArray("\x0F\x00\x00\x00", 4));
        QCOMPARE(readBankLineCount(), 15);
    }

    // In the fresh folder each reader's file is absent, and each must throw AppError with reason
    // FileNotFound and the shared fileError text for that file's full path.
    void missingFilesFailWithTheStandardText()
    {
        DataFolder fx;
        const std::vector<std::pair<std::function<void()>, QString>> reads = {
            {[] { countBankQuestions(QStringLiteral("danye.dat")); }, "danye.dat"},
            {[] { readBankLineCount(); }, "kv.dat"},
            {[] { readActiveTopicName(); }, "fat.dat"}};
        for (const auto& [action, file] : reads) {
            try {
                action();
                // Reaching this line means the read returned without throwing.
                QFAIL("no error");
            } catch (const AppError& e) {
                QCOMPARE(e.reason(), IoText::FileNotFound);
                QCOMPARE(e.text(), fileError(IoText::FileNotFound, fx.path(file)));
            }
        }
    }
};

QTEST_MAIN(TestQuestionRecord)
#include "tst_question_record.moc"
