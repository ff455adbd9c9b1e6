/*
 * Builds the home screen widget by widget. A fixed-size panel holds a title row, a row of three
 * white cards with painted shadows and the work area; two side pictures sit on the form itself,
 * outside the panel. The member factories make the card widgets and hand them to THomeCards, which
 * places them by width shares and paints a cached shadow behind each. Dashboard text reaches the
 * cards only through ShowDashboard, which turns the mark-up into rich text; the constructor calls
 * it once with InitialDashboard, so the labels it fills must exist by then. Each resize narrows
 * the panel within bounds, recentres it and shows the side pictures only where they fit.
 */
#include "app/FormHome.h"

#include <QHash>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/HomeCards.h"
#include "editor/core/Help.h"
#include "effects/LayerEffect.h"

// Q_INIT_RESOURCE has to be used outside any namespace, hence this wrapper at file scope;
// ImagePath calls it once, before the first resource path is handed out.
static void InitHomeResources()
{
    Q_INIT_RESOURCE(app);
}

namespace {

constexpr int CGap = 12;        // between the cards
constexpr int CCardPad = 14;    // inside a card
constexpr int CTitleHeight = 44;
constexpr int CWorkHeight = 178; // "Start from" and "Recent", where the banner was
// Size of each side picture; PlaceSideImages shows them only when the room beside the panel is
// this width plus 16 px.
constexpr QSize CSideSize(132, 396);
// ARGB values with full alpha, read through QColor::fromRgba.
constexpr QRgb CTextColor = 0xFF232629;
constexpr QRgb CMutedColor = 0xFF6B7280;
// Shares of the row of cards: Application, Helpers, News.
constexpr double CCardShares[] = {0.30, 0.3506, 0.3494};

// The drawing at ASize device-independent pixels, sharp on the widget's screen.
QPixmap Picture(const QString &APath, QSize ASize, qreal ARatio)
{
    QImageReader reader(APath);
    // Scaling in the reader renders the drawing at device pixels (132x396 at ratio 2 gives
    // 264x792), and setting the ratio afterwards makes the pixmap draw at 132x396 logical pixels
    // without blur. An unreadable file gives a null image and so an empty pixmap.
    reader.setScaledSize(ASize * ARatio);
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    pixmap.setDevicePixelRatio(ARatio);
    return pixmap;
}

QLabel *PictureLabel(const char *AImage, const QString &AName, QSize ASize, QWidget *AParent)
{
    auto *label = new QLabel(AParent);
    label->setObjectName(AName);
    label->setFixedSize(ASize);
    // The pixmap is made for the ratio the label reports at creation.
    label->setPixmap(Picture(TFormHome::ImagePath(QLatin1String(AImage)), ASize, label->devicePixelRatioF()));
    // Clicks pass through the picture to whatever lies beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QFont PixelFont(const QFont &ABase, int APixels, bool ABold)
{
    QFont font = ABase;
    // Pixel sizes rather than points, so text height follows the fixed pixel layout of the panel.
    font.setPixelSize(APixels);
    font.setBold(ABold);
    return font;
}

void SetTextColor(QWidget *AWidget, QRgb AColor)
{
    QPalette pal = AWidget->palette();
    // WindowText and Text are both set so the colour holds whichever role the widget draws with;
    // Link gives anchors in rich text the home screen's link colour.
    pal.setColor(QPalette::WindowText, QColor::fromRgba(AColor));
    pal.setColor(QPalette::Text, QColor::fromRgba(AColor));
    pal.setColor(QPalette::Link, QColor::fromRgba(TFormHome::LinkColor));
    AWidget->setPalette(pal);
}

// The white cards, each over its drop shadow (the layer effect's shadow, so that the
// home screen and the page draw shadows alike).
class THomeCards : public QWidget
{
public:
    explicit THomeCards(QWidget *AParent) : QWidget(AParent)
    {
        // One set of shadow settings for all cards, so ShadowRoom and every cached shadow image
        // derive from the same margins.
        FShadow.Direction = 45;
        FShadow.Distance = 3;
        FShadow.Softness = 0.3;
        FShadow.Opacity = 0.6;
        FShadow.ShadowColor = 0xFF000000;
    }

    void AddCard(QWidget *ACard)
    {
        // As children, the cards are drawn over this widget's paintEvent, which paints the shadows
        // beneath them; the white fill covers the white shape each shadow was made from.
        // CCardShares is indexed in the order cards are added.
        ACard->setParent(this);
        ACard->setAutoFillBackground(true);
        QPalette pal = ACard->palette();
        pal.setColor(QPalette::Window, Qt::white);
        ACard->setPalette(pal);
        FCards.append(ACard);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The shares apply to the width the cards have between their gaps.
        const int free = width() - CGap * (FCards.size() - 1) - ShadowRoom();
        // Example with width 800, three cards and, say, a shadow room of 5: free = 800 - 24 - 5 =
        // 771.
        int x = 0;
        for (int i = 0; i < FCards.size(); ++i) {
            // The last card takes whatever width is left, so rounding never moves the right edge.
            // In the example: card 0 gets qRound(231.3) = 231 at x 0, card 1 gets qRound(270.3) =
            // 270 at x 243, and card 2 gets 800 - 5 - 525 = 270 at x 525.
            const int w = i + 1 == FCards.size() ? width() - ShadowRoom() - x : qRound(free * CCardShares[i]);
            // The height leaves the shadow room free at the bottom as well.
            FCards[i]->setGeometry(x, 0, w, height() - ShadowRoom());
            x += w + CGap;
        }
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (QWidget *card : FCards) {
            // The shadow image is larger than the card by the shadow margins.
            const QImage &shadow = ShadowFor(card->size());
            const QMargins m = FShadow.Margins(card->size(), 1);
            // Shifting by the left and top margins puts the white shape in the image exactly under
            // the card.
            painter.drawImage(card->pos() - QPoint(m.left(), m.top()), shadow);
        }
    }

private:
    int ShadowRoom() const
    {
        // The room reserved at the right and bottom edges is the larger of the right and bottom
        // margins of a 1x1 card's shadow.
        const QMargins m = FShadow.Margins(QSize(1, 1), 1);
        return std::max(m.right(), m.bottom());
    }

    const QImage &ShadowFor(const QSize &ASize)
    {
        // Keyed by "WxH" text: cards of equal size share one image, and a resize renders only
        // sizes not seen before. Entries are kept for the widget's life, one per size seen.
        const QString key = QStringLiteral("%1x%2").arg(ASize.width()).arg(ASize.height());
        auto it = FShadowCache.find(key);
        if (it != FShadowCache.end())
            return *it;
        const QMargins m = FShadow.Margins(ASize, 1);
        // The canvas is the card grown by the margins, transparent except for a white rectangle at
        // the card's place. Apply turns that rectangle into the shadow.
        QImage image(ASize.grownBy(m), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.fillRect(QRect(QPoint(m.left(), m.top()), ASize), Qt::white);
        }
        FShadow.Apply(image, QRect(QPoint(m.left(), m.top()), ASize), 1);
        // The returned reference points into the hash and holds only until the next insertion, so
        // callers use it at once, as paintEvent does.
        return *FShadowCache.insert(key, image);
    }

    QList<QWidget *> FCards;
    TShadowEffect FShadow;
    QHash<QString, QImage> FShadowCache;
};

QLabel *CardHeading(const QString &AText, const QString &AName)
{
    auto *label = new QLabel(AText);
    label->setObjectName(AName);
    // Headings are 15 px bold in the main text colour.
    label->setFont(PixelFont(label->font(), 15, true));
    SetTextColor(label, CTextColor);
    return label;
}

} // namespace

TFormHome::TFormHome(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("FormHome"));
    // The actions belong to the form and only carry text and status tips here; the main window
    // connects their triggered signals.
    ActionKvCompositeEasy = new QAction(QStringLiteral("KvComposite Easy Mode"), this);
    ActionKvCompositeEasy->setObjectName(QStringLiteral("ActionKvCompositeEasy"));
    ActionKvCompositeEasy->setStatusTip(QStringLiteral("Load a template, drop photos and save the page as an image"));
    ActionKvCompositeStd = new QAction(QStringLiteral("KvComposite Standard Mode"), this);
    ActionKvCompositeStd->setObjectName(QStringLiteral("ActionKvCompositeStd"));
    ActionKvCompositeStd->setStatusTip(QStringLiteral("The full designer: create templates and designs"));
    ActionSettings = new QAction(QStringLiteral("Application Settings"), this);
    ActionSettings->setObjectName(QStringLiteral("ActionSettings"));
    ActionSettings->setStatusTip(QStringLiteral("Settings of the application"));
    ActionHelp = new QAction(QStringLiteral("Help"), this);
    ActionHelp->setObjectName(QStringLiteral("ActionHelp"));
    ActionHelp->setStatusTip(QStringLiteral("Open the help"));
    // F1 wherever the focus is while the home screen shows (a hidden one takes no keys).
    ActionHelp->setShortcut(QKeySequence::HelpContents);
    ActionHelp->setShortcutContext(Qt::WindowShortcut);
    addAction(ActionHelp);

