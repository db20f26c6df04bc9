#pragma once

#include "common/platform.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>

class QAudioSink;

// Signed 16-bit samples of a sine tone, the same value in every channel of a frame.
QByteArray toneSamples(int hertz, int milliseconds, int sampleRate, int channels);

// A sine tone through the default audio output, with Qt Multimedia. Plays in the
// background; where the machine has no audio output it stays silent. It lives in the
// program's audio module (see OnDemandTonePlayer), so that the sound system is loaded with
// the first tone and not at start.
class AudioTonePlayer : public TonePlayer
{
public:
    AudioTonePlayer();
    ~AudioTonePlayer() override;
    void play(int hertz, int milliseconds) override;

private:
    std::unique_ptr<QAudioSink> sink_;
    QByteArray samples_;
    QBuffer buffer_;
};
