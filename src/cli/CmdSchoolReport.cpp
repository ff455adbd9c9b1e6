// kavora-render school-report merge REPORT.json ... [--out FILE.json]
#include "RenderCli.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>

#include "global/Errors.h"
#include "school/SchoolReport.h"

namespace KvCli {

namespace {

const char *const CName = "school-report";

// Reads the whole file and parses it. An unreadable file, a parse error or a top-level value that
// is not an object throws EKvError naming the file. The caller does not catch this, so it reaches
// Run, which prints it through Fail and exits with status 1.
QJsonObject ReadReport(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EKvError(QStringLiteral("Cannot read \"%1\": %2").arg(AFileName, file.errorString()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw EKvError(QStringLiteral("\"%1\" is not a JSON report: %2").arg(AFileName, error.errorString()));
    return doc.object();
}

} // namespace

int CmdSchoolReport(const QStringList &AArgs)
{
    if (AArgs.isEmpty() || AArgs.first() != QLatin1String("merge"))
        return UsageError(CName, QStringLiteral("expected merge REPORT.json ..."));
    QStringList files;
    QString out;
    bool options = true;
    // Starts at 1 to skip "merge". After "--", every argument is a report file, even one starting
    // with '-'. A lone "-" is also taken as a file, because only arguments longer than one
    // character count as options.
    for (qsizetype i = 1; i < AArgs.size(); ++i) {
        const QString &a = AArgs.at(i);
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && a == QLatin1String("--out")) {
            if (i + 1 >= AArgs.size())
                return UsageError(CName, QStringLiteral("--out needs a value"));
            // The pre-increment consumes the value. A repeated --out keeps the last one.
            out = AArgs.at(++i);
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            return UsageError(CName, QStringLiteral("unknown option '%1'").arg(a));
        } else {
            files.append(a);
        }
    }
    if (files.isEmpty())
        return UsageError(CName, QStringLiteral("expected the reports to merge"));
    QList<QJsonObject> reports;
    // All reports are read before any merging, so one bad file stops the command before anything
    // is printed or written.
    for (const QString &file : std::as_const(files))
        reports.append(ReadReport(file));
    QJsonObject merged;
    try {
        merged = TSchoolReport::Merge(reports);
    } catch (const EKvError &e) {
        return Fail(QStringLiteral("cannot merge: %1").arg(e.Message()));
    }
    const QByteArray json = QJsonDocument(merged).toJson(QJsonDocument::Indented);
    if (out.isEmpty()) {
        Out() << QString::fromUtf8(json);
        Out().flush();
        return ExitOk;
    }
    // QSaveFile writes to a temporary file and replaces FILE.json only on commit(), so a failed
    // write leaves any existing file untouched.
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) < 0 || !file.commit())
        return Fail(QStringLiteral("Cannot write \"%1\": %2").arg(out, file.errorString()));
    return ExitOk;
}

} // namespace KvCli