    FPanel = new QWidget(this);
    FPanel->setObjectName(QStringLiteral("HomePanel"));
    // Starts at the full design size; resizeEvent narrows it on small windows.
    FPanel->setFixedSize(PanelWidth, PanelHeight);
    auto *column = new QVBoxLayout(FPanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(2, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Kavora"));
    title->setObjectName(QStringLiteral("HomeTitle"));
    title->setFont(PixelFont(title->font(), 20, true));
    SetTextColor(title, CTextColor);
    auto *help = new QToolButton;
    help->setObjectName(QStringLiteral("HomeHelp"));
    // The button takes its text, tip and trigger from ActionHelp; the icon is set afterwards to
    // give it a picture of its own.
    help->setDefaultAction(ActionHelp);
    help->setIcon(QIcon(ImagePath(QStringLiteral("help"))));
    help->setIconSize(QSize(24, 24));
    help->setAutoRaise(true);
    help->setCursor(Qt::PointingHandCursor);
    // Tab focus only, so clicking the icon leaves the keyboard focus where it was.
    help->setFocusPolicy(Qt::TabFocus);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    titleRow->addWidget(help);
    auto *titleBox = new QWidget;
    titleBox->setFixedHeight(CTitleHeight);
    titleBox->setLayout(titleRow);
    column->addWidget(titleBox);

    // Cards go in share order: Application, Helpers, News. MakeDashboardCard stores the new labels
    // in the members passed by reference, and ShowDashboard relies on them.
    auto *cards = new THomeCards(FPanel);
    cards->AddCard(MakeApplicationCard());
    cards->AddCard(MakeDashboardCard(QStringLiteral("Helpers"), FTitleHelpers, FContentHelpers, false));
    cards->AddCard(MakeDashboardCard(QStringLiteral("News"), FTitleNews, FContentNews, true));
    column->addWidget(cards, 1);
    column->addSpacing(12);

    FWork = new THomeWork(FPanel);
    FWork->setFixedHeight(CWorkHeight);
    column->addWidget(FWork);

    // The side pictures are children of the form, not the panel, so they can sit in the margins
    // beside it; PlaceSideImages moves them on each resize.
    FSideLeft = PictureLabel("home-side-left", QStringLiteral("HomeSideLeft"), CSideSize, this);
    FSideRight = PictureLabel("home-side-right", QStringLiteral("HomeSideRight"), CSideSize, this);
    // Must come after the cards, because it writes into the labels they created.
    ShowDashboard(InitialDashboard());
}

QString TFormHome::ImagePath(const QString &AName)
{
    // A function-local static is initialised once, so the resources are registered before the
    // first path is built and every later call only formats, e.g. "help" gives ":/app/help.svg".
    static const bool registered = [] {
        InitHomeResources();
        return true;
    }();
    (void)registered;
    return QStringLiteral(":/app/%1.svg").arg(AName);
}

TDashboardText TFormHome::InitialDashboard()
{
    TDashboardText d;
    d.Title1 = QStringLiteral("Helpers");
    d.Title2 = QStringLiteral("News");
    d.Content1 = QStringLiteral("Here you will find useful tips and shortcuts");
    // The link's address is the whole site address, and its visible text is only that address's
    // host. The text goes through MarkupToHtml in ShowDashboard like fetched text, so it must use
    // the same mark-up.
    d.Content2 = QStringLiteral("News about updates will appear here.<BR>Visit <A HREF=\"%1\">%2</A> for the latest "
                                "version.")
                     .arg(TuHelp::MakerSite(), QUrl(TuHelp::MakerSite()).host());
    return d;
}

void TFormHome::SetShortcuts(const QString &AHtml)
{
    // FShortcuts exists once the constructor has built the Helpers card; the text is shown as rich
    // text.
    FShortcuts->setText(AHtml);
}

void TFormHome::ShowDashboard(const TDashboardText &AText)
{
    FTitleHelpers->setText(AText.Title1);
    FTitleNews->setText(AText.Title2);
    // name() gives the "#rrggbb" form without alpha, which MarkupToHtml expects for the link
    // colour.
    const QString link = QColor::fromRgba(LinkColor).name();
    // Line breaks become BR tags before the mark-up is read, so they survive as line breaks in the
    // rich text. The titles above are set as plain text.
    FContentHelpers->setText(TuDashboard::MarkupToHtml(TuDashboard::LineBreaksToBR(AText.Content1), link));
    FContentNews->setText(TuDashboard::MarkupToHtml(TuDashboard::LineBreaksToBR(AText.Content2), link));
}

QWidget *TFormHome::MakeApplicationCard()
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("CardApplication"));
    auto *layout = new QVBoxLayout(card);
    // Top and bottom padding are a little smaller than the sides.
    layout->setContentsMargins(CCardPad, CCardPad - 2, CCardPad, CCardPad - 4);
    layout->setSpacing(0);
    layout->addWidget(CardHeading(QStringLiteral("Application"), QStringLiteral("TitleApplication")));
    layout->addSpacing(14);
    layout->addWidget(ActionLink(ActionKvCompositeEasy, QStringLiteral("LinkKvCompositeEasy"),
                                 QStringLiteral("Simple to use - Load a template and create images.")));
    layout->addSpacing(14);
    layout->addWidget(ActionLink(ActionKvCompositeStd, QStringLiteral("LinkKvCompositeStd"),
                                 QStringLiteral("Full functionality - Create templates and designs.")));
    // The stretch pushes the Settings link to the bottom of the card.
    layout->addStretch(1);
    // An empty description adds no muted line below the link.
    layout->addWidget(ActionLink(ActionSettings, QStringLiteral("LinkSettings"), QString()));
    return card;
}

