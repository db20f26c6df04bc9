#include "common/stretch_crc.h"

#include <QByteArray>
#include <QTest>

#include <utility>
#include <vector>

namespace
{

// Bit by bit, as the standards define them: nothing shared with the code under test.
template <quint32 Poly, quint32 Mask> quint32 reference(const char* data, qsizetype size)
{
    quint32 c = Mask;
    for (qsizetype i = 0; i < size; ++i) {
        c ^= quint8(data[i]);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ Poly : c >> 1;
    }
    return c ^ Mask;
}
constexpr auto Crc32 = reference<0xEDB88320u, 0xFFFFFFFFu>;
constexpr auto Crc16 = reference<0x8408u, 0xFFFFu>;

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 20261216u;
    for (char& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = char(state >> 24);
    }
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(CrcKind)

class TestStretchCrc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theStandardsCheckValues()
    {
        QCOMPARE(Crc32("123456789", 9), 0xCBF43926u);
        QCOMPARE(Crc16("123456789", 9), quint32(qChecksum(QByteArrayView("123456789"))));
        StretchCrc crc32(Crc32Zip, "123456789", 9, Crc32);
        QCOMPARE(crc32.of(0, 9), 0xCBF43926u);
        QCOMPARE(crc32.of(2, 9), Crc32("3456789", 7)); // behind the summed bytes
    }

    // Stretches in the order a reader of damaged records asks for them: ahead, overlapping
    // what was summed, behind it, nested, empty, and the whole.
    void everyStretchAgreesWithADirectSum_data()
    {
        QTest::addColumn<CrcKind>("kind");
        QTest::newRow("CRC-32") << Crc32Zip;
        QTest::newRow("CRC-16") << Crc16Iso3309;
    }
    void everyStretchAgreesWithADirectSum()
    {
        QFETCH(CrcKind, kind);
        const auto direct = kind.width == 32 ? Crc32 : Crc16;
        const QByteArray bytes = noise(5000);
        StretchCrc sums(kind, bytes.constData(), bytes.size(), direct);
        std::vector<std::pair<qsizetype, qsizetype>> stretches{
            {0, 100},     {50, 4000},   {10, 20},   {4000, 5000}, {0, 5000},
            {4999, 5000}, {3000, 3000}, {255, 257}, {256, 512},   {1, 4999}};
        quint32 state = 7;
        for (int i = 0; i < 300; ++i) {
            state = state * 1103515245u + 12345u;
            const qsizetype a = qsizetype(state % 5001);
            state = state * 1103515245u + 12345u;
            const qsizetype b = qsizetype(state % 5001);
            stretches.emplace_back(std::min(a, b), std::max(a, b));
        }
        for (const auto& [begin, end] : stretches)
            QVERIFY2(sums.of(begin, end) == direct(bytes.constData() + begin, end - begin),
                     qPrintable(QStringLiteral("%1..%2").arg(begin).arg(end)));
    }

    // Headers every nine bytes over the first half, each claiming half the buffer: summed
    // one by one they would come to some 29,000 times the buffer.
    void overlappingClaimsCostInProportionToTheBuffer()
    {
        constexpr qsizetype Size = 1024 * 1024;
        constexpr qsizetype Claim = Size / 2;
        const QByteArray bytes = noise(Size);
        StretchCrc sums(Crc32Zip, bytes.constData(), bytes.size(), Crc32);
        for (qsizetype at = 0; at + Claim <= Size; at += 9) {
            const quint32 sum = sums.of(at, at + Claim);
            if (at % 9000 == 0)
                QCOMPARE(sum, Crc32(bytes.constData() + at, Claim));
        }
        QVERIFY2(sums.bytesSummed() < 100 * Size, qPrintable(QString::number(sums.bytesSummed())));
    }
};

QTEST_GUILESS_MAIN(TestStretchCrc)
#include "tst_stretch_crc.moc"
