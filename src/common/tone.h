#pragma once

#include "common/module_loader.h"
#include "common/platform.h"

#include <QStringList>

#include <memory>

// The system tone. The player itself, with the sound system behind it, is in the program's
// audio module, loaded on the first tone: most runs never sound one, and loading the sound
// system would make every start slower. Where the module cannot be loaded the tone stays
// silent, like a machine without audio output.
class OnDemandTonePlayer : public TonePlayer
{
public:
    explicit OnDemandTonePlayer(QStringList moduleFolders = programModuleFolders());
    ~OnDemandTonePlayer() override;
    void play(int hertz, int milliseconds) override;

    // Whether a tone has loaded the module.
    bool loaded() const { return player_ != nullptr; }

private:
    QStringList folders_;
    bool tried_ = false;
    std::unique_ptr<TonePlayer> player_;
};
