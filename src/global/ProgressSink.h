#pragma once
// Progress and Cancel of long work (tile preparation), without a dialog: the editor
// implements the sink with its progress panel, the batch tool with a terminal bar,
// tests with a recorder.
#include <QElapsedTimer>
#include <QString>

class IProgressSink
{
public:
    virtual ~IProgressSink() = default;

    // Shows the progress with a bar from 0 to ATotal (at least 1), starting at 0.
    virtual void Start(const QString &ATitle, const QString &AMessage, int ATotal) = 0;
    // Advances the bar by one and shows AText with it.
    virtual void Step(const QString &AText) = 0;
    virtual void SetMessage(const QString &AText) = 0;
    // Whether the user asked to stop; polled between steps.
    virtual bool Cancelled() = 0;
    // Lets pending interface events run (repaints, the Cancel button).
    virtual void ProcessEvents() = 0;
    // The time still needed as the panel shows it ("hh:nn:ss", "..." while unknown).
    virtual QString RemainingTimeText() = 0;
    // Removes the progress.
    virtual void Finish() = 0;
};

// The stopwatch of a progress bar: the remaining time extrapolated from the time per
// step so far.
class TProgressClock
{
public:
    void Start(int AMax, int AValue = 0)
    {
        FMax = AMax;
        FValue = AValue;
        FTimer.start();
    }
    void Inc(int AValue = 1) { FValue += AValue; }
    int Value() const { return FValue; }
    int Max() const { return FMax; }

    // Milliseconds: 0 while no step is done, else the elapsed time per step times the
    // steps still to go.
    qint64 RemainingMs() const { return RemainingMs(FTimer.isValid() ? FTimer.elapsed() : 0); }
    qint64 RemainingMs(qint64 AElapsedMs) const
    {
        if (FValue <= 0)
            return 0;
        return qRound64(double(AElapsedMs) / FValue * (FMax - FValue));
    }
    QString RemainingText() const { return FormatRemaining(RemainingMs()); }
    // "hh:nn:ss" with two digits each; "..." for exactly 0.
    static QString FormatRemaining(qint64 AMs)
    {
        if (AMs == 0)
            return QStringLiteral("...");
        const qint64 s = qMax<qint64>(0, AMs) / 1000;
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600, 2, 10, QLatin1Char('0'))
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    }

private:
    QElapsedTimer FTimer;
    int FMax = 0;
    int FValue = 0;
};
