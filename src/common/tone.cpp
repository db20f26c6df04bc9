/*
 * Plays tones through a player made by a factory function looked up in the zachet_audio module on
 * the first call to play(). tried_ limits that lookup to a single attempt, so when the module is
 * missing, every later tone is silently dropped.
 */
#include "common/tone.h"

#include <utility>

OnDemandTonePlayer::OnDemandTonePlayer(QStringList moduleFolders)
    : folders_(std::move(moduleFolders))
{
}

OnDemandTonePlayer::~OnDemandTonePlayer() = default;

void OnDemandTonePlayer::play(int hertz, int milliseconds)
{
    if (!tried_) {
        tried_ = true;
        using Create = TonePlayer* (*)();
        if (const auto create = reinterpret_cast<Create>(
                moduleFunction(folders_, QStringLiteral("zachet_audio"), "zachetCreateTonePlayer")))
            player_.reset(create());
    }
    if (player_)
        player_->play(hertz, milliseconds);
}
