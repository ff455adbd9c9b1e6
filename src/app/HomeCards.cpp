/*
 * Supplies the home screen's cards: the built-in templates, pictures of layout pages drawn through
 * a document view and the page compositor, the keys the pictures are kept under, and the shortcut
 * table. TThumbnails sits between the cards and the drawing: it returns a kept PNG when its folder
 * has one under the key, and otherwise draws one and saves it. THomeWork builds the two card rows
 * and feeds each card its picture through a queue. A zero-interval single-shot timer drains that
 * queue one entry per event-loop turn, so the window shows and stays responsive while pictures are
 * drawn.
 */
#include "app/HomeCards.h"

#include <QAction>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "app/DashboardLinks.h"
#include "document/DocView.h"
#include "document/DocViewFile.h"
#include "editor/commands/DocSession.h"
#include "global/File.h"
#include "render/PageCompositor.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so the templates resource is registered in
// this free function; it must run before any ":/templates/" path is opened.
static void InitTemplateResources()
{
    Q_INIT_RESOURCE(templates);
}

namespace {

// The drawing of the pictures: a new one gives every layout a new picture.
const QString CThumbnailVersion = QStringLiteral("1");
constexpr QRgb CStripTop = 0xFF2B3E63;
constexpr QRgb CStripBottom = 0xFF3A5583;
constexpr QRgb CCaption = 0xFFFFFFFF;
constexpr QRgb CMuted = 0xFFC9D3E6;
constexpr int CPad = 14;
constexpr int CGap = 10;

// The SHA-1 of the bytes as 40 hex characters, usable as a file name.
QString Hex(const QByteArray &AData)
{
    return QString::fromLatin1(QCryptographicHash::hash(AData, QCryptographicHash::Sha1).toHex());
}

QLabel *Heading(const QString &AText, const QString &AName)
{
    auto *label = new QLabel(AText);
    label->setObjectName(AName);
    QFont font = label->font();
    font.setPixelSize(13);
    font.setBold(true);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgba(CCaption));
    label->setPalette(pal);
    return label;
}

} // namespace

// --- templates, pictures, shortcuts --------------------------------------------------------------

const QList<THomeTemplate> &TuHomeCards::Templates()
{
    // A function-local static is built on the first call only, so the resources are also
    // registered exactly once, before any template path is used.
    static const QList<THomeTemplate> templates = [] {
        InitTemplateResources();
        return QList<THomeTemplate>{
            {QStringLiteral("ClassComposite"), QStringLiteral("Class composite"),
             TDashboardLinks::TemplateResource(QStringLiteral("RESTESSELO_NAMES1"))},
            {QStringLiteral("TeamPicture"), QStringLiteral("Team picture"),
             QStringLiteral(":/templates/TeamPicture.KvLayout")},
            {QStringLiteral("NameTiles"), QStringLiteral("Name tiles"), QStringLiteral(":/templates/NameTiles.KvLayout")},
        };
    }();
    return templates;
}

