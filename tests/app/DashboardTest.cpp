// The dashboard against a real HTTP server on 127.0.0.1: the cache, the comparison
// rule, statuses, and answers that are refused.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalSpy>

#include "AppTestSupport.h"
#include "app/Dashboard.h"
#include "app/FormHome.h"
#include "app/kxHttp.h"

using KvAppTest::AppFixture;
using KvAppTest::THttpAnswer;
using KvAppTest::THttpServer;

namespace {

// The server's text as the cache stores it: CRLF between lines and no line end after the last one.
// The cache file gets one "\r\n" added (see ShowsANewAnswerAndCachesIt), and Content2 links to a
// dashboard template.
const QByteArray CServerCopy = "Title1=Tips\r\nTitle2=News\r\nContent1=First<BR>Second\r\nContent2=<A HREF=\"#openrc#"
                               "RESTESSELO_NAMES1\">Try it</A>";

// Sets only the status and body; the headers, delay and endless flag keep THttpAnswer's own
// defaults.
THttpAnswer Answer(int AStatus, const QByteArray &ABody)
{
    THttpAnswer a;
    a.Status = AStatus;
    a.Body = ABody;
    return a;
}

} // namespace

class Dashboard : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Every test starts from the home form's initial text, so a refused answer is recognised
        // by Shown() still equalling InitialDashboard().
        Board = std::make_unique<TDashboard>(TFormHome::InitialDashboard());
        Board->CacheFilename = CacheFile();
        // The cache file and address point at the fixture's cache and the local test server, so no
        // test reads the user's cache or the real network.
        Board->Url = Server.Url();
        // Every way a fetch ends (new text, unchanged text, error, refusal) is expected to emit
        // Note; FetchAndWait relies on this to know the request is over.
        QObject::connect(Board.get(), &TDashboard::Note, [this](const QString &ANote) { Notes.append(ANote); });
    }

    // Fetches and waits until the request has ended one way or the other.
    void FetchAndWait()
    {
        // Counting from the current size lets FetchAndWait run several times on one fixture, as
        // the loop over refused answers does while Notes keeps growing.
        const int before = Notes.size();
        Board->Fetch();
        ASSERT_TRUE(WaitFor([&] { return Notes.size() > before; })) << "no answer";
    }

    THttpServer Server;
    std::unique_ptr<TDashboard> Board;
    QStringList Notes;
};

TEST_F(Dashboard, ShowsANewAnswerAndCachesIt)
{
    // The body is padded with a leading blank line and trailing newlines; the checks below show
    // this padding is trimmed before showing and caching.
    Server.Answers = {Answer(200, "\r\n  " + CServerCopy + "\n\n")};
    QSignalSpy changed(Board.get(), &TDashboard::Changed);
    FetchAndWait();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(Board->Shown().Title1, "Tips");
    EXPECT_EQ(Board->Shown().Content1, "First<BR>Second");
    // The cache holds the trimmed text plus exactly one "\r\n".
    EXPECT_EQ(ReadAll(CacheFile()), CServerCopy + "\r\n");
    EXPECT_EQ(Server.Requests.value(0), "GET /wp-content/uploads/kavora.dashboard HTTP/1.1");

    // The next start shows the cache before anything is fetched.
    TDashboard next(TFormHome::InitialDashboard());
    next.CacheFilename = CacheFile();
    // Only the cache is read here; nothing is fetched, so equality shows the cache alone restores
    // what was shown.
    next.LoadCache();
    EXPECT_EQ(next.Shown(), Board->Shown());
}

TEST_F(Dashboard, AnAnswerEqualToTheCachedCopyIsNotRewritten)
{
    WriteAll(CacheFile(), CServerCopy + "\r\n");
    // Backdating the file by three days means any rewrite would move its time forward; the inner
    // scope closes the file before LoadCache reads it.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile cache(CacheFile());
        ASSERT_TRUE(cache.open(QIODevice::ReadWrite));
        ASSERT_TRUE(cache.setFileTime(old, QFileDevice::FileModificationTime));
    }
    Board->LoadCache();
    // Line ends of the server's copy do not count as a difference.
    Server.Answers = {Answer(200, QByteArray(CServerCopy).replace("\r\n", "\n"))};
    QSignalSpy changed(Board.get(), &TDashboard::Changed);
    FetchAndWait();
    EXPECT_EQ(changed.count(), 0);
    // Times are compared in whole seconds so the check does not depend on how finely the file
    // system stores them.
    EXPECT_EQ(QFileInfo(CacheFile()).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
}

