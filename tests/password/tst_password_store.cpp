/*
 * Checks the password store on its own, without any window. It covers the byte shift that hides
 * the password, and the 22-byte "par.dat" record that storePassword writes and readStoredPassword
 * reads back. It also covers how a bad length byte is reported. Last comes resetPasswordCommand,
 * which asks on a text stream before writing an empty password. Each test that touches files works
 * inside a DataFolder of its own.
 */
#include "common/short_text.h"
#include "password/password_store.h"
#include "support/data_folder.h"
#include "support/error_of.h"

#include <QDir>
#include <QTextStream>

#include <QTest>

class TestPasswordStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shiftIsModulo256_data()
    {
        QTest::addColumn<QByteArray>("clear");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QByteArray>("shifted");
        // Each row is checked both ways: shifting the clear bytes gives the shifted ones, and
        // unshifting gives them back.
        QTest::newRow("empty") << QByteArray() << 7 << QByteArray();
        QTest::newRow("ascii") << QByteArray("abc") << 1 << QByteArray("bcd");
        // Addition wraps modulo 256: 0xFA + 10 = 0x104 keeps 0x04, and 0xFF + 10 = 0x109 keeps
        // 0x09.
        QTest::newRow("wraps past 255") << QByteArray("\xFA\xFF") << 10 << QByteArray("\x04\x09");
        // 1 + 255 = 256 wraps to a single zero byte; the explicit size keeps that byte in the
        // QByteArray.
        QTest::newRow("shift 255") << QByteArray("\x01") << 255 << QByteArray("\x00", 1);
    }

    void shiftIsModulo256()
    {
        QFETCH(QByteArray, clear);
        QFETCH(int, amount);
        QFETCH(QByteArray, shifted);
        QCOMPARE(ShiftText(clear, amount), shifted);
        QCOMPARE(UnshiftText(shifted, amount), clear);
    }

    void storedRecordIsTwentyTwoBytes()
    {
        DataFolder fx;
        storePassword(QStringLiteral("Яблоко"));
        const QByteArray r = fx.readFile(QStringLiteral("par.dat"));
        // One length byte, a 20-byte field and one final byte make 22.
        QCOMPARE(r.size(), 22);
        // The length counts Windows-1251 bytes, one per letter here, so six.
        QCOMPARE(int(r[0]), 6);
        // Bytes 1 to 6 hold the Windows-1251 text shifted by passwordShift().
        QCOMPARE(r.mid(1, 6), ShiftText(toCp1251(QStringLiteral("Яблоко")), passwordShift()));
        QCOMPARE(int(r[21]), 0);
        // Reading back unshifts the bytes and returns them in Windows-1251, not as a QString.
        QCOMPARE(readStoredPassword(), toCp1251(QStringLiteral("Яблоко")));
    }

    void aLongPasswordKeepsItsFirstTwentyCharacters()
    {
        DataFolder fx;
        storePassword(QStringLiteral("abcdefghijklmnopqrstuvwxy"));
        // A 25-character password is cut to its first 20 when stored.
        QCOMPARE(readStoredPassword(), QByteArray("abcdefghijklmnopqrst"));
    }

    void anEmptyPasswordIsALengthByteOfZero()
    {
        DataFolder fx;
        storePassword(QString());
        // An empty password shifts nothing, so the whole record is zeros.
        QCOMPARE(fx.readFile(QStringLiteral("par.dat")), QByteArray(22, '\0'));
        QVERIFY(passwordMatches(QString(), readStoredPassword()));
        // A single blank is not the same as an empty entry.
        QVERIFY(!passwordMatches(QStringLiteral(" "), readStoredPassword()));
    }

    void aLengthByteBeyondTheFieldIsReportedAsDamage_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("damaged");
        // 20 fills the field exactly and is the largest length read as sound; anything above it
        // counts as damage.
        QTest::newRow("20, the whole field") << 20 << false;
        QTest::newRow("21") << 21 << true;
        QTest::newRow("200") << 200 << true;
    }

    void aLengthByteBeyondTheFieldIsReportedAsDamage()
    {
        QFETCH(int, length);
        QFETCH(bool, damaged);
        DataFolder fx;
        QByteArray r(22, 'x');
        r[0] = char(length);
        fx.writeFile(QStringLiteral("par.dat"), r);
        // The damage message joins its lines with "\n\r" and names the reset command to run in the
        // data folder.
        const QString expected =
            damaged ? QStringLiteral("Файл \"par.dat\" повреждён: пароль прочитать нельзя.\n\r"
                                     "Владелец папки данных может записать пустой пароль "
                                     "командой\n\rzachet --reset-password\n\r"
                                     "запущенной в папке данных.")
                    : QString();
        // A sound record raises nothing, so errorOf gives an empty text.
        QCOMPARE(errorOf([] { readStoredPassword(); }), expected);
        // Reading never rewrites the file, damaged or not.
        QCOMPARE(fx.readFile(QStringLiteral("par.dat")), r);
    }

    void resetPasswordAsksOnTheTerminal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("reset");
        QTest::newRow("да") << QStringLiteral("да\n") << true;
        // The answer is trimmed and matched without regard to case.
        QTest::newRow("YES with blanks") << QStringLiteral("  YES \n") << true;
        QTest::newRow("нет") << QStringLiteral("нет\n") << false;
        QTest::newRow("just Enter") << QStringLiteral("\n") << false;
        // Input that ends with no line at all is a refusal, as is a bare Enter.
        QTest::newRow("end of input") << QString() << false;
        // About a million blanks after да with no line end: the answer is refused even though it
        // begins with да.
        QTest::newRow("a line without end")
            << QStringLiteral("да") + QString(1 << 20, u' ') << false;
    }

    void resetPasswordAsksOnTheTerminal()
    {
        QFETCH(QString, typed);
        QFETCH(bool, reset);
        DataFolder fx;
        QByteArray damaged(22, 'x');
        // A length byte of 99 makes the record damaged, and the command overwrites it regardless.
        damaged[0] = char(99);
        fx.writeFile(QStringLiteral("par.dat"), damaged);

        QString input = typed;
        QString output;
        QString errors;
        QTextStream in(&input);
        QTextStream out(&output);
        QTextStream err(&errors);
        // Exit status 0 after writing, 1 after refusing.
        QCOMPARE(resetPasswordCommand(in, out, err), reset ? 0 : 1);
        QVERIFY(output.contains(QStringLiteral("Продолжить? (да/нет)")));
        // The question names the current folder, where the empty record will be written.
        QVERIFY(output.contains(QDir::currentPath()));
        QVERIFY(errors.isEmpty());
        if (reset) {
            // On yes, the record becomes 22 zero bytes, which is the empty password.
            QCOMPARE(fx.readFile(QStringLiteral("par.dat")), QByteArray(22, '\0'));
            QCOMPARE(readStoredPassword(), QByteArray());
        } else {
            QVERIFY(output.contains(QStringLiteral("Отменено, файл не изменён.")));
            QCOMPARE(fx.readFile(QStringLiteral("par.dat")), damaged);
        }
    }

    void resetPasswordWritesAMissingFile()
    {
        // A forgotten password with "par.dat" gone altogether is recovered the same way.
        DataFolder fx;
        QString input = QStringLiteral("да\n");
        QString output;
        QTextStream in(&input);
        QTextStream out(&output);
        // Errors go to the same string as output; only the exit status and the file are checked.
        QTextStream err(&output);
        QCOMPARE(resetPasswordCommand(in, out, err), 0);
        QCOMPARE(fx.readFile(QStringLiteral("par.dat")), QByteArray(22, '\0'));
    }
};

QTEST_GUILESS_MAIN(TestPasswordStore)
#include "tst_password_store.moc"