QImage TuHomeCards::RenderThumbnail(QIODevice &AStream, const QString &AName, QSize ASize)
{
    try {
        TDocView view;
        // A stream that does not load as a layout gives a null picture.
        if (!view.LoadFromStream(AStream, AName).Opened())
            return QImage();
        // As the page will be written: the placeholders' values, not their names.
        view.SetReplacePlaceHolders(true);
        const TDocument &page = *view.Document();
        // Guards the divisions below against a page with no area.
        if (page.Width() <= 0 || page.Height() <= 0)
            return QImage();
        TPageRenderOptions options;
        // The smaller ratio fits the whole page in ASize: a 2400 x 1600 page in 224 x 160 gives
        // min(0.093, 0.1) = 0.093, so the picture is about 224 x 149.
        options.Scale = std::min(ASize.width() / double(page.Width()), ASize.height() / double(page.Height()));
        options.DrawFailedLayers = true;
        const QImage drawn = TPageCompositor::Render(view, options);
        if (drawn.isNull())
            return QImage();
        // Painting onto an opaque white RGB32 image flattens any transparent parts of the page
        // onto white.
        QImage picture(drawn.size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter p(&picture);
        p.drawImage(0, 0, drawn);
        return picture;
    } catch (const std::exception &) {
        return QImage();
    }
}

bool TuHomeCards::OpenTemplate(TDocSession &ASession, const THomeTemplate &ATemplate)
{
    // False means the user chose not to give up unsaved work; nothing is opened then.
    if (!ASession.ConfirmSaveChanges())
        return false;
    QFile file(ATemplate.Resource);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ASession.OpenTemplate(file, ATemplate.Caption).Opened();
}

QString TuHomeCards::FileKey(const QString &APath)
{
    const QFileInfo info(APath);
    // Size and modification time in milliseconds are part of the key, so saving the layout changes
    // its key and the next picture is drawn afresh; the old PNG stays in the folder.
    return Hex(QStringLiteral("%1\n%2\n%3\n%4")
                   .arg(CThumbnailVersion, info.absoluteFilePath())
                   .arg(info.size())
                   .arg(info.lastModified().toMSecsSinceEpoch())
                   .toUtf8());
}

QString TuHomeCards::ContentKey(const QByteArray &AContent)
{
    // The key depends on the bytes alone, so the same template content reuses one picture whatever
    // its resource path.
    return Hex(CThumbnailVersion.toUtf8() + '\n' + AContent);
}

QString TuHomeCards::ShortcutsHtml(const QList<QAction *> &AActions)
{
    QStringList rows;
    auto row = [&rows](const QString &AKey, const QString &AWhat) {
        rows.append(QStringLiteral("<tr><td style=\"padding-right:10px\"><b>%1</b></td><td>%2</td></tr>")
                        .arg(AKey.toHtmlEscaped(), AWhat.toHtmlEscaped()));
    };
    for (const QAction *action : AActions) {
        if (action->shortcut().isEmpty())
            continue;
        QString caption = action->text();
        // Removes the mnemonic markers, so "&Open" becomes "Open".
        caption.remove(QLatin1Char('&'));
        row(action->shortcut().toString(QKeySequence::NativeText), caption);
    }
    // Keys that the canvas handles itself, with no action, are appended after the commands.
    row(QStringLiteral("Arrow keys"), QStringLiteral("Move the selection (Shift: 10 pixels)"));
    row(QStringLiteral("Alt"), QStringLiteral("While dragging: no snapping; at a corner: keep proportions"));
    row(QStringLiteral("Shift+F10"), QStringLiteral("Context menu of the selection"));
    return QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">%1</table>").arg(rows.join(QString()));
}

// --- pictures kept in a folder ----------------------------------------------------------------

QImage TThumbnails::Get(const QString &AKey, const std::function<QImage()> &ARender)
{
    const QString path = QDir(Folder).filePath(AKey + QStringLiteral(".png"));
    // With an empty Folder nothing is read or saved, so every call draws. A kept file that does
    // not load as an image is drawn again and overwritten.
    if (!Folder.isEmpty() && QFileInfo::exists(path)) {
        const QImage kept(path);
        if (!kept.isNull())
            return kept;
    }
    // A null picture is not saved, so a layout that cannot be drawn is tried again on every call;
    // Rendered counts these failures too.
    const QImage drawn = ARender();
    ++Rendered;
    // A folder that cannot be written only costs the drawing next time.
    if (!drawn.isNull() && !Folder.isEmpty() && TuFile::ForceDirectories(Folder))
        drawn.save(path, "PNG");
    return drawn;
}

QImage TThumbnails::OfFile(const QString &APath)
{
    // The key needs only the file's information, so the file is opened and read only when no
    // picture is kept.
    return Get(TuHomeCards::FileKey(APath), [APath] {
        QFile file(APath);
        if (!file.open(QIODevice::ReadOnly))
            return QImage();
        return TuHomeCards::RenderThumbnail(file, APath);
    });
}

