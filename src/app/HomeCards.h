#pragma once
// The home screen's way into work: the templates to start from ("Start from") and the
// layouts used last ("Recent"), each a card with a picture of its page. The pictures
// are drawn once and kept in the thumbnail folder, named after the layout's path, size
// and time of change (a template's content), so a changed file gets a new one; they are
// drawn one at a time after the screen shows. The Helpers card's list of shortcuts is
// made here as well.
//
// Object names: HomeWork, TitleStartFrom, TitleRecent, RecentScroll, RecentEmpty,
// Template<Name> (TemplateClassComposite ...), Recent0, Recent1, ...
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QAction;
class QHBoxLayout;
class QIODevice;
class QLabel;
class QTimer;
class TDocSession;

struct THomeTemplate
{
    QString Name;     // "ClassComposite": the card's object name after "Template"
    QString Caption;  // "Class composite"
    QString Resource; // the layout in the program's resources
};

namespace TuHomeCards {

// Class composite, team picture, name tiles.
const QList<THomeTemplate> &Templates();
// Sides of the pictures kept (twice the cards' size, sharp on dense screens).
inline constexpr QSize CThumbnailSize{224, 160};
// The page of a layout as a picture within ASize (its aspect kept), on white, with the
// values of its placeholders; null when the layout cannot be read.
QImage RenderThumbnail(QIODevice &AStream, const QString &AName, QSize ASize = CThumbnailSize);
// The names the pictures are kept under.
QString FileKey(const QString &APath);
QString ContentKey(const QByteArray &AContent);
// A new layout from ATemplate, after the session's question about unsaved changes;
// true when it opened.
bool OpenTemplate(TDocSession &ASession, const THomeTemplate &ATemplate);
// The designer's keys as a table for the Helpers card (caption and key of every command
// that has one, and the keys of the canvas).
QString ShortcutsHtml(const QList<QAction *> &AActions);

} // namespace TuHomeCards

// Pictures kept in a folder: one is drawn only when the folder has none under its key.
class TThumbnails
{
public:
    QString Folder;
    // How many were drawn (not read from the folder) since this object was made.
    int Rendered = 0;

    QImage Get(const QString &AKey, const std::function<QImage()> &ARender);
    QImage OfFile(const QString &APath);
    QImage OfResource(const QString &AResource);
};

// One card: the page's picture above its name; a button.
class THomeCard : public QToolButton
{
    Q_OBJECT
public:
    static constexpr QSize CSize{118, 122};
    THomeCard(const QString &AName, const QString &ACaption, const QString &AToolTip, QWidget *AParent = nullptr);
    void SetThumbnail(const QImage &AImage);
    bool HasThumbnail() const { return FHasThumbnail; }

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    QImage FThumbnail;
    bool FHasThumbnail = false;
};

// The strip below the home screen's cards: "Start from" and "Recent".
class THomeWork : public QWidget
{
    Q_OBJECT
public:
    explicit THomeWork(QWidget *AParent = nullptr);

    TThumbnails &Thumbnails() { return FThumbnails; }
    // The recent layouts, newest first; files that are gone are left out.
    void SetRecent(const QStringList &APaths);
    QList<THomeCard *> RecentCards() const { return FRecentCards; }
    // Whether pictures are still to be drawn.
    bool Busy() const;

signals:
    void TemplateChosen(const THomeTemplate &ATemplate);
    void RecentChosen(const QString &APath);

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    // Draws (or reads) the next missing picture, one per turn of the event loop.
    void Later(THomeCard *ACard, const std::function<QImage()> &AThumbnail);
    void NextThumbnail();

    TThumbnails FThumbnails;
    QHBoxLayout *FRecentRow = nullptr;
    QLabel *FRecentEmpty = nullptr;
    QList<THomeCard *> FRecentCards;
    struct TPending
    {
        QPointer<THomeCard> Card;
        std::function<QImage()> Thumbnail;
    };
    QList<TPending> FPending;
    QTimer *FTimer = nullptr;
};
