/*
 * Builds the property editor's pieces from plain Qt layouts. TPropRows wraps a QFormLayout; Row
 * and Line pass their controls through SideBySide, and the field widget they return is what
 * SetRowVisible later uses to find the row. TPropPage puts one TPropRows in a vertical scroll area
 * and TPropSection puts another under a header whose arrow folds it away. The colour button only
 * paints the colour it is given, and the drop area turns dropped local-file URLs into a
 * FilesDropped signal.
 */
#include "editor/panels/PropWidgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QUrl>
#include <QVBoxLayout>

// --- rows and pages ---------------------------------------------------------------------

TPropRows::TPropRows(QWidget *AParent) : QWidget(AParent), FForm(new QFormLayout(this))
{
    FForm->setContentsMargins(6, 6, 6, 6);
    FForm->setHorizontalSpacing(8);
    FForm->setVerticalSpacing(5);
    FForm->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Lets the field widget made by SideBySide take all the width the caption column leaves.
    FForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Keeps the caption beside its field at any panel width rather than moving the field below it.
    FForm->setRowWrapPolicy(QFormLayout::DontWrapRows);
}

namespace {

// Lays controls side by side: captions, buttons and fixed-size controls keep their
// width, the others share the rest; with none of those, all sit at the start.
QWidget *SideBySide(std::initializer_list<QWidget *> AControls)
{
    auto *field = new QWidget;
    auto *box = new QHBoxLayout(field);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    bool grows = false;
    for (QWidget *w : AControls) {
        // A control counts as fixed if it is a caption or button, has a fixed horizontal policy,
        // or has equal minimum and maximum width (as after setFixedWidth). Example: a caption, a
        // fixed spin box and a line edit give stretches 0, 0 and 1, so only the line edit widens.
        const bool fixed = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
                           w->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed ||
                           w->minimumWidth() == w->maximumWidth();
        box->addWidget(w, fixed ? 0 : 1);
        grows = grows || !fixed;
    }
    // With no growing control, the trailing stretch takes the spare width and the controls stay
    // packed at the start.
    if (!grows)
        box->addStretch(1);
    return field;
}

} // namespace

QWidget *TPropRows::Row(const QString &ACaption, std::initializer_list<QWidget *> AControls)
{
    QWidget *field = SideBySide(AControls);
    // Without a caption the field still sits in the field column, so its controls line up with
    // those of captioned rows.
    if (ACaption.isEmpty()) {
        FForm->addRow(QString(), field);
        return field;
    }
    // One caption column on every page; a long caption wraps instead of pushing the
    // controls out of the panel.
    auto *label = new QLabel(ACaption);
    label->setWordWrap(true);
    // Every caption has the same fixed width (96), so the field column starts at the same x on
    // every page.
    label->setFixedWidth(CCaptionWidth);
    FForm->addRow(label, field);
    return field;
}

void TPropRows::Wide(QWidget *AControl)
{
    // A widget added without a label spans both the caption and field columns.
    FForm->addRow(AControl);
}

QWidget *TPropRows::Line(std::initializer_list<QWidget *> AControls)
{
    QWidget *line = SideBySide(AControls);
    FForm->addRow(line);
    return line;
}

QWidget *TPropRows::Grid(std::initializer_list<QWidget *> AControls, int AColumns)
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    int i = 0;
    for (QWidget *w : AControls) {
        // Controls fill the grid row by row: with AColumns 2, the fifth control (i 4) lands in row
        // 2, column 0. AColumns must be at least 1, since it divides i.
        grid->addWidget(w, i / AColumns, i % AColumns);
        ++i;
    }
    return box;
}

void TPropRows::SetRowVisible(QWidget *AField, bool AVisible)
{
    // The form finds the row by its field widget and hides the caption together with it.
    FForm->setRowVisible(AField, AVisible);
}

