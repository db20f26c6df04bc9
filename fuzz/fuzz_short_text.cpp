// The short text decoding every record reader uses: the first byte picks a capacity, the
// rest is the field.

#include "common/short_text.h"
#include "fuzz_support.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int capacity = data[0];
    // The field as a record holds it: capacity + 1 bytes, whatever follows in the input.
    QByteArray field = bytesOf(data + 1, size - 1);
    field.resize(capacity + 1, '\0');

    const QString text = getShortText(field.constData(), capacity);
    fuzzRequire(text.size() <= capacity, "text read beyond its field");
    fuzzRequire(unstorableCharacters(text).isEmpty(), "read text that cannot be stored");

    // Storing what was read gives the same significant bytes back.
    QByteArray stored(capacity + 1, '\0');
    putShortText(stored.data(), capacity, text);
    const int length = std::min<int>(static_cast<unsigned char>(field[0]), capacity);
    fuzzRequire(static_cast<unsigned char>(stored[0]) == length, "length byte changed");
    fuzzRequire(stored.mid(1, length) == field.mid(1, length), "text bytes changed");

    // Any text, once made a stored text, stays as it is.
    const QString typed = QString::fromUtf8(field.mid(1));
    const QString kept = shortText(typed, capacity);
    fuzzRequire(kept.size() <= capacity, "stored text beyond its capacity");
    fuzzRequire(shortText(kept, capacity) == kept, "stored text changes when stored again");
    fuzzRequire(fromCp1251(toCp1251(kept)) == kept, "stored text does not read back");
    return 0;
}
