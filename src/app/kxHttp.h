#pragma once
// One asynchronous HTTP GET at a time per call, completed on the user-interface thread.
// The answer is text from the network: it is refused when it grows beyond MaxBytes or
// takes longer than the timeout, and redirects are followed only to https or to the
// same host.
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Takes the answer text.
using THttpFinishedEvent = std::function<void(const QString &AText)>;

class TkxHttp : public QObject
{
    Q_OBJECT
public:
    explicit TkxHttp(QObject *AParent = nullptr);
    ~TkxHttp() override;

    // Status 200: the body, white space trimmed at both ends; any other status: the
    // empty text. A request that ends without an answer (no connection, timeout,
    // refused size or redirect) calls nothing.
    THttpFinishedEvent OnHttpFinished;
    // Starts the GET and returns at once; an error while starting is swallowed.
    void kxHttpGetUrl(const QString &AUrl);

    static constexpr qint64 MaxBytes = 64 * 1024;
    static constexpr int DefaultTimeoutMs = 10000;
    void SetTimeoutMs(int AValue) { FTimeoutMs = AValue; }
    // Why a request ended without an answer, or what it answered (developer panel).
    std::function<void(const QString &ANote)> OnNote;

    // Whether a redirect from AFrom may go to ATo.
    static bool RedirectAllowed(const QUrl &AFrom, const QUrl &ATo);

private:
    void Start(const QUrl &AUrl);
    void Finished(QNetworkReply *AReply);
    void Note(const QString &ANote) const;

    QNetworkAccessManager *FManager;
    int FTimeoutMs = DefaultTimeoutMs;
};
