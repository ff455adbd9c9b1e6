/*
 * Keeps the dashboard text that is shown and updates it from two sources: the cache file through
 * LoadCache, and the HTTP answer that follows Fetch. An answer that equals the shown text after
 * line normalisation is ignored. Any other answer is shown through Changed and then written to the
 * cache file.
 */
#include "app/Dashboard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "app/AppGlobals.h"
#include "app/kxHttp.h"
#include "global/File.h"

TDashboard::TDashboard(const TDashboardText &AShown, QObject *AParent)
    : QObject(AParent), FHttp(new TkxHttp(this)), FShown(AShown)
{
    // The helper is a child of this object; its answers and notes are routed into Answer and the
    // Note signal.
    FHttp->OnHttpFinished = [this](const QString &AText) { Answer(AText); };
    FHttp->OnNote = [this](const QString &ANote) { emit Note(ANote); };
}

TDashboard::~TDashboard() = default;

void TDashboard::LoadCache()
{
    if (!TuFile::FileExists(CacheFilename))
        return;
    QFile file(CacheFilename);
    if (!file.open(QIODevice::ReadOnly)) {
        emit Note(QStringLiteral("cache not read: %1").arg(file.errorString()));
        return;
    }
    // At most TkxHttp::MaxBytes bytes of the cache file are read.
    Show(TDashboardText::FromText(QString::fromUtf8(file.read(TkxHttp::MaxBytes))));
}

void TDashboard::Fetch()
{
    if (Url.isEmpty()) {
        emit Note(QStringLiteral("no dashboard address: nothing fetched"));
        return;
    }
    FHttp->kxHttpGetUrl(Url);
}

void TDashboard::Answer(const QString &AText)
{
    const QString answer = TuDashboard::NormalizeLines(AText);
    // Both sides are CRLF-joined lines without trailing empty lines, so an answer that differs
    // only in line ends or trailing blank lines counts as unchanged.
    if (answer == FShown.ToText()) {
        emit Note(QStringLiteral("dashboard unchanged"));
        return;
    }
    Show(TDashboardText::FromText(answer));
    WriteCache(answer);
}

void TDashboard::Show(const TDashboardText &AText)
{
    FShown = AText;
    emit Changed(FShown);
}

void TDashboard::WriteCache(const QString &AText)
{
    if (CacheFilename.isEmpty())
        return;
    const QString folder = QFileInfo(CacheFilename).absolutePath();
    if (!TAppGlobals::EnsureWritableFolder(folder, QStringLiteral("News and tips are fetched again at every start.")))
        return;
    QSaveFile file(CacheFilename);
    // An empty answer writes an empty file; any other gets a final CRLF. QSaveFile replaces the
    // old cache only on commit.
    const QByteArray bytes = AText.isEmpty() ? QByteArray() : (AText + QStringLiteral("\r\n")).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        emit Note(QStringLiteral("cache not written: %1").arg(file.errorString()));
}
