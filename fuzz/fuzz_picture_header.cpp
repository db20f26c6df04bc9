// A scan's header as the sheet reader reads it before any decoder sees the picture: the
// size it gives is a size, and a header that holds none gives nothing.

#include "common/picture_header.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    if (const auto found = pictureSizeFromHeader(bytes)) {
        fuzzRequire(found->width > 0 && found->height > 0, "a size of nothing");
        fuzzRequire(found->pixels() >= found->width && found->pixels() >= found->height,
                    "pixels overflowed");
    }
    return 0;
}