QImage TThumbnails::OfResource(const QString &AResource)
{
    QFile file(AResource);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    // The content is read first because the key is made from it.
    const QByteArray content = file.readAll();
    // Capturing content by reference holds because Get calls the renderer before it returns.
    return Get(TuHomeCards::ContentKey(content), [&content, AResource] {
        QBuffer buffer;
        buffer.setData(content);
        buffer.open(QIODevice::ReadOnly);
        return TuHomeCards::RenderThumbnail(buffer, AResource);
    });
}

// --- a card -------------------------------------------------------------------------------------

THomeCard::THomeCard(const QString &AName, const QString &ACaption, const QString &AToolTip, QWidget *AParent)
    : QToolButton(AParent)
{
    setObjectName(AName);
    setText(ACaption);
    setToolTip(AToolTip);
    // The status tip repeats the tooltip, so the status bar shows it while the pointer is over the
    // card.
    setStatusTip(AToolTip);
    setFixedSize(CSize);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
}

void THomeCard::SetThumbnail(const QImage &AImage)
{
    FThumbnail = AImage;
    // Set even for a null image, so paintEvent can tell "No picture" (drawn and failed) from "…"
    // (still waiting).
    FHasThumbnail = true;
    update();
}

void THomeCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRectF frame(4, 4, width() - 8, 82);
    // The print: the page's picture centred on a white sheet with a soft shadow.
    const bool hot = underMouse() || hasFocus();
    p.setPen(Qt::NoPen);
    // The shadow is the sheet offset by (2, 3), darker while the card is hovered or focused.
    p.setBrush(QColor(0, 0, 0, hot ? 90 : 55));
    p.drawRoundedRect(frame.translated(2, 3), 3, 3);
    p.setBrush(Qt::white);
    p.drawRoundedRect(frame, 3, 3);
    const QRectF inner = frame.adjusted(4, 4, -4, -4);
    if (!FThumbnail.isNull()) {
        QSizeF size = FThumbnail.size();
        size.scale(inner.size(), Qt::KeepAspectRatio);
        // The picture is scaled to fit inner with its aspect kept and is centred; the thin line
        // then frames the picture itself, not the sheet.
        const QRectF target(inner.center() - QPointF(size.width() / 2, size.height() / 2), size);
        p.drawImage(target, FThumbnail);
        p.setPen(QColor(0xD0, 0xD4, 0xDC));
        p.setBrush(Qt::NoBrush);
        p.drawRect(target.adjusted(-0.5, -0.5, 0.5, 0.5));
    } else {
        p.setPen(QColor(0x9A, 0xA5, 0xB1));
        p.drawText(inner, Qt::AlignCenter, FHasThumbnail ? QStringLiteral("No picture") : QStringLiteral("…"));
    }
    if (hot) {
        p.setPen(QPen(QColor(0xE2, 0xCD, 0xA6), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame.adjusted(-1, -1, 1, 1), 4, 4);
    }
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(QColor::fromRgba(CCaption));
    // The caption starts 6 pixels below the sheet: the sheet ends at y 86, so the caption gets y
    // 92 to 122, 30 pixels on a card 122 high.
    const QRectF caption(2, frame.bottom() + 6, width() - 4, height() - frame.bottom() - 6);
    p.drawText(caption, Qt::AlignHCenter | Qt::AlignTop,
               QFontMetrics(font).elidedText(text(), Qt::ElideMiddle, int(caption.width())));
}

// --- the strip ----------------------------------------------------------------------------------

