#pragma once
// A designer with its property editor for the panel tests, answering the dialogs the
// panel opens, and dropping files on widgets as a file manager would.
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "QtPrinters.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/UndoStringList.h"
#include "editor/designer/DocViewEditor.h"
#include "editor/dialogs/Dlg.h"
#include "editor/panels/FormDocProp.h"
#include "TileWaitSupport.h"

namespace KvPropTest {

class PropFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FEditor = std::make_unique<TDocViewEditor>(FView);
        FEditor->resize(1200, 800);
        FEditor->InitGui(nullptr);
        FEditor->show();
        KvTileWait::Quick(FEditor->Tiles());
        NewPanel();
    }

    // A property editor made afresh, as when the option is set again.
    void NewPanel()
    {
        FEditor->SetOptions({});
        FEditor->SetOptions({TDocViewOption::PropEditor});
        QApplication::processEvents();
        FProp = qobject_cast<TFormDocProp *>(FEditor->FormDocProp());
        ASSERT_NE(FProp, nullptr);
    }

    void TearDown() override
    {
        TuDlgEx::SetShownHook({});
        TuDlgEx::SetPickerOverride({});
    }

    TDocLayer *Add(TLayerType AType, QRectF ARect = QRectF(300, 300, 600, 400))
    {
        return FView.LayerAdd(AType, ARect.x(), ARect.y(), ARect.width(), ARect.height());
    }
    // Selects exactly ALayers (the panel loads itself as on a click).
    void Select(std::initializer_list<TDocLayer *> ALayers)
    {
        FView.SelectAll(false, false);
        for (TDocLayer *layer : ALayers)
            layer->SetIsSelected(true);
        QApplication::processEvents();
    }

    template <typename T = QWidget>
    T *Find(const QString &AName) const
    {
        T *w = FProp->findChild<T *>(AName);
        EXPECT_NE(w, nullptr) << AName.toStdString();
        return w;
    }
    int Snapshots() const { return FView.UndoList()->UndoCount(); }
    // Until the designer's tile worker has made every stale tile.
    void WaitForTiles() const { ASSERT_TRUE(KvTileWait::WaitForTiles(FEditor->Tiles())) << "tiles not done"; }

    // Runs AAnswer on the next dialog that comes up (once).
    static void Answer(std::function<void(TuDlgEx &)> AAnswer)
    {
        auto pending = std::make_shared<std::function<void(TuDlgEx &)>>(std::move(AAnswer));
        TuDlgEx::SetShownHook([pending](TuDlgEx &ADlg) {
            if (!*pending)
                return;
            auto act = std::move(*pending);
            *pending = nullptr;
            act(ADlg);
        });
    }
    // Chooses the item AText of the dialog's list and confirms.
    static void AnswerList(const QString &AText, QStringList *AOffered = nullptr)
    {
        Answer([AText, AOffered](TuDlgEx &ADlg) {
            auto *list = ADlg.Content()->findChild<QListWidget *>("DlgList");
            ASSERT_NE(list, nullptr);
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items.append(list->item(i)->text());
            if (AOffered)
                *AOffered = items;
            list->setCurrentRow(int(items.indexOf(AText)));
            ADlg.ClickButton(mrOk);
        });
    }

    TDocView FView;
    std::unique_ptr<TDocViewEditor> FEditor;
    TFormDocProp *FProp = nullptr;
};

// A drop of local files on AWidget, as a file manager sends it.
inline void DropFiles(QWidget *AWidget, const QStringList &APaths, QPoint AAt = QPoint(10, 10))
{
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &p : APaths)
        urls.append(QUrl::fromLocalFile(p));
    mime->setUrls(urls);
    QDragEnterEvent enter(AAt, Qt::CopyAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(AWidget, &enter);
    QDropEvent drop(QPointF(AAt), Qt::CopyAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(AWidget, &drop);
    delete mime;
}

} // namespace KvPropTest
