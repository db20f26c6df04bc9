// The handler boundary: whatever a handler throws ends that handler with an error box and
// nothing else; the next handler runs as usual.

#include "common/handler.h"

#include <QStringList>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace
{

class RecordedBoxes : public MessageBoxes
{
public:
    void error(const QString& text) override { errors.append(text); }
    void information(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    void questionYesOnly(const QString&) override {}
    QStringList errors;
};

} // namespace

class TestHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setMessageBoxes(&boxes_); }
    void cleanup()
    {
        setMessageBoxes(nullptr);
        boxes_.errors.clear();
    }

    void anyFailure_showsOneBox_abandonsTheRest_data();
    void anyFailure_showsOneBox_abandonsTheRest();

private:
    RecordedBoxes boxes_;
};

void TestHandler::anyFailure_showsOneBox_abandonsTheRest_data()
{
    QTest::addColumn<std::function<void()>>("fail");
    QTest::addColumn<QString>("box");

    QTest::newRow("program's own")
        << std::function<void()>([] { throw AppError(IoText::FileNotFound); })
        << IoText::FileNotFound;
    QTest::newRow("out of memory")
        << std::function<void()>([] { throw std::bad_alloc(); }) << OutOfMemoryMessage;
    QTest::newRow("array length") << std::function<void()>([] {
        throw std::bad_array_new_length();
    }) << OutOfMemoryMessage;
    QTest::newRow("standard") << std::function<void()>([] {
        throw std::length_error("vector::reserve");
    }) << QStringLiteral("Внутренняя ошибка программы: vector::reserve\n\rДействие прервано.");
    QTest::newRow("anything") << std::function<void()>([] {
        throw 42;
    }) << QStringLiteral("Внутренняя ошибка программы.\n\rДействие прервано.");
}

void TestHandler::anyFailure_showsOneBox_abandonsTheRest()
{
    QFETCH(std::function<void()>, fail);
    QFETCH(QString, box);

    bool before = false;
    bool after = false;
    QVERIFY(!guarded([&] {
        before = true;
        fail();
        after = true;
    }));
    QVERIFY(before);
    QVERIFY(!after);
    QCOMPARE(boxes_.errors, QStringList{box});

    // The program goes on: the next action runs and shows nothing.
    QVERIFY(guarded([&] { after = true; }));
    QVERIFY(after);
    QCOMPARE(boxes_.errors.size(), 1);
}

QTEST_GUILESS_MAIN(TestHandler)
#include "tst_handler.moc"