QWidget *TFormHome::ActionLink(QAction *AAction, const QString &AName, const QString &ADescription)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Text and status tip are copied from the action once, at build time. The status tip reaches
    // the main window's status bar while the pointer is over the button.
    auto *button = new QPushButton(AAction->text());
    button->setObjectName(AName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStatusTip(AAction->statusTip());
    button->setFont(PixelFont(button->font(), 12, true));
    // Link colour from LinkColor, left aligned and borderless, underlined on hover so the button
    // reads as a link.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; border: none; padding: 2px 0; }"
                                         "QPushButton:hover { text-decoration: underline; }")
                              .arg(QColor::fromRgba(LinkColor).name()));
    // Clicking triggers the action, so the window's connections to triggered serve the button and
    // any shortcut alike.
    connect(button, &QPushButton::clicked, AAction, &QAction::trigger);
    layout->addWidget(button);
    if (!ADescription.isEmpty()) {
        auto *description = new QLabel(ADescription);
        description->setWordWrap(true);
        description->setFont(PixelFont(description->font(), 12, false));
        SetTextColor(description, CMutedColor);
        layout->addWidget(description);
    }
    return box;
}

QWidget *TFormHome::MakeDashboardCard(const QString &AName, QLabel *&ATitle, QLabel *&AContent, bool AAlignBottom)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("Card") + AName);
    auto *layout = new QVBoxLayout(card);
    // The right padding is only 4 px so the scroll bar can use the card's edge. The title and the
    // inner layout each add CCardPad - 4 on the right, so text still ends CCardPad from the card's
    // edge (4 + 10 = 14).
    layout->setContentsMargins(CCardPad, CCardPad - 2, 4, CCardPad - 4);
    layout->setSpacing(10);
    ATitle = CardHeading(AName, QStringLiteral("Title") + AName);
    ATitle->setContentsMargins(0, 0, CCardPad - 4, 0);
    // The title comes from the network: shown as it is, never as mark-up.
    ATitle->setTextFormat(Qt::PlainText);
    layout->addWidget(ATitle);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("Scroll") + AName);
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport's width, so the labels wrap instead of scrolling
    // sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(true);
    QPalette pal = inner->palette();
    pal.setColor(QPalette::Window, Qt::white);
    inner->setPalette(pal);
    // The white inner widget provides the background, not the viewport.
    scroll->viewport()->setAutoFillBackground(false);
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, CCardPad - 4, 0);
    AContent = new QLabel;
    AContent->setObjectName(QStringLiteral("Content") + AName);
    // Rich text is set explicitly, so it is never guessed from the content.
    AContent->setTextFormat(Qt::RichText);
    AContent->setWordWrap(true);
    // The label opens nothing itself: a click arrives as linkActivated with the raw href and
    // leaves as LinkClicked, for ClassifyLink to judge.
    AContent->setOpenExternalLinks(false);
    AContent->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    AContent->setAlignment(Qt::AlignLeft | (AAlignBottom ? Qt::AlignBottom : Qt::AlignTop));
    AContent->setFont(PixelFont(AContent->font(), 13, false));
    SetTextColor(AContent, CTextColor);
    connect(AContent, &QLabel::linkActivated, this, &TFormHome::LinkClicked);
    // A stretch before the content pushes the News text to the bottom; for Helpers the stretch
    // comes after, keeping the content and the keys at the top.
    if (AAlignBottom)
        innerLayout->addStretch(1);
    innerLayout->addWidget(AContent);
    // Only the card named "Helpers" creates FShortcuts, which SetShortcuts writes into.
    if (AName == QLatin1String("Helpers")) {
        // The designer's keys, below what the dashboard tells.
        FShortcuts = new QLabel;
        FShortcuts->setObjectName(QStringLiteral("ShortcutsHelpers"));
        FShortcuts->setTextFormat(Qt::RichText);
        FShortcuts->setWordWrap(true);
        FShortcuts->setFont(PixelFont(FShortcuts->font(), 11, false));
        SetTextColor(FShortcuts, CMutedColor);
        innerLayout->addSpacing(6);
        innerLayout->addWidget(FShortcuts);
    }
    if (!AAlignBottom)
        innerLayout->addStretch(1);
    scroll->setWidget(inner);
    layout->addWidget(scroll, 1);
    return card;
}

