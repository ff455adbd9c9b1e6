// libFuzzer entry shared by the targets; each is built with the check it runs
// (KV_FUZZ_CHECK, declared in KV_FUZZ_HEADER).
#include KV_FUZZ_HEADER

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

// fontconfig keeps what it reads about fonts until the process ends; that is no leak of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *AArgc, char ***AArgv)
{
    // Text is measured and drawn (layers, markup, code lines): fonts need a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*AArgc, *AArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const QString fault = KV_FUZZ_CHECK(AData, ASize);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "fuzz check failed: %s\n", qPrintable(fault));
        std::abort();
    }
    return 0;
}
