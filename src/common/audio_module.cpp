// The program's audio module: OnDemandTonePlayer loads it and asks this function for the
// player.
#include "common/audio_tone.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT TonePlayer* zachetCreateTonePlayer()
{
    return new AudioTonePlayer;
}
