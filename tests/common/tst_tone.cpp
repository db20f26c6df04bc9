#include "common/audio_tone.h"
#include "common/tone.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestTone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void samplesAreASineOfTheAskedFrequency()
    {
        const QByteArray bytes = toneSamples(1000, 200, 44100, 2);
        QCOMPARE(bytes.size(), 8820 * 2 * 2);
        const auto* s = reinterpret_cast<const qint16*>(bytes.constData());
        int crossings = 0;
        for (int frame = 1; frame < 8820; ++frame) {
            QCOMPARE(s[2 * frame], s[2 * frame + 1]);
            if ((s[2 * frame - 2] < 0) != (s[2 * frame] < 0))
                ++crossings;
        }
        // 1000 periods a second for 0.2 s: two sign changes a period.
        QVERIFY(crossings >= 398 && crossings <= 401);
    }

    // The tone plays in the background; a machine without audio output stays silent.
    void playingNeverBlocksOrFails()
    {
        AudioTonePlayer tone;
        tone.play(1000, 200);
        tone.play(1000, 200); // a second tone replaces a first still playing
        QTest::qWait(10);
    }

    // The player comes from the audio module on the first tone; without the module the
    // tone is silent and the program goes on.
    void theFirstToneLoadsTheAudioModule()
    {
        OnDemandTonePlayer tone({QStringLiteral(ZACHET_MODULE_DIR)});
        QVERIFY(!tone.loaded());
        tone.play(1000, 200);
        QVERIFY(tone.loaded());
        tone.play(1000, 200);
        QTest::qWait(10);
    }

    void withoutTheModuleTheToneIsSilent()
    {
        QTemporaryDir empty;
        QFile notAModule(empty.filePath(QStringLiteral("zachet_audio.so")));
        QVERIFY(notAModule.open(QIODevice::WriteOnly));
        notAModule.write("not a library");
        notAModule.close();
        for (const QStringList& folders :
             {QStringList{}, QStringList{empty.path() + QStringLiteral("/missing")},
              QStringList{empty.path()}}) {
            OnDemandTonePlayer tone(folders);
            tone.play(1000, 200);
            tone.play(1000, 200);
            QVERIFY(!tone.loaded());
        }
    }
};

QTEST_MAIN(TestTone)
#include "tst_tone.moc"
