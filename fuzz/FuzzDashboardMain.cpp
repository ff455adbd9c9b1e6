// libFuzzer entry for the dashboard reader: the text the home screen fetches.
#include "DashboardFuzz.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const QString fault = KvFuzzDashboard(AData, ASize);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "dashboard fault: %s\n", qPrintable(fault));
        std::abort();
    }
    return 0;
}
