/*
 * AppFixture gives each application test a fresh temporary home. SetUp points the XDG variables
 * and the shared documents path into that home and sends browser opens into Opened. TearDown
 * destroys the application globals, clears the browser, dialog and picker seams, and restores the
 * saved XDG values. The helpers read and write files, answer dialogs through the shown hook and
 * pump events until a condition holds. THttpServer listens on a free local port, records each
 * request line and replies with the canned THttpAnswer entries that a test places in Answers
 * before the program connects.
 */
#pragma once
// Shared by the application tests: every test runs with its own configuration, cache
// and state folders (XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_STATE_HOME) and leaves the
// program's seams as it found them; a small HTTP server on 127.0.0.1 answers as a test tells it.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "QtPrinters.h"
#include "app/AppGlobals.h"
#include "editor/core/Browser.h"
#include "editor/dialogs/Dlg.h"
#include "global/Path.h"

namespace KvAppTest {

class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An invalid temporary folder ends SetUp here, before any environment variable is changed.
        ASSERT_TRUE(FHome.isValid());
        // The previous values are saved first so that TearDown can write them back.
        FOldConfig = qgetenv("XDG_CONFIG_HOME");
        FOldCache = qgetenv("XDG_CACHE_HOME");
        FOldState = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigDir()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(CacheDir()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(StateDir()));
        TuPath::SetSharedDocumentsPath(DocumentsDir());
        TuBrowser::Override = [this](const QUrl &AUrl) {
            Opened.append(AUrl);
            return true;
        };
    }

    void TearDown() override
    {
        // The globals are destroyed while the XDG variables still point into the temporary home.
        TAppGlobals::DestroyGlobals();
        TuBrowser::Override = {};
        TuDlgEx::SetShownHook({});
        TuDlgEx::SetPickerOverride({});
        TuPath::SetSharedDocumentsPath(QString());
        qputenv("XDG_CONFIG_HOME", FOldConfig);
        qputenv("XDG_CACHE_HOME", FOldCache);
        qputenv("XDG_STATE_HOME", FOldState);
    }

    QString ConfigDir() const { return FHome.filePath(QStringLiteral("config")); }
    QString CacheDir() const { return FHome.filePath(QStringLiteral("cache")); }
    QString StateDir() const { return FHome.filePath(QStringLiteral("state")); }
    QString RecoveryDir() const { return StateDir() + QStringLiteral("/Kavora/recovery"); }
    QString DocumentsDir() const { return FHome.filePath(QStringLiteral("documents")); }
    QString OptionsFile() const { return ConfigDir() + QStringLiteral("/Kavora/Kavora.options"); }
    QString CacheFile() const { return CacheDir() + QStringLiteral("/Kavora/Kavora.dashboard"); }

    static QByteArray ReadAll(const QString &AFilename)
    {
        QFile file(AFilename);
        // A missing or unreadable file reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void WriteAll(const QString &AFilename, const QByteArray &ABytes)
    {
        // Missing parent folders are created. A failed open fails the test, but the ASSERT returns
        // only from this helper, so the caller carries on.
        QDir().mkpath(QFileInfo(AFilename).absolutePath());
        QFile file(AFilename);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
    }

    // Answers every dialog that comes up with AResult (a message without that button
    // with its OK), recording title and message.
    void AnswerDialogs(int AResult)
    {
        TuDlgEx::SetShownHook([this, AResult](TuDlgEx &ADlg) {
            Asked.append(ADlg.Title() + QLatin1Char('|') + ADlg.MessageText());
            // The click waits for a zero timer so that it runs once the dialog is showing and
            // events are being processed. The dialog is the timer's context, so the timer does not
            // fire if the dialog is destroyed first.
            QTimer::singleShot(0, &ADlg, [&ADlg, AResult] {
                if (!ADlg.ClickButton(AResult))
                    ADlg.ClickButton(mrOk);
            });
        });
    }

    // Lets events run until ADone or ATimeoutMs.
    static bool WaitFor(const std::function<bool()> &ADone, int ATimeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        // Events run in slices of at most 20 ms. ADone is checked once more after the loop, so a
        // condition met right at the deadline still counts.
        while (!ADone() && clock.elapsed() < ATimeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return ADone();
    }

    QList<QUrl> Opened;
    QStringList Asked;

private:
    QTemporaryDir FHome;
    QByteArray FOldConfig, FOldCache, FOldState;
};

// One canned answer per request: a status, a body, headers, and a delay before it.
struct THttpAnswer
{
    int Status = 200;
    QByteArray Body;
    QByteArray ExtraHeaders; // "Name: value\r\n" lines
    int DelayMs = 0;
    // Sends a Content-Length that claims more than the body (a stream that never ends).
    bool Endless = false;
};

class THttpServer : public QObject
{
public:
    THttpServer()
    {
        // Listens on a port chosen by the system; Url reads it back through serverPort.
        FServer.listen(QHostAddress::LocalHost);
        QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] { Accept(); });
    }

    QString Url(const QString &APath = QStringLiteral("/wp-content/uploads/kavora.dashboard")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(APath);
    }

    // Answers of the next requests, in order; the last one repeats.
    QList<THttpAnswer> Answers;
    QStringList Requests;

private:
    void Accept()
    {
        // Each socket is parented to the server and gets a heap buffer for its request, which is
        // deleted when the socket is destroyed.
        while (QTcpSocket *socket = FServer.nextPendingConnection()) {
            socket->setParent(this);
            auto *buffer = new QByteArray;
            QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                // Nothing happens until the blank line that ends the headers has arrived. After
                // that, further data on an answered socket is only buffered.
                if (end < 0 || socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                // The request line is everything up to the first CRLF, for example "GET
                // /wp-content/uploads/kavora.dashboard HTTP/1.1".
                const QByteArray requestLine = buffer->left(buffer->indexOf("\r\n"));
                Requests.append(QString::fromLatin1(requestLine));
                // An empty list answers 404 with no body. A single entry is copied and stays in
                // the list. Otherwise the first entry is taken off the list.
                const THttpAnswer answer =
                    Answers.isEmpty() ? THttpAnswer{404, {}, {}, 0, false} : Answers.size() == 1 ? Answers.first() : Answers.takeFirst();
                // The delay timer has the socket as its context, so a socket destroyed during the
                // delay gets no answer.
                QTimer::singleShot(answer.DelayMs, socket, [socket, answer] { Send(socket, answer); });
            });
        }
    }

    static void Send(QTcpSocket *ASocket, const THttpAnswer &AAnswer)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(AAnswer.Status) + " Answer\r\n";
        head += "Content-Type: text/plain; charset=utf-8\r\n";
        // Endless claims 100 MiB (104857600 bytes) and skips the disconnect below, so the client
        // keeps waiting for the rest of the body.
        head += "Content-Length: " + QByteArray::number(AAnswer.Endless ? 100 * 1024 * 1024 : AAnswer.Body.size()) +
                "\r\n";
        head += AAnswer.ExtraHeaders;
        head += "Connection: close\r\n\r\n";
        ASocket->write(head + AAnswer.Body);
        ASocket->flush();
        if (!AAnswer.Endless)
            ASocket->disconnectFromHost();
    }

    QTcpServer FServer;
};

} // namespace KvAppTest