THomeWork::THomeWork(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("HomeWork"));
    FTimer = new QTimer(this);
    // Single shot with a zero interval: each timeout comes on a later event-loop turn, after
    // events already queued, such as the window showing.
    FTimer->setSingleShot(true);
    FTimer->setInterval(0);
    connect(FTimer, &QTimer::timeout, this, &THomeWork::NextThumbnail);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(CPad, CPad - 4, CPad, CPad - 6);
    row->setSpacing(CPad + 6);

    auto *start = new QVBoxLayout;
    start->setSpacing(6);
    start->addWidget(Heading(QStringLiteral("Start from"), QStringLiteral("TitleStartFrom")));
    auto *templates = new QHBoxLayout;
    templates->setSpacing(CGap);
    for (const THomeTemplate &t : TuHomeCards::Templates()) {
        auto *card = new THomeCard(QStringLiteral("Template") + t.Name, t.Caption,
                                   QStringLiteral("Start a new layout from the %1 template").arg(t.Caption.toLower()));
        // The template is captured by value, so the signal still carries it after the loop
        // variable is gone.
        connect(card, &QToolButton::clicked, this, [this, t] { emit TemplateChosen(t); });
        templates->addWidget(card);
        const QString resource = t.Resource;
        // The picture is only queued here; NextThumbnail draws it later.
        Later(card, [this, resource] { return FThumbnails.OfResource(resource); });
    }
    start->addLayout(templates);
    start->addStretch(1);
    row->addLayout(start);

    auto *recent = new QVBoxLayout;
    recent->setSpacing(6);
    recent->addWidget(Heading(QStringLiteral("Recent"), QStringLiteral("TitleRecent")));
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("RecentScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    FRecentRow = new QHBoxLayout(inner);
    FRecentRow->setContentsMargins(0, 0, 0, 0);
    FRecentRow->setSpacing(CGap);
    FRecentEmpty = new QLabel(QStringLiteral("The layouts you open or save appear here."));
    FRecentEmpty->setObjectName(QStringLiteral("RecentEmpty"));
    FRecentEmpty->setWordWrap(true);
    QPalette pal = FRecentEmpty->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgba(CMuted));
    FRecentEmpty->setPalette(pal);
    FRecentRow->addWidget(FRecentEmpty);
    // The empty-list label and the stretch stay after the cards, because SetRecent inserts cards
    // before them.
    FRecentRow->addStretch(1);
    scroll->setWidget(inner);
    // The band shows through (setWidget made the row opaque).
    inner->setAutoFillBackground(false);
    scroll->setMinimumHeight(THomeCard::CSize.height());
    recent->addWidget(scroll, 1);
    row->addLayout(recent, 1);
}

void THomeWork::SetRecent(const QStringList &APaths)
{
    // Deleting the old cards also removes them from the layout; queued entries for them turn null
    // through QPointer and are skipped.
    qDeleteAll(FRecentCards);
    FRecentCards.clear();
    for (const QString &path : APaths) {
        if (!QFileInfo(path).isFile())
            continue;
        // The names count only the cards made, so they run Recent0, Recent1, ... without gaps when
        // paths are skipped.
        auto *card = new THomeCard(QStringLiteral("Recent%1").arg(FRecentCards.size()),
                                   QFileInfo(path).completeBaseName(), QDir::toNativeSeparators(path));
        connect(card, &QToolButton::clicked, this, [this, path] { emit RecentChosen(path); });
        // Inserting at the card count keeps the cards in path order, ahead of the empty label and
        // the stretch.
        FRecentRow->insertWidget(FRecentCards.size(), card);
        FRecentCards.append(card);
        Later(card, [this, path] { return FThumbnails.OfFile(path); });
    }
    // The label shows only when no path gave a card.
    FRecentEmpty->setVisible(FRecentCards.isEmpty());
}

bool THomeWork::Busy() const
{
    return !FPending.isEmpty();
}

void THomeWork::Later(THomeCard *ACard, const std::function<QImage()> &AThumbnail)
{
    FPending.append({ACard, AThumbnail});
    FTimer->start();
}

void THomeWork::NextThumbnail()
{
    while (!FPending.isEmpty()) {
        // An entry whose card was deleted is dropped without drawing, and the loop goes on to the
        // next entry.
        const TPending next = FPending.takeFirst();
        if (!next.Card)
            continue;
        // Exactly one picture is drawn per timeout, so the event loop runs between drawings.
        next.Card->SetThumbnail(next.Thumbnail());
        break;
    }
    if (!FPending.isEmpty())
        FTimer->start();
}

void THomeWork::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient band(0, 0, width(), height());
    band.setColorAt(0, QColor::fromRgba(CStripTop));
    band.setColorAt(1, QColor::fromRgba(CStripBottom));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(QRectF(rect()), 4, 4);
}
