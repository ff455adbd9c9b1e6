/*
 * Starts GET requests through one QNetworkAccessManager and guards each reply with a single-shot
 * timer and three checks: redirects, the announced length and download progress. A failing check
 * calls Refuse, which records a reason as a property and aborts the reply. Finished reads that
 * property first, so an aborted reply is only noted and the callback is skipped. Replies are
 * reparented to the client, so the destructor can find and delete those still running.
 */
#include "app/kxHttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <exception>

namespace {

// Set on a reply that was ended on purpose, with the reason.
const char *const CRefusedProperty = "kvRefused";

void Refuse(QNetworkReply *AReply, const QString &AReason)
{
    // Only the first reason is kept; a later refusal, such as a timeout after a size refusal,
    // returns here without aborting again.
    if (AReply->property(CRefusedProperty).isValid())
        return;
    AReply->setProperty(CRefusedProperty, AReason);
    AReply->abort();
}

} // namespace

TkxHttp::TkxHttp(QObject *AParent) : QObject(AParent), FManager(new QNetworkAccessManager(this)) {}

TkxHttp::~TkxHttp()
{
    // A reply aborted by its deletion must not report to a half-destroyed client.
    for (QNetworkReply *reply : findChildren<QNetworkReply *>()) {
        // Disconnecting first keeps the finished signal caused by the deletion from reaching
        // Finished on this object.
        disconnect(reply, nullptr, this, nullptr);
        delete reply;
    }
}

bool TkxHttp::RedirectAllowed(const QUrl &AFrom, const QUrl &ATo)
{
    // A redirect to https is allowed from any host; plain http only to the same host, compared
    // case-insensitively; any other scheme is refused.
    const QString scheme = ATo.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && ATo.host().compare(AFrom.host(), Qt::CaseInsensitive) == 0;
}

void TkxHttp::kxHttpGetUrl(const QString &AUrl)
{
    try {
        // Exceptions from Start become notes, so the caller never sees them.
        Start(QUrl(AUrl));
    } catch (const std::exception &e) {
        Note(QStringLiteral("not started: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        Note(QStringLiteral("not started"));
    }
}

void TkxHttp::Start(const QUrl &AUrl)
{
    // An address without a scheme, such as a bare host name, is refused before any request is
    // made.
    if (!AUrl.isValid() || AUrl.scheme().isEmpty()) {
        Note(QStringLiteral("not started: invalid address %1").arg(AUrl.toString()));
        return;
    }
    QNetworkRequest request(AUrl);
    // With this policy each redirect waits for redirectAllowed, which the handler below emits only
    // when RedirectAllowed approves.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply *reply = FManager->get(request);
    // As a child of this object the reply is found by the destructor's search.
    reply->setParent(this);

    // The whole request, not only a pause in the transfer, has its time.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    // The timeout is captured when the request starts, so SetTimeoutMs affects only later
    // requests.
    connect(timer, &QTimer::timeout, reply, [reply, ms = FTimeoutMs] {
        Refuse(reply, QStringLiteral("no answer within %1 ms").arg(ms));
    });
    timer->start(FTimeoutMs);

    connect(reply, &QNetworkReply::redirected, reply, [reply, AUrl](const QUrl &ATo) {
        if (RedirectAllowed(AUrl, ATo))
            emit reply->redirectAllowed();
        else
            Refuse(reply, QStringLiteral("redirect to %1 refused").arg(ATo.toString()));
    });
    // The announced length refuses an answer before its body arrives.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // For example, a Content-Length of 70000 exceeds 65536 and aborts the reply before its
        // body arrives.
        if (length.isValid() && length.toLongLong() > MaxBytes)
            Refuse(reply, QStringLiteral("answer larger than %1 bytes").arg(MaxBytes));
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 AReceived, qint64 ATotal) {
        // Checked again as bytes arrive, for answers with no length header.
        if (AReceived > MaxBytes || ATotal > MaxBytes)
            Refuse(reply, QStringLiteral("answer larger than %1 bytes").arg(MaxBytes));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { Finished(reply); });
}

void TkxHttp::Finished(QNetworkReply *AReply)
{
    // deleteLater postpones deletion, so the reply stays readable for the rest of this method.
    AReply->deleteLater();
    const QVariant refused = AReply->property(CRefusedProperty);
    if (refused.isValid()) {
        Note(QStringLiteral("%1: %2").arg(AReply->url().toString(), refused.toString()));
        return;
    }
    const QVariant status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means no HTTP answer arrived, so only the reply's error text is noted.
    if (!status.isValid()) {
        Note(QStringLiteral("%1: %2").arg(AReply->url().toString(), AReply->errorString()));
        return;
    }
    QString text;
    // Any status other than 200 passes the empty text to the callback.
    if (status.toInt() == 200) {
        // One byte more than the limit is read, so a body of exactly MaxBytes passes and anything
        // longer is caught.
        const QByteArray body = AReply->read(MaxBytes + 1);
        if (body.size() > MaxBytes) {
            Note(QStringLiteral("%1: answer larger than %2 bytes").arg(AReply->url().toString()).arg(MaxBytes));
            return;
        }
        text = QString::fromUtf8(body).trimmed();
    }
    Note(QStringLiteral("%1: status %2, %3 characters").arg(AReply->url().toString()).arg(status.toInt()).arg(text.size()));
    if (!OnHttpFinished)
        return;
    try {
        // Standard exceptions from the handler are noted instead of being passed on.
        OnHttpFinished(text);
    } catch (const std::exception &e) {
        Note(QStringLiteral("answer not taken: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TkxHttp::Note(const QString &ANote) const
{
    if (OnNote)
        OnNote(ANote);
}
