#pragma once
// The main window as the program shows it, for the tests of its journeys.
#include <QTest>
#include <memory>

#include "AppTestSupport.h"
#include "app/FormMain.h"
#include "document/DocLayer.h"
#include "document/DocView.h"

namespace KvAppTest {

class FormMain : public AppFixture
{
protected:
    // A window as the program shows it, fetching from the test's server.
    std::unique_ptr<TFormMain> Start(const QByteArray &AOptions = QByteArray())
    {
        const QByteArray server = "DashboardUrl=" + Server.Url().toUtf8() + "\r\n";
        WriteAll(OptionsFile(), AOptions.contains("DashboardUrl=") ? AOptions : server + AOptions);
        auto window = std::make_unique<TFormMain>();
        EXPECT_EQ(window->windowTitle(), "Kavora");
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }

    template <typename T = QWidget>
    static T *Find(QWidget *AWindow, const char *AName)
    {
        T *w = AWindow->findChild<T *>(QLatin1String(AName));
        EXPECT_NE(w, nullptr) << AName;
        return w;
    }

    // A change that can be undone.
    static void Change(TFormMain &AWindow)
    {
        TDocView &view = AWindow.DocView();
        view.UndoReset();
        view.LayerAdd(TLayerType::Rectangle, 10, 10, 100, 100);
        view.UndoAdd();
        ASSERT_TRUE(view.CanUndo());
    }

    THttpServer Server;
};

} // namespace KvAppTest
