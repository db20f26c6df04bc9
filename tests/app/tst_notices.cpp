/*
 * Checks the notice dialogs that derive from NoticeDialog against their design. For each row, the
 * named window is fetched through programWindow after the program has started in init. It must
 * cast to NoticeDialog and match the title, size, font pixel size and frame of its read-only
 * Memo1, and have a default OKBtn. showNotice then runs under a modal script that clicks OKBtn,
 * and it must return Accepted.
 */
#include "app/program.h"
#include "common/notice_dialog.h"
#include "password/wrong_password_notice.h"
#include "settings/settings_notice.h"
#include "support/app_fixture.h"
#include "testing/count_notice.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// The notices share one base; each keeps its designed frame and closes on "OK" alone.
class TestNotices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        fx_ = std::make_unique<AppFixture>();
        fx_->installFreshData();
        fx_->start();
    }

    void cleanup() { fx_.reset(); }

    void aNoticeKeepsItsDesignAndClosesOnOk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("framed");
        // Only the "too few questions" notice has a frame around its text, and the wrong-password
        // notice has an empty caption.
        QTest::newRow("wrong password")
            << QStringLiteral("OKRightDlg1") << QString() << QSize(269, 109) << 13 << false;
        QTest::newRow("refused settings")
            << QStringLiteral("OKRightDlg12") << QStringLiteral("Настройка") << QSize(353, 231)
            << 15 << false;
        QTest::newRow("too few questions")
            << QStringLiteral("sootKvKvtes") << QStringLiteral("Диалог") << QSize(480, 342) << 15
            << true;
        QTest::newRow("new passwords differ")
            << QStringLiteral("SovpadeniePar") << QStringLiteral("Совпадение паролей")
            << QSize(308, 179) << 13 << false;
        QTest::newRow("current password wrong")
            << QStringLiteral("ProverkaTekPar") << QStringLiteral("Проверка текущего пароля")
            << QSize(308, 179) << 13 << false;
    }

    void aNoticeKeepsItsDesignAndClosesOnOk()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QSize, size);
        QFETCH(int, pixels);
        QFETCH(bool, framed);
        auto* notice = qobject_cast<NoticeDialog*>(programWindow(name));
        QVERIFY(notice);
        QCOMPARE(notice->objectName(), name);
        QCOMPARE(notice->windowTitle(), caption);
        QCOMPARE(notice->size(), size);
        auto* text = notice->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        QVERIFY(text && text->isReadOnly());
        QCOMPARE(text->font().pixelSize(), pixels);
        QCOMPARE(text->frameShape() != QFrame::NoFrame, framed);
        auto* ok = notice->findChild<QPushButton*>(QStringLiteral("OKBtn"));
        QVERIFY(ok && ok->isDefault());

        // The script runs when the named dialog is shown modally. It clicks OKBtn, and the
        // dialog's result after that click is what showNotice must hand back.
        fx_->modals.expect(name, [](QDialog& dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OKBtn")),
                              Qt::LeftButton);
            return dialog.result();
        });
        QCOMPARE(notice->showNotice(), int(QDialog::Accepted));
        QVERIFY(fx_->modalsAsScripted());
    }

private:
    std::unique_ptr<AppFixture> fx_;
};

QTEST_MAIN(TestNotices)
#include "tst_notices.moc"
