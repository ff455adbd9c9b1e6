#pragma once
// The news and tips of the home screen: the cached copy read at start, the current one
// fetched from the maker's server, and the rule that takes an answer only when it
// differs from what is shown (then it is shown and cached).
#include <QObject>
#include <QString>

#include "app/DashboardText.h"

class TkxHttp;

class TDashboard : public QObject
{
    Q_OBJECT
public:
    // AShown: what the cards show before anything is read.
    explicit TDashboard(const TDashboardText &AShown, QObject *AParent = nullptr);
    ~TDashboard() override;

    QString CacheFilename;
    // Empty: nothing is fetched.
    QString Url;

    TkxHttp &Http() const { return *FHttp; }
    const TDashboardText &Shown() const { return FShown; }

    // Shows the cached copy when there is one.
    void LoadCache();
    // Starts fetching the current copy; the answer arrives later through Answer.
    void Fetch();
    // An answer of the server (empty for a status other than 200).
    void Answer(const QString &AText);

signals:
    void Changed(const TDashboardText &AShown);
    // What happened, for the developer panel.
    void Note(const QString &ANote);

private:
    void Show(const TDashboardText &AText);
    void WriteCache(const QString &AText);

    TkxHttp *FHttp;
    TDashboardText FShown;
};
