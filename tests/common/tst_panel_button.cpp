/*
 * Checks PanelButton's mouse handling through QTest events on a shown 60 by 25 widget. Hovering
 * turns panelColor from SkyBlue to InfoBk, and a Leave event turns it back. A disabled panel emits
 * no clicked and stays SkyBlue even when highlight is called. A press inside followed by a release
 * outside emits nothing. Each test builds its own panel, so no state carries from one to the next.
 */
#include "common/panel_button.h"
#include "common/widgets.h"

#include <QSignalSpy>
#include <QTest>

class TestPanelButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hoverTurnsTheTooltipColourAndLeavingTurnsItBack()
    {
        PanelButton panel;
        panel.resize(60, 25);
        panel.show();
        QCOMPARE(panel.panelColor(), Colors::SkyBlue);
        QTest::mouseMove(&panel, QPoint(10, 10));
        QCOMPARE(panel.panelColor(), Colors::InfoBk);
        QSignalSpy clicks(&panel, &PanelButton::clicked);
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(clicks.size(), 1);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&panel, &leave);
        QCOMPARE(panel.panelColor(), Colors::SkyBlue);
    }

    void aDisabledPanelNeitherReactsNorHighlights()
    {
        PanelButton panel;
        panel.resize(60, 25);
        panel.show();
        panel.highlight();
        // highlight comes before disabling, and disabling must undo it, as the SkyBlue check right
        // after shows.
        panel.setEnabled(false);
        QCOMPARE(panel.panelColor(), Colors::SkyBlue);
        QSignalSpy clicks(&panel, &PanelButton::clicked);
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(10, 10));
        // Calling highlight while disabled must leave the colour alone as well.
        panel.highlight();
        QCOMPARE(clicks.size(), 0);
        QCOMPARE(panel.panelColor(), Colors::SkyBlue);
    }

    void aPressReleasedOutsideIsNoClick()
    {
        PanelButton panel;
        panel.resize(60, 25);
        panel.show();
        QSignalSpy clicks(&panel, &PanelButton::clicked);
        QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(clicks.size(), 0);
    }
};

QTEST_MAIN(TestPanelButton)
#include "tst_panel_button.moc"
