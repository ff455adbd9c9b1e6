// libFuzzer entry for the layout file reader and the document view's loader.
#include "FileReaderFuzz.h"
#include "ViewLoaderFuzz.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *AArgc, char ***AArgv)
{
    // Layers may measure text (team formations): fonts need a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*AArgc, *AArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    QString fault = KvFuzzFileReader(AData, ASize);
    if (fault.isEmpty())
        fault = KvFuzzViewLoader(AData, ASize);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "reader fault: %s\n", qPrintable(fault));
        std::abort();
    }
    return 0;
}
