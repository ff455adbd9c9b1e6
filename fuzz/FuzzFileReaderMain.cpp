// libFuzzer entry for the layout file reader.
#include "FileReaderFuzz.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const QString fault = KvFuzzFileReader(AData, ASize);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "file reader fault: %s\n", qPrintable(fault));
        std::abort();
    }
    return 0;
}
