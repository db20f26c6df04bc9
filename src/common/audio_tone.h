#pragma once

#include "common/platform.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>

class QAudioSink;

// Signed 16-bit samples of a sine tone, the same value in every channel of a frame.
QByteArray toneSamples(int hertz, int milliseconds, int sampleRate, int channels);

// A sine tone through the default audio output. Plays in the background; where the
// machine has no audio output it stays silent.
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
