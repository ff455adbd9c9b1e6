#pragma once
// Small helpers shared by all test executables.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QList>
#include <QLocale>
#include <QPair>
#include <QProcess>
#include <QString>

namespace KvTest {

// Loads the Liberation fonts from a known place so that text measurements do not
// depend on what fonts a machine has. Returns the family name of the sans font.
inline QString LoadTestFonts()
{
    static QString family;
    if (family.isEmpty()) {
        const QString dir = QStringLiteral(KV_TEST_FONT_DIR);
        for (const char *f : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                              "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf",
                              "LiberationSerif-Regular.ttf", "LiberationMono-Regular.ttf"}) {
            int id = QFontDatabase::addApplicationFont(dir + "/" + f);
            if (id >= 0 && family.isEmpty())
                family = QFontDatabase::applicationFontFamilies(id).value(0);
        }
    }
    return family;
}

// Before the application object: the offscreen platform unless one is chosen, and a
// private runtime folder where the environment has none (Qt warns without one).
inline void PrepareTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QString dir = QDir::tempPath() + "/kavora-test-runtime";
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
}

// Sets a default locale for the lifetime of the object and restores C afterwards.
class ScopedLocale
{
public:
    explicit ScopedLocale(const QLocale &ALocale) { QLocale::setDefault(ALocale); }
    ~ScopedLocale() { QLocale::setDefault(QLocale::c()); }
};

struct TToolRun
{
    int ExitCode = -1; // -1 when it crashed or did not finish in time
    QString Out, Err;
};

// Runs a program (the batch tool) to its end, with AEnvironment when given.
inline TToolRun RunTool(const QString &AProgram, const QStringList &AArgs,
                        const QProcessEnvironment &AEnvironment = QProcessEnvironment())
{
    QProcess process;
    if (!AEnvironment.isEmpty())
        process.setProcessEnvironment(AEnvironment);
    process.start(AProgram, AArgs);
    TToolRun run;
    if (!process.waitForFinished(120000))
        return run;
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The name and bytes of every file of a fuzz corpus folder below fuzz/, by name; an
// unreadable file comes with empty bytes.
inline QList<QPair<QString, QByteArray>> CorpusFiles(const QString &AFolder)
{
    const QDir dir(QStringLiteral(KV_SOURCE_DIR) + "/fuzz/" + AFolder);
    QList<QPair<QString, QByteArray>> files;
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        files.append({name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()});
    }
    return files;
}

} // namespace KvTest