void TFormHome::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    // A window narrower than the panel (800 px) narrows the cards to fit.
    const int panelWidth = std::clamp(width() - 2 * CGap, PanelWidth * 3 / 4, int(PanelWidth));
    FPanel->setFixedSize(panelWidth, PanelHeight);
    // Centred vertically as well; a window shorter than the panel gives a negative top.
    FPanel->move((width() - panelWidth) / 2, (height() - PanelHeight) / 2);
    PlaceSideImages();
}

void TFormHome::PlaceSideImages()
{
    const QRect panel = FPanel->geometry();
    // The room left of the panel; the panel is centred, so the room on the right differs by at
    // most a pixel.
    const int room = panel.left();
    const bool fits = room >= CSideSize.width() + 16;
    FSideLeft->setVisible(fits);
    FSideRight->setVisible(fits);
    if (!fits)
        return;
    // Centres the picture on the panel's height: top + (514 - 396) / 2 = top + 59.
    const int y = panel.top() + (PanelHeight - CSideSize.height()) / 2;
    FSideLeft->move((room - CSideSize.width()) / 2, y);
    // Each picture is centred in its margin. A 1148 px window gives room 166, so the left picture
    // sits at x 17; the panel's right is 981, so the right picture sits at 982 + (1148 - 982 -
    // 132) / 2 = 999.
    FSideRight->move(panel.right() + 1 + (width() - panel.right() - 1 - CSideSize.width()) / 2, y);
}
