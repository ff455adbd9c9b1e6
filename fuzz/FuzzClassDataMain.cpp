// libFuzzer entry for the class-data reader (index.txt, CSV, TSV) and the grouping.
#include "ClassDataFuzz.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const QString fault = KvFuzzClassData(AData, ASize);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "class data fault: %s\n", qPrintable(fault));
        std::abort();
    }
    return 0;
}
