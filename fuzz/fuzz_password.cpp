// "par.dat" with the given bytes, as every password gate reads it.

#include "common/errors.h"
#include "common/file_names.h"
#include "fuzz_support.h"
#include "password/password_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    enterScratchFolder();
    const QByteArray bytes = bytesOf(data, size);
    writeScratchFile(Files::Password, bytes);

    for (qsizetype at = 0; at + parol::Size <= bytes.size(); at += parol::Size) {
        const parol p = parol::decode(bytes.constData() + at);
        fuzzRequire(p.password.size() <= parol::Capacity, "password beyond its field");
        fuzzRequire(p.encode().size() == parol::Size, "password record of another size");
    }
    try {
        const QByteArray password = readStoredPassword();
        fuzzRequire(password.size() <= parol::Capacity, "password beyond its field");
        fuzzRequire(UnshiftText(ShiftText(password, passwordShift()), passwordShift()) == password,
                    "shift does not undo");
    } catch (const AppError&) {
        // Missing, short or damaged: reported, never guessed.
    }
    return 0;
}