TEST_F(Dashboard, AStatusOtherThan200EmptiesTheCardsAndTheCache)
{
    WriteAll(CacheFile(), CServerCopy);
    Board->LoadCache();
    Server.Answers = {Answer(404, "Not found")};
    FetchAndWait();
    EXPECT_EQ(Board->Shown(), TDashboardText());
    EXPECT_TRUE(QFile::exists(CacheFile()));
    // The cache is truncated to zero bytes rather than deleted, matching the emptied cards.
    EXPECT_EQ(ReadAll(CacheFile()), QByteArray());
}

TEST_F(Dashboard, AnswersThatAreRefusedLeaveWhatIsShown)
{
    const struct
    {
        const char *Name;
        THttpAnswer Answer;
        const char *Note;
    } cases[] = {
        {"slow", {200, CServerCopy, {}, 3000, false}, "no answer within"},
        {"large", {200, QByteArray(TkxHttp::MaxBytes + 1, 'x'), {}, 0, false}, "larger than"},
        {"endless", {200, QByteArray(1024, 'x'), {}, 0, true}, "larger than"},
        {"redirect to another host", {302, {}, "Location: http://localhost:1/x\r\n", 0, false}, "refused"},
    };
    Board->Http().SetTimeoutMs(300);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Server.Answers = {c.Answer};
        QSignalSpy changed(Board.get(), &TDashboard::Changed);
        FetchAndWait();
        EXPECT_TRUE(Notes.last().contains(QLatin1String(c.Note))) << qPrintable(Notes.join("\n"));
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(Board->Shown(), TFormHome::InitialDashboard());
        // The fixture's cache file does not exist beforehand, so a refused answer must not create
        // it.
        EXPECT_FALSE(QFile::exists(CacheFile()));
    }
}

TEST_F(Dashboard, ACacheFolderThatCannotBeMadeIsReportedAndTheAnswerStillShows)
{
    // A plain file where the cache folder should be makes the folder impossible to create.
    WriteAll(CacheDir(), "not a folder");
    // AnswerDialogs answers the dialog with OK and records its text in Asked.
    TAppGlobals::CreateGlobals(); // its dialog builder tells the user
    AnswerDialogs(mrOk);
    Server.Answers = {Answer(200, CServerCopy)};
    FetchAndWait();
    EXPECT_EQ(Board->Shown().Title1, "Tips");
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].contains("cannot be created")) << qPrintable(Asked[0]);
}

TEST_F(Dashboard, RedirectsOnTheSameHostAreFollowed)
{
    THttpAnswer moved = Answer(301, {});
    moved.ExtraHeaders = "Location: " + Server.Url("/moved/kavora.dashboard").toUtf8() + "\r\n";
    Server.Answers = {moved, Answer(200, CServerCopy)};
    FetchAndWait();
    EXPECT_EQ(Server.Requests.value(1), "GET /moved/kavora.dashboard HTTP/1.1");
    EXPECT_EQ(Board->Shown().Title1, "Tips");
    // Checked directly: going from http to https is allowed even to another host, while dropping
    // from https to http is not.
    EXPECT_TRUE(TkxHttp::RedirectAllowed(QUrl("http://a.org/x"), QUrl("https://b.org/y")));
    EXPECT_FALSE(TkxHttp::RedirectAllowed(QUrl("https://a.org/x"), QUrl("http://b.org/y")));
}

TEST_F(Dashboard, NothingIsFetchedWithoutAnAddressOrAServer)
{
    Board->Url.clear();
    Board->Fetch();
    // The note is checked without waiting, so it is emitted within Fetch itself.
    EXPECT_TRUE(Notes.last().contains("nothing fetched"));

    // A port nobody listens on: the request fails without an answer.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // Listening first finds a free port; closing it leaves a port that is known but has no
    // listener.
    Board->Url = QStringLiteral("http://127.0.0.1:%1/x").arg(closed.serverPort());
    closed.close();
    QSignalSpy changed(Board.get(), &TDashboard::Changed);
    FetchAndWait();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(QFile::exists(CacheFile()));
}
