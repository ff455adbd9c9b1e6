#pragma once
// The small widgets the property editor is made of: a scrolling page of captioned rows,
// a colour button, a drop area for files and a collapsible section with an on/off check
// in its header.
#include <QFrame>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <initializer_list>

#include "global/Types.h"

class QAction;
class QCheckBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;

// Rows of a caption and controls, the captions in one column.
class TPropRows : public QWidget
{
public:
    static constexpr int CCaptionWidth = 96;

    explicit TPropRows(QWidget *AParent = nullptr);

    QFormLayout *Form() const { return FForm; }
    // The controls side by side after the caption; returns the row's field, the handle
    // for showing and hiding the row.
    QWidget *Row(const QString &ACaption, std::initializer_list<QWidget *> AControls);
    // A control across the whole width.
    void Wide(QWidget *AControl);
    // Controls side by side across the whole width, from the left.
    QWidget *Line(std::initializer_list<QWidget *> AControls);
    // Controls in a grid of AColumns, row by row (for a row's field).
    static QWidget *Grid(std::initializer_list<QWidget *> AControls, int AColumns);
    void SetRowVisible(QWidget *AField, bool AVisible);

    // A small caption inside a row ("H", "V", "X", ...).
    static QLabel *Caption(const QString &AText);

private:
    QFormLayout *FForm;
};

// A property tab's page: rows scrolling vertically when taller than the panel.
class TPropPage : public QScrollArea
{
public:
    explicit TPropPage(const QString &AName, QWidget *AParent = nullptr);
    TPropRows *Rows() const { return FRows; }

private:
    TPropRows *FRows;
};

// Shows its colour; a click asks the owner for a new one (the button does not pick).
class TPropColorButton : public QToolButton
{
public:
    explicit TPropColorButton(const QString &AName, QWidget *AParent = nullptr);
    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor AColor);

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    TAlphaColor FColor = 0xFF000000;
};

// Accepts any dragged local files and reports them on drop, in the order given; the
// receiver filters.
class TPropDropArea : public QFrame
{
    Q_OBJECT
public:
    TPropDropArea(const QString &AName, const QString &AText, QWidget *AParent = nullptr);
    // A button for the command under the text ("Add photos..."), for those who do not drag.
    QToolButton *AddCommand(QAction *AAction);

signals:
    void FilesDropped(const QStringList &APaths);

protected:
    void dragEnterEvent(QDragEnterEvent *AEvent) override;
    void dragLeaveEvent(QDragLeaveEvent *AEvent) override;
    void dropEvent(QDropEvent *AEvent) override;

private:
    void SetHighlight(bool AOn);

    QHBoxLayout *FButtons = nullptr;
};

// A header with an arrow that folds the body away and a check box (the effect's on/off).
class TPropSection : public QWidget
{
public:
    TPropSection(const QString &AName, const QString &ACheckCaption, QWidget *AParent = nullptr);
    QCheckBox *Check() const { return FCheck; }
    TPropRows *Body() const { return FBody; }
    bool Expanded() const;
    void SetExpanded(bool AValue);

private:
    QToolButton *FArrow;
    QCheckBox *FCheck;
    TPropRows *FBody;
};
