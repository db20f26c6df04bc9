#include "common/tone.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <cmath>
#include <numbers>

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
    if (format.sampleFormat() != QAudioFormat::Int16 || format.channelCount() < 1)
        return;

    if (sink_)
        sink_->stop();
    buffer_.close();

    const int rate = format.sampleRate();
    const int channels = format.channelCount();
    const int frames = rate * milliseconds / 1000;
    samples_.resize(qsizetype(frames) * channels * 2);
    auto* out = reinterpret_cast<qint16*>(samples_.data());
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const auto value = qint16(12000 * std::sin(2 * std::numbers::pi * hertz * t));
        for (int c = 0; c < channels; ++c)
            *out++ = value;
    }
    buffer_.setData(samples_);
    buffer_.open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->start(&buffer_);
}
