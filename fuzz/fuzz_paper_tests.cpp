// The paper tests' file "blanki.dat" as the sheets are marked against it: what was read
// stores and reads back as the same tests.

#include "fuzz_support.h"
#include "sheets/paper_test_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<PaperTest> tests = decodePaperTests(bytesOf(data, size));
    fuzzRequire(decodePaperTests(encodePaperTests(tests)) == tests, "tests changed by a rewrite");
    return 0;
}
