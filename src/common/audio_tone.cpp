/*
 * Makes a short sine tone and plays it on the default audio output: toneSamples builds the raw
 * 16-bit samples, and play puts them in a buffer that a new QAudioSink reads in the background.
 * The player keeps the samples, the buffer and the sink as members, so each stays alive while the
 * sink plays, and a new tone stops the one before it.
 */
#include "common/audio_tone.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <cmath>
#include <numbers>

QByteArray toneSamples(int hertz, int milliseconds, int sampleRate, int channels)
{
    // Only whole frames are made: 44100 Hz for 250 ms gives 44100 * 250 / 1000 = 11025 frames,
    // each one two-byte sample per channel.
    const int frames = sampleRate * milliseconds / 1000;
    QByteArray samples(qsizetype(frames) * channels * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(samples.data());
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / sampleRate;
        // An amplitude of 12000, of the 32767 a 16-bit sample allows, keeps the tone below full
        // scale.
        const auto value = qint16(12000 * std::sin(2 * std::numbers::pi * hertz * t));
        for (int c = 0; c < channels; ++c)
            *out++ = value;
    }
    return samples;
}

AudioTonePlayer::AudioTonePlayer() = default;

AudioTonePlayer::~AudioTonePlayer()
{
    if (sink_)
        sink_->stop();
}

void AudioTonePlayer::play(int hertz, int milliseconds)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    // The fallback format may differ, but toneSamples writes only Int16, so any other sample
    // format leaves the tone silent.
    if (format.sampleFormat() != QAudioFormat::Int16 || format.channelCount() < 1)
        return;

    // The old sink is stopped before the buffer it reads is closed and given new samples.
    if (sink_)
        sink_->stop();
    buffer_.close();

    samples_ = toneSamples(hertz, milliseconds, format.sampleRate(), format.channelCount());
    buffer_.setData(samples_);
    buffer_.open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->start(&buffer_);
}