QLabel *TPropRows::Caption(const QString &AText)
{
    auto *label = new QLabel(AText);
    // Right-aligned so the small caption sits against the control it names.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

TPropPage::TPropPage(const QString &AName, QWidget *AParent) : QScrollArea(AParent), FRows(new TPropRows)
{
    setObjectName(AName);
    // With a resizable widget and no horizontal scroll bar, the rows always take the viewport's
    // width and only scroll vertically.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows keep their height; what does not fit scrolls.
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(FRows);
    // The stretch below the rows takes any extra height, keeping the rows at the top at their
    // natural height.
    column->addStretch(1);
    setWidget(holder);
}

// --- colour button -----------------------------------------------------------------------

TPropColorButton::TPropColorButton(const QString &AName, QWidget *AParent) : QToolButton(AParent)
{
    setObjectName(AName);
    setMinimumSize(64, 22);
    // A fixed size policy makes SideBySide treat the button as fixed, so it keeps its 64-pixel
    // width in a row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TPropColorButton::SetColor(TAlphaColor AColor)
{
    FColor = AColor;
    // The tooltip is eight zero-padded hex digits in upper case: a colour of 0x80FF0000 shows as
    // #80FF0000.
    setToolTip(QStringLiteral("#%1").arg(AColor, 8, 16, QLatin1Char('0')).toUpper());
    update();
}

void TPropColorButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    p.drawComplexControl(QStyle::CC_ToolButton, option);
    // The swatch is inset 5 pixels left and right and 4 top and bottom, leaving the button frame
    // visible around it.
    const QRect swatch = rect().adjusted(5, 4, -5, -4);
    // A checkerboard shows through a translucent colour.
    p.fillRect(swatch, QBrush(Qt::white));
    for (int y = swatch.top(); y < swatch.bottom(); y += 4)
        for (int x = swatch.left() + ((y - swatch.top()) / 4 % 2) * 4; x < swatch.right(); x += 8)
            p.fillRect(QRect(x, y, 4, 4).intersected(swatch), QColor(204, 204, 204));
    // The colour is read as AARRGGBB and painted over the checkerboard, so a lower alpha lets more
    // of the pattern through.
    p.fillRect(swatch, QColor::fromRgba(FColor));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // Shrunk by one pixel because a one-pixel outline is drawn just inside the rectangle's right
    // and bottom edges.
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

// --- drop area ----------------------------------------------------------------------------

TPropDropArea::TPropDropArea(const QString &AName, const QString &AText, QWidget *AParent) : QFrame(AParent)
{
    setObjectName(AName);
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setMinimumHeight(48);
    auto *label = new QLabel(AText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(6, 6, 6, 6);
    box->addWidget(label);
    // Without auto-fill the Window colour that SetHighlight sets would not be painted.
    setAutoFillBackground(true);
    SetHighlight(false);
}

QToolButton *TPropDropArea::AddCommand(QAction *AAction)
{
    // The button row is made on the first command only, so a drop area without commands has no
    // empty row.
    if (!FButtons) {
        FButtons = new QHBoxLayout;
        FButtons->setContentsMargins(0, 0, 0, 0);
        // Two stretches with every button inserted before the last one keep the buttons centred:
        // the first button goes in at index 1, between them.
        FButtons->addStretch(1);
        FButtons->addStretch(1);
        // The cast relies on the QVBoxLayout set in the constructor being this frame's layout.
        static_cast<QVBoxLayout *>(layout())->addLayout(FButtons);
    }
    auto *button = new QToolButton;
    button->setDefaultAction(AAction);
    // The button's name is the action's name with its first six characters replaced: an action
    // named ActionAddPhotos gives ButtonAddPhotos.
    button->setObjectName(QStringLiteral("Button") + AAction->objectName().mid(6));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(16, 16));
    FButtons->insertWidget(FButtons->count() - 1, button);
    return button;
}

void TPropDropArea::SetHighlight(bool AOn)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AOn ? QColor(0xCC, 0xE4, 0xF7) : QColor(0xF4, 0xF4, 0xF4));
    setPalette(pal);
}

void TPropDropArea::dragEnterEvent(QDragEnterEvent *AEvent)
{
    // Any drag carrying URLs is accepted and highlighted; whether they are local files is checked
    // only on drop.
    if (AEvent->mimeData()->hasUrls()) {
        AEvent->acceptProposedAction();
        SetHighlight(true);
    }
}

void TPropDropArea::dragLeaveEvent(QDragLeaveEvent *)
{
    SetHighlight(false);
}

void TPropDropArea::dropEvent(QDropEvent *AEvent)
{
    // Clears the highlight set in dragEnterEvent once the drop is handled.
    SetHighlight(false);
    QStringList paths;
    for (const QUrl &url : AEvent->mimeData()->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    // The drop is accepted even when no URL is a local file, but the signal is sent only when at
    // least one path remains.
    AEvent->acceptProposedAction();
    if (!paths.isEmpty())
        emit FilesDropped(paths);
}

// --- collapsible section ------------------------------------------------------------------

TPropSection::TPropSection(const QString &AName, const QString &ACheckCaption, QWidget *AParent)
    : QWidget(AParent), FArrow(new QToolButton), FCheck(new QCheckBox(ACheckCaption)), FBody(new TPropRows)
{
    setObjectName(AName);
    auto *header = new QFrame;
    header->setFrameShape(QFrame::StyledPanel);
    auto *line = new QHBoxLayout(header);
    line->setContentsMargins(2, 1, 6, 1);
    line->setSpacing(2);
    FArrow->setAutoRaise(true);
    FArrow->setCheckable(true);
    FArrow->setObjectName(AName + QStringLiteral("Arrow"));
    line->addWidget(FArrow);
    // The check box takes the header's spare width, so its caption is never cut short next to the
    // arrow.
    line->addWidget(FCheck, 1);
    // The body's captions line up with those of the page around the section.
    FBody->Form()->setContentsMargins(0, 6, 0, 6);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(FBody);
    // The arrow's toggled state is the only record of folding: this handler turns the arrow and
    // shows or hides the body to match.
    connect(FArrow, &QToolButton::toggled, this, [this](bool AOn) {
        FArrow->setArrowType(AOn ? Qt::DownArrow : Qt::RightArrow);
        FBody->setVisible(AOn);
    });
    // The arrow starts unchecked, so checking it fires toggled and the handler above shows the
    // body; the connection must therefore already exist.
    SetExpanded(true);
    FArrow->setArrowType(Qt::DownArrow);
}

bool TPropSection::Expanded() const
{
    return FArrow->isChecked();
}

void TPropSection::SetExpanded(bool AValue)
{
    FArrow->setChecked(AValue);
}
