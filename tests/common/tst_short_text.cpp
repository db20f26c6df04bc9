/*
 * Tests the CP1251 text helpers. They convert text both ways and list the characters the code page
 * cannot store. putShortText writes and getShortText reads a fixed field of one length byte
 * followed by up to capacity bytes. 32-bit integers are stored little-endian. Characters outside
 * the code page become '?', so a text round-trips only when it has none.
 */
#include "common/short_text.h"

#include <QTest>

class TestShortText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyByteSurvivesARoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        // All 256 byte values must turn into characters and back unchanged, so no byte is lost
        // either way.
        QCOMPARE(toCp1251(fromCp1251(all)), all);
    }

    void cyrillic_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("А..я") << QStringLiteral("АБВЮЯабвюя")
                              << QByteArray("\xC0\xC1\xC2\xDE\xDF\xE0\xE1\xE2\xFE\xFF");
        QTest::newRow("ё Ё") << QStringLiteral("ёЁ") << QByteArray("\xB8\xA8");
        QTest::newRow("№ « » —") << QStringLiteral("№«»—") << QByteArray("\xB9\xAB\xBB\x97");
        QTest::newRow("outside the code page") << QStringLiteral("a中b😀c") << QByteArray("a?b?c");
    }

    void cyrillic()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toCp1251(text), bytes);
        // A row containing '?' has lost characters, so only the other rows are converted back.
        if (!bytes.contains('?'))
            QCOMPARE(fromCp1251(bytes), text);
    }

    void unstorableCharactersAreNamedOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unstorable");
        QTest::newRow("Russian, ё, №, «»") << QStringLiteral("Ёжик № «5» — ok") << QString();
        QTest::newRow("a question mark is stored") << QStringLiteral("Что?") << QString();
        // Each unstorable character is named once, in the order it first appears. In the next row
        // that gives 中 and then ½.
        QTest::newRow("emoji, twice") << QStringLiteral("😀 и 😀") << QStringLiteral("😀");
        QTest::newRow("Chinese and ½") << QStringLiteral("中 ½ 中") << QStringLiteral("中½");
        // A lone high surrogate cannot be stored either, and it is named as itself.
        QTest::newRow("a lone surrogate") << QString(QChar(0xD83D)) << QString(QChar(0xD83D));
    }

    void unstorableCharactersAreNamedOnce()
    {
        QFETCH(QString, text);
        QFETCH(QString, unstorable);
        QCOMPARE(unstorableCharacters(text), unstorable);
        QCOMPARE(unstorableNameQuestion(text, QStringLiteral("имени")).has_value(),
                 !unstorable.isEmpty());
    }

    void storingCutsToCapacityAndLeavesTheRestOfTheField()
    {
        char field[1 + 10];
        std::fill(std::begin(field), std::end(field), 'x');
        // The text has 12 characters and the field holds 10, so the length byte becomes 10 and the
        // stored text ends two characters early.
        putShortText(field, 10, QStringLiteral("Привет, мир!"));
        QCOMPARE(int(static_cast<unsigned char>(field[0])), 10);
        QCOMPARE(getShortText(field, 10), QStringLiteral("Привет, ми"));

        // A shorter text rewrites only the length byte and its own bytes, and the bytes after them
        // keep the old text.
        putShortText(field, 10, QStringLiteral("Да"));
        QCOMPARE(int(field[0]), 2);
        QCOMPARE(field[3], char(0xE8)); // the "и" of the longer text stays behind
        QCOMPARE(getShortText(field, 10), QStringLiteral("Да"));
    }

    void aDamagedLengthByteIsClampedToTheCapacity()
    {
        // The length byte says 200, more than the capacity of 5, so reading stops at 5 bytes and
        // stays within the field.
        char field[1 + 5] = {char(200), 'a', 'b', 'c', 'd', 'e'};
        QCOMPARE(getShortText(field, 5), QStringLiteral("abcde"));
    }

    void shortTextIsWhatAFieldGivesBack()
    {
        // shortText applies the same cut at capacity and the same '?' replacement as a field, with
        // no buffer needed.
        QCOMPARE(shortText(QString(300, u'я'), 255), QString(255, u'я'));
        QCOMPARE(shortText(QStringLiteral("中"), 5), QStringLiteral("?"));
    }

    void integersAreLittleEndian()
    {
        char bytes[4];
        // 134 is 0x86 and is stored low byte first. -2 is the two's complement FFFFFFFE, also
        // stored low byte first.
        putInt32(bytes, 134);
        QCOMPARE(QByteArray(bytes, 4), QByteArray("\x86\x00\x00\x00", 4));
        putInt32(bytes, -2);
        QCOMPARE(QByteArray(bytes, 4), QByteArray("\xFE\xFF\xFF\xFF", 4));
        QCOMPARE(getInt32(bytes), -2);
    }
};

QTEST_GUILESS_MAIN(TestShortText)
#include "tst_short_text.moc"
